/*
 * Models three colour stages as plain loops. demosaic fills in a Bayer camera frame to RGB and
 * counts per-channel histograms and means. lut maps levels to display bytes, and render turns each
 * source pixel into a packed display word. render applies contrast around the channel means,
 * saturation and tint on the colour differences, brightness, the per-channel tables and an
 * optional matrix, in that order. orientationPair decides which source pixel lands at each display
 * position.
 */
#pragma once
// Plain step-by-step models of the colour stages for the tests: a three-row window with mirrored
// ends and pattern rows exchanged after every row, and the render in integer steps. The kernels
// must agree with them bit for bit.
#include "display/ColourPixel.h"
#include "app/DisplaySettings.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace colour_ref {

// rgb is D x R in row order; hist[c] has L bins and counts only values below L; mean[c] is the
// truncated mean of the clamped values.
struct Demosaiced {
    std::vector<Rgb48Pixel> rgb;
    std::vector<int32_t> hist[3];
    int32_t mean[3] = {0, 0, 0};
};

// Returns the row with one mirrored column on each side. For D = 4 the result is [f1, f0, f1, f2,
// f3, f2].
inline std::vector<uint16_t> loadRow(const std::vector<uint16_t>& frame, int D, int row)
{
    std::vector<uint16_t> e(size_t(D) + 2);
    for (int x = 0; x < D; ++x)
        e[size_t(x) + 1] = frame[size_t(row) * D + x];
    // One column: the pixel itself stands beside itself.
    e[0] = D > 1 ? e[2] : e[1];
    e[size_t(D) + 1] = D > 1 ? e[size_t(D) - 1] : e[size_t(D)];
    return e;
}

// frame: D x R camera samples.
inline Demosaiced demosaic(const std::vector<uint16_t>& frame, int D, int R, int serialOrigin,
                           int parallelOrigin, int L)
{
    enum : uint8_t { Rd, Gr, Bl };
    std::vector<uint8_t> redRow(size_t(D) + 3), blueRow(size_t(D) + 3);
    // Entry e stands for column x = e - 1; the double modulo makes e = 0 (x = -1) count as odd.
    // The spare entry at D + 2 feeds the shift below.
    for (int e = 0; e < D + 3; ++e) {
        const bool even = ((e - 1) % 2 + 2) % 2 == 0;
        redRow[size_t(e)] = even ? Rd : Gr;
        blueRow[size_t(e)] = even ? Gr : Bl;
    }
    // An odd serial origin moves each column's colour to that of the next column.
    if (serialOrigin % 2) {
        for (int e = 0; e + 1 < D + 3; ++e) {
            redRow[size_t(e)] = redRow[size_t(e) + 1];
            blueRow[size_t(e)] = blueRow[size_t(e) + 1];
        }
    }
    std::vector<uint8_t>* pattern = &redRow;
    std::vector<uint8_t>* other = &blueRow;
    if (parallelOrigin % 2)
        std::swap(pattern, other);
    // Tracks whether the current row is a blue row, so green sites know which neighbours carry
    // red.
    bool blue = parallelOrigin % 2 == 1;
    // The top edge is mirrored: the row above row 0 is row 1, or row 0 itself when there is only
    // one row.
    const int second = R > 1 ? 1 : 0;
    std::vector<uint16_t> prev = loadRow(frame, D, second), cur = loadRow(frame, D, 0),
                          next = loadRow(frame, D, second);
    Demosaiced out;
    out.rgb.resize(size_t(D) * R);
    for (auto& h : out.hist)
        h.assign(size_t(L), 0);
    int64_t sums[3] = {0, 0, 0};
    for (int y = 0; y < R; ++y) {
        for (int x = 0; x < D; ++x) {
            const size_t e = size_t(x) + 1;
            const int own = cur[e], left = cur[e - 1], right = cur[e + 1], up = prev[e],
                      down = next[e];
            const int diag = prev[e - 1] + prev[e + 1] + next[e - 1] + next[e + 1];
            int v[3];
            switch ((*pattern)[e]) {
            case Rd: v[0] = own; v[1] = (left + right + up + down) / 4; v[2] = diag / 4; break;
            case Bl: v[2] = own; v[1] = (left + right + up + down) / 4; v[0] = diag / 4; break;
            // At a green site the horizontal pair gives red on red rows and blue on blue rows; the
            // vertical pair gives the other colour. Division truncates.
            default:
                v[1] = own;
                if (!blue) { v[0] = (left + right) / 2; v[2] = (up + down) / 2; }
                else { v[2] = (left + right) / 2; v[0] = (up + down) / 2; }
            }
            for (int c = 0; c < 3; ++c) {
                // A value at or above L is clamped to L - 1 and left out of the histogram, but its
                // clamped value still enters the sum. With L = 4096, 5000 becomes 4095.
                if (v[c] >= L)
                    v[c] = L - 1;
                else
                    ++out.hist[c][size_t(v[c])];
                sums[c] += v[c];
            }
            out.rgb[size_t(y) * D + x] = {uint16_t(v[0]), uint16_t(v[1]), uint16_t(v[2])};
        }
        prev = cur;
        cur = next;
        // Past the last row, next reuses prev, so the bottom edge mirrors like the top.
        next = y + 2 < R ? loadRow(frame, D, y + 2) : prev;
        blue = !blue;
        std::swap(pattern, other);
    }
    for (int c = 0; c < 3; ++c)
        out.mean[c] = int32_t(sums[c] / (int64_t(D) * R));
    return out;
}

inline std::vector<uint8_t> lut(int black, int white, bool on, int L)
{
    std::vector<uint8_t> t(size_t(L), 0);
    // When the table is off, every level maps to 0.
    if (!on)
        return t;
    // The span from black to white is cut into 256 steps of at least one level. Neighbouring steps
    // share their end level, and the later step wins. With black 0 and white 512 the step is 2, so
    // levels 2k and 2k+1 both give k. Levels below black stay 0, and levels from white up take the
    // last value written.
    double step = double(white - black) / 256;
    if (step < 1.0)
        step = 1.0;
    int last = 255;
    double pos = black;
    for (int i = 0; i <= 255; ++i) {
        for (int e = int(pos); e <= int(pos + step) && e <= white && e < L; ++e) {
            t[size_t(e)] = uint8_t(i);
            last = i;
        }
        if (pos > white)
            break;
        pos = pos + step;
    }
    for (int e = white; e < L; ++e)
        t[size_t(e)] = uint8_t(last);
    return t;
}

// d indexes the W x H display; s indexes the source. Codes 1, 3, 5 and any code outside 0..6 read
// the source as rows of H. For W = 3, H = 2, code 1 and r = 0, c = 2, this gives d = 2 and s = 4.
inline void orientationPair(int code, int W, int H, int r, int c, int& d, int& s)
{
    const int N = W * H;
    switch (code) {
    case 0: d = W * r + c; s = W * r + c; break;
    case 1: d = W * r + c; s = H * c + r; break;
    case 2: d = W * (H - 1 - r) + c; s = W * r + c; break;
    case 3: d = W * r + c; s = H * (W - 1 - c) + r; break;
    case 4: d = W * r + (W - 1 - c); s = W * r + c; break;
    case 5: d = W * r + c; s = H * (c + 1) - 1 - r; break;
    case 6: d = N - 1 - (H * c + r); s = H * c + r; break;
    default: d = N - 1 - (W * r + c); s = H * c + r; break;
    }
}

struct RenderSetup {
    DisplaySettings settings{};
    int mean[3] = {0, 0, 0};
    std::vector<uint8_t> lut[3];
    bool matrixOn = false;
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int fileType = 0;
};

inline std::vector<uint32_t> render(const std::vector<Rgb48Pixel>& rgb, int W, int H, int code,
                                    int L, const RenderSetup& rs)
{
    const DisplaySettings& s = rs.settings;
    const bool eightBit = rs.fileType == 3 || rs.fileType == 5 || rs.fileType == 6;
    // Brightness 40 gives u = 100 for camera data and 20 for file types 3, 5 and 6.
    const int u = (eightBit ? 2 : 10) * (50 - s.brightness);
    const int f = 50 - s.contrast;
    // K is 1.0 at contrast 50, 11.0 at contrast 0 and 0.02 at contrast 100. S is 1.0 at 50, 0.5 at
    // 100 and 1.5 at 0.
    const double K = f < 0 ? (f + 51) * 0.02 : (f + 5) * 0.2;
    const double S = (150 - s.saturation) * 0.01;
    const double theta = s.tint * 3.14159265 / 180;
    std::vector<uint32_t> bits(size_t(W) * H, 0xDEADBEEF);
    for (int r = 0; r < H; ++r) {
        for (int c = 0; c < W; ++c) {
            int d, src;
            orientationPair(code, W, H, r, c, d, src);
            const Rgb48Pixel p = rgb[size_t(src)];
            // int() truncates toward zero after the stretch about the mean.
            const int R1 = rs.mean[0] + int(K * (p.red - rs.mean[0]));
            const int G1 = rs.mean[1] + int(K * (p.green - rs.mean[1]));
            const int B1 = rs.mean[2] + int(K * (p.blue - rs.mean[2]));
            const double Y = 0.3 * R1 + 0.59 * G1 + 0.11 * B1;
            const double RY = 0.7 * R1 - 0.59 * G1 - 0.11 * B1;
            const double BY = 0.89 * B1 - 0.3 * R1 - 0.59 * G1;
            // Tint turns (R-Y, B-Y) by theta before the saturation scale; G-Y follows from the two
            // results.
            const double RY2 = (RY * std::cos(theta) + BY * std::sin(theta)) * S;
            const double BY2 = (BY * std::cos(theta) - RY * std::sin(theta)) * S;
            const double GY2 = -0.51 * RY2 - 0.19 * BY2;
            int lv[3] = {int(Y + RY2) + u, int(Y + GY2) + u, int(Y + BY2) + u};
            int out[3];
            for (int k = 0; k < 3; ++k) {
                // Levels are clamped to 0..L-1 before indexing the tables.
                if (lv[k] < 0) lv[k] = 0;
                if (lv[k] > L - 1) lv[k] = L - 1;
                out[k] = rs.lut[k][size_t(lv[k])];
            }
            if (rs.matrixOn) {
                int m[3];
                for (int row = 0; row < 3; ++row) {
                    const double v = rs.matrix[3 * row] * out[0] + rs.matrix[3 * row + 1] * out[1] +
                                     rs.matrix[3 * row + 2] * out[2];
                    m[row] = v < 0 ? 0 : v > 255 ? 255 : int(v);
                }
                for (int k = 0; k < 3; ++k)
                    out[k] = m[k];
            }
            // Packs the channels as 0xRRGGBB.
            bits[size_t(d)] = uint32_t(out[0]) * 65536 + uint32_t(out[1]) * 256 + uint32_t(out[2]);
        }
    }
    return bits;
}

}  // namespace colour_ref
