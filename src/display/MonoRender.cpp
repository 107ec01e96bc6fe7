#include "display/MonoRender.h"

#include <algorithm>
#include <vector>

namespace mono {

double contrastFactor(int32_t contrast)
{
    const int64_t f = 50 - static_cast<int64_t>(contrast);
    return f < 0 ? static_cast<double>(f + 51) * 0.02 : static_cast<double>(f + 5) * 0.2;
}

int64_t brightnessOffset(int32_t brightness, int32_t bitDepth)
{
    return (50 - static_cast<int64_t>(brightness)) * bitDepth;
}

namespace {

// Beyond this the result is limited anyway, whatever mean and offset add.
constexpr double kProductLimit = 4503599627370496.0;  // 2^52

inline int32_t levelOf(uint32_t v, int64_t mean, double k, int64_t offset, int64_t top)
{
    const double x = std::clamp(k * static_cast<double>(static_cast<int64_t>(v) - mean),
                                -kProductLimit, kProductLimit);
    const int64_t i = mean + static_cast<int64_t>(x) + offset;  // the cast cuts toward zero
    return static_cast<int32_t>(std::clamp<int64_t>(i, 0, top));
}

// Even codes: display row R shows camera row R (or H - 1 - R), read forward or backward.
template <bool FlipRows, bool FlipCols>
void renderRows(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, const uint32_t* table)
{
    for (int64_t R = 0; R < H; ++R) {
        const uint16_t* src = frame + W * (FlipRows ? H - 1 - R : R);
        uint32_t* dst = bits + W * R;
        if constexpr (FlipCols) {
            const uint16_t* back = src + W - 1;
            for (int64_t C = 0; C < W; ++C)
                dst[C] = table[back[-C]];
        } else {
            for (int64_t C = 0; C < W; ++C)
                dst[C] = table[src[C]];
        }
    }
}

// Odd codes: display (R, C) shows camera row C (or W - 1 - C), column R (or H - 1 - R); the
// camera frame has W rows of H. Walked in square tiles so that both sides stay in cache.
template <bool FlipCameraRows, bool FlipCameraCols>
void renderTransposed(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H,
                      const uint32_t* table)
{
    constexpr int64_t kTile = 32;
    const int64_t rowStep = FlipCameraRows ? -H : H;
    for (int64_t R0 = 0; R0 < H; R0 += kTile) {
        const int64_t R1 = std::min(R0 + kTile, H);
        for (int64_t C0 = 0; C0 < W; C0 += kTile) {
            const int64_t C1 = std::min(C0 + kTile, W);
            const int64_t firstRow = FlipCameraRows ? W - 1 - C0 : C0;
            for (int64_t R = R0; R < R1; ++R) {
                const int64_t column = FlipCameraCols ? H - 1 - R : R;
                const uint16_t* src = frame + H * firstRow + column;
                uint32_t* dst = bits + W * R;
                for (int64_t C = C0; C < C1; ++C, src += rowStep)
                    dst[C] = table[*src];
            }
        }
    }
}

}  // namespace

int32_t monoLevel(uint32_t v, const MonoTone& tone, int levels)
{
    return levelOf(v, tone.mean, contrastFactor(tone.contrast),
                   brightnessOffset(tone.brightness, tone.bitDepth), levels - 1);
}

void buildMonoPixelTable(uint32_t* table, const uint32_t* lut, int levels, const MonoTone& tone)
{
    const int64_t mean = tone.mean;
    const double k = contrastFactor(tone.contrast);
    const int64_t offset = brightnessOffset(tone.brightness, tone.bitDepth);
    const int64_t top = levels - 1;
    for (int64_t v = 0; v < kPixelTableSize; ++v)
        table[v] = lut[levelOf(static_cast<uint32_t>(v), mean, k, offset, top)];
}

void renderMonoWithTable(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, int code,
                         const uint32_t* table)
{
    if (!frame || !bits || !table || W <= 0 || H <= 0)
        return;
    switch (code & 7) {
    default:
    case 0: renderRows<false, false>(frame, bits, W, H, table); break;
    case 2: renderRows<true, false>(frame, bits, W, H, table); break;
    case 4: renderRows<false, true>(frame, bits, W, H, table); break;
    case 6: renderRows<true, true>(frame, bits, W, H, table); break;
    case 1: renderTransposed<false, false>(frame, bits, W, H, table); break;
    case 3: renderTransposed<true, false>(frame, bits, W, H, table); break;
    case 5: renderTransposed<false, true>(frame, bits, W, H, table); break;
    case 7: renderTransposed<true, true>(frame, bits, W, H, table); break;
    }
}

void renderMono(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, int code,
                const uint32_t* lut, int levels, const MonoTone& tone)
{
    if (!frame || !bits || !lut || levels <= 0 || W <= 0 || H <= 0)
        return;
    std::vector<uint32_t> table(kPixelTableSize);
    buildMonoPixelTable(table.data(), lut, levels, tone);
    renderMonoWithTable(frame, bits, W, H, code, table.data());
}

}  // namespace mono
