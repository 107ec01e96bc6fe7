#!/usr/bin/env python3
"""Straightforward model of the colour display path, written step by step from the algorithm
(row window with mirrored ends, pattern rows exchanged after every row, tables, render through
the orientation maps). It prints the golden bitmaps of ColourGoldenTest.cpp:

    python3 tests/display/ColourGolden.py > /tmp/golden.inc
"""
import math

L = 4096
D, R = 4, 3  # camera row length and rows of the golden frame
FRAME = [(37 * i * i + 911 * i + 123) % 3000 + 200 for i in range(D * R)]
BLACK = (100, 150, 200)
WHITE = (3600, 3400, 3900)
BRIGHTNESS, CONTRAST, SATURATION, TINT = 45, 49, 40, 20
CODES = (0, 1, 2, 5, 6)


def load_row(frame, row):
    e = [0] * (D + 2)
    for x in range(D):
        e[x + 1] = frame[row * D + x]
    e[0] = e[2]
    e[D + 1] = e[D - 1]
    return e


def demosaic(frame, serial_origin, parallel_origin):
    red_row = ['R' if (e - 1) % 2 == 0 else 'G' for e in range(D + 3)]
    blue_row = ['G' if (e - 1) % 2 == 0 else 'B' for e in range(D + 3)]
    if serial_origin % 2:
        red_row = red_row[1:] + [red_row[-1]]
        blue_row = blue_row[1:] + [blue_row[-1]]
    pattern, other = red_row, blue_row
    if parallel_origin % 2:
        pattern, other = other, pattern
    blue = parallel_origin % 2 == 1
    prev, cur, nxt = load_row(frame, 1), load_row(frame, 0), load_row(frame, 1)
    hist = [[0] * L for _ in range(3)]
    sums = [0, 0, 0]
    rgb = [None] * (D * R)
    for y in range(R):
        for x in range(D):
            e = x + 1
            own, left, right, up, down = cur[e], cur[e - 1], cur[e + 1], prev[e], nxt[e]
            diag = prev[e - 1] + prev[e + 1] + nxt[e - 1] + nxt[e + 1]
            kind = pattern[e]
            if kind == 'R':
                v = (own, (left + right + up + down) // 4, diag // 4)
            elif kind == 'B':
                v = (diag // 4, (left + right + up + down) // 4, own)
            elif not blue:
                v = ((left + right) // 2, own, (up + down) // 2)
            else:
                v = ((up + down) // 2, own, (left + right) // 2)
            out = []
            for c in range(3):
                if v[c] >= L:
                    out.append(L - 1)
                else:
                    hist[c][v[c]] += 1
                    out.append(v[c])
                sums[c] += out[c]
            rgb[y * D + x] = tuple(out)
        prev, cur = cur, nxt
        if y + 2 < R:
            nxt = load_row(frame, y + 2)
        else:
            nxt = list(prev)
        blue = not blue
        pattern, other = other, pattern
    means = tuple(s // (D * R) for s in sums)
    return rgb, hist, means


def lut(black, white):
    t = [0] * L
    step = max((white - black) / 256, 1.0)
    for e in range(min(black, L)):
        t[e] = 0
    last = 255
    pos = float(black)
    for i in range(256):
        for e in range(int(pos), int(pos + step) + 1):
            if e > white or e >= L:
                break
            t[e] = i
            last = i
        if pos > white:
            break
        pos = pos + step
    for e in range(white, L):
        t[e] = last
    return t


def maps(code, W, H):
    N = W * H
    for r in range(H):
        for c in range(W):
            yield {
                0: (W * r + c, W * r + c),
                1: (W * r + c, H * c + r),
                2: (W * (H - 1 - r) + c, W * r + c),
                3: (W * r + c, H * (W - 1 - c) + r),
                4: (W * r + (W - 1 - c), W * r + c),
                5: (W * r + c, H * (c + 1) - 1 - r),
                6: (N - 1 - (H * c + r), H * c + r),
                7: (N - 1 - (W * r + c), H * c + r),
            }[code]


def render(rgb, means, code, matrix=None):
    W, H = (R, D) if code % 2 else (D, R)
    tables = [lut(BLACK[c], WHITE[c]) for c in range(3)]
    u = 10 * (50 - BRIGHTNESS)
    f = 50 - CONTRAST
    K = (f + 51) * 0.02 if f < 0 else (f + 5) * 0.2
    S = (150 - SATURATION) * 0.01
    th = TINT * 3.14159265 / 180
    ct, st = math.cos(th), math.sin(th)
    bits = [None] * (W * H)
    for d, s in maps(code, W, H):
        Rv, Gv, Bv = rgb[s]
        R1 = means[0] + int(K * (Rv - means[0]))
        G1 = means[1] + int(K * (Gv - means[1]))
        B1 = means[2] + int(K * (Bv - means[2]))
        Y = 0.3 * R1 + 0.59 * G1 + 0.11 * B1
        RY = 0.7 * R1 - 0.59 * G1 - 0.11 * B1
        BY = 0.89 * B1 - 0.3 * R1 - 0.59 * G1
        RY2 = (RY * ct + BY * st) * S
        BY2 = (BY * ct - RY * st) * S
        GY2 = -0.51 * RY2 - 0.19 * BY2
        lv = [int(Y + RY2) + u, int(Y + GY2) + u, int(Y + BY2) + u]
        lv = [min(max(v, 0), L - 1) for v in lv]
        r, g, b = tables[0][lv[0]], tables[1][lv[1]], tables[2][lv[2]]
        if matrix:
            out = []
            for row in range(3):
                v = matrix[3 * row] * r + matrix[3 * row + 1] * g + matrix[3 * row + 2] * b
                out.append(0 if v < 0 else 255 if v > 255 else int(v))
            r, g, b = out
        bits[d] = r * 65536 + g * 256 + b
    return bits


MATRIX = (0.9, 0.2, -0.1, -0.3, 1.4, 0.1, 0.05, -0.25, 1.3)

print('// Generated by ColourGolden.py.')
for so, po in ((0, 0), (1, 0), (0, 1), (1, 1)):
    rgb, _, means = demosaic(FRAME, so, po)
    for code in CODES:
        bits = render(rgb, means, code)
        print('{%d, %d, %d, {%s}},' % (so, po, code, ', '.join('0x%06X' % v for v in bits)))
rgb, _, means = demosaic(FRAME, 0, 0)
print('// colour matrix on, origin (0, 0), code 0:')
print('{%s}' % ', '.join('0x%06X' % v for v in render(rgb, means, 0, MATRIX)))
