/*
 * Sharpens a finished 0x00RRGGBB bitmap in place, one row at a time. Each row is overwritten as it
 * is done, so two buffers keep unsharpened copies of the row above and the current row. The row
 * below is read straight from the bitmap, which is still untouched there.
 */
#include "display/ColourSharpen.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace colour {

namespace {

inline uint32_t sharpenedByte(uint32_t c, uint32_t l, uint32_t r, uint32_t a, uint32_t b, int shift)
{
    const int v = 5 * int((c >> shift) & 0xFF) -
                  (int((l >> shift) & 0xFF) + int((r >> shift) & 0xFF) +
                   int((a >> shift) & 0xFF) + int((b >> shift) & 0xFF));
    // A flat area keeps its value (5c - 4c = c); a centre of 200 among neighbours of 100 gives
    // 600, limited to 255.
    return uint32_t(std::clamp(v, 0, 255)) << shift;
}

}  // namespace

void sharpenBitmap(uint32_t* pBits, int32_t nWidth, int32_t nHeight)
{
    if (!pBits || nWidth <= 0 || nHeight <= 0)
        return;
    cpu::clearUpperVectorState();
    const size_t W = size_t(nWidth);
    // The rows before sharpening: the one above and the current one; the row below is still
    // untouched in the bitmap.
    std::vector<uint32_t> above(W), current(W);
    std::memcpy(current.data(), pBits, W * sizeof(uint32_t));
    // The first row's "above" is itself, so the top edge repeats.
    std::memcpy(above.data(), pBits, W * sizeof(uint32_t));
    for (int32_t y = 0; y < nHeight; ++y) {
        uint32_t* row = pBits + size_t(y) * W;
        // On the last row "below" is the unsharpened current row, so the bottom edge repeats.
        const uint32_t* below = y + 1 < nHeight ? row + W : current.data();
        for (size_t x = 0; x < W; ++x) {
            const uint32_t c = current[x];
            const uint32_t l = current[x > 0 ? x - 1 : 0];
            const uint32_t r = current[x + 1 < W ? x + 1 : W - 1];
            const uint32_t a = above[x];
            const uint32_t b = below[x];
            // Only three channels are ORed together, so the top byte becomes 0.
            row[x] = sharpenedByte(c, l, r, a, b, 16) | sharpenedByte(c, l, r, a, b, 8) |
                     sharpenedByte(c, l, r, a, b, 0);
        }
        if (y + 1 < nHeight) {
            std::swap(above, current);
            // The next row must be copied before the next pass overwrites it; the swap turns the
            // current copy into the row above.
            std::memcpy(current.data(), row + W, W * sizeof(uint32_t));
        }
    }
}

}  // namespace colour
