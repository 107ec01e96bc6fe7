#include "display/ColourDemosaic.h"

#include "cpu/UpperVectorState.h"
#include "display/VectorPath.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace colour {

namespace {

// Neighbour index beyond an edge: the mirrored one, or the pixel itself when there is no other.
inline int64_t mirrored(int64_t i, int64_t n)
{
    if (i < 0)
        return n > 1 ? 1 : 0;
    if (i >= n)
        return n > 1 ? n - 2 : 0;
    return i;
}

void clearHistograms(const ColourHistograms& h, int32_t levels)
{
    if (levels <= 0)
        return;
    std::fill_n(h.pHistRed, levels, 0);
    std::fill_n(h.pHistGreen, levels, 0);
    std::fill_n(h.pHistBlue, levels, 0);
}

ColourMeans meansOf(int64_t sumRed, int64_t sumGreen, int64_t sumBlue, int64_t pixels)
{
    ColourMeans m;
    if (pixels > 0) {
        m.nMeanRed = int32_t(sumRed / pixels);
        m.nMeanGreen = int32_t(sumGreen / pixels);
        m.nMeanBlue = int32_t(sumBlue / pixels);
    }
    return m;
}

// One channel value: stored as L - 1 when it is L or more (then not counted), else counted.
inline uint16_t countLevel(unsigned v, unsigned levels, int32_t* hist)
{
    const unsigned stored = std::min(v, levels - 1);
    hist[stored] += v < levels ? 1 : 0;
    return uint16_t(stored);
}

#if defined(__SSE2__)
// floor((a + b) / 2) of unsigned 16-bit lanes, without overflow.
inline __m128i halfSum(__m128i a, __m128i b)
{
    return _mm_add_epi16(_mm_and_si128(a, b), _mm_srli_epi16(_mm_xor_si128(a, b), 1));
}

// floor((a + b + c + d) / 4) of unsigned 16-bit lanes: the halves of the two pair sums, their
// half, and one more where all three halvings dropped a one.
inline __m128i quarterSum(__m128i a, __m128i b, __m128i c, __m128i d)
{
    const __m128i h1 = halfSum(a, b), h2 = halfSum(c, d);
    const __m128i dropped =
        _mm_and_si128(_mm_and_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d)),
                      _mm_xor_si128(h1, h2));
    return _mm_add_epi16(halfSum(h1, h2), _mm_and_si128(dropped, _mm_set1_epi16(1)));
}

inline __m128i pick(__m128i mask, __m128i a, __m128i b)
{
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
}
#endif

// One row of the interpolation. Own: the pixel has the row's own colour (red in a red row, blue
// in a blue row), else it is green; the two kinds alternate along the row.
template <bool BlueRow>
struct RowInterpolation {
    const uint16_t* up;
    const uint16_t* cur;
    const uint16_t* down;
    Rgb48Pixel* out;
    unsigned levels;
    int32_t* hr;
    int32_t* hg;
    int32_t* hb;
    bool vector;

    template <bool Own>
    void pixel(int64_t xl, int64_t x, int64_t xr)
    {
        const unsigned own = cur[x];
        unsigned r, gr, b;
        if constexpr (Own) {
            const unsigned cross = unsigned(cur[xl]) + cur[xr] + up[x] + down[x];
            const unsigned diag = unsigned(up[xl]) + up[xr] + down[xl] + down[xr];
            gr = cross / 4;
            r = BlueRow ? diag / 4 : own;
            b = BlueRow ? own : diag / 4;
        } else {
            const unsigned across = (unsigned(cur[xl]) + cur[xr]) / 2;
            const unsigned vertical = (unsigned(up[x]) + down[x]) / 2;
            gr = own;
            r = BlueRow ? vertical : across;
            b = BlueRow ? across : vertical;
        }
        Rgb48Pixel p;
        p.red = countLevel(r, levels, hr);
        p.green = countLevel(gr, levels, hg);
        p.blue = countLevel(b, levels, hb);
        out[x] = p;
    }

#if defined(__SSE2__)
    // Pixels x .. x + 7 inside the row (x >= 1, x + 8 < D), own holding 0xFFFF in the lanes of
    // the row's own colour: the sums in vector lanes, then the pixels written and counted one by
    // one. False, with nothing written, where a value is L or more.
    bool eight(int64_t x, __m128i own)
    {
        auto at = [](const uint16_t* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        const __m128i left = at(cur + x - 1), mid = at(cur + x), right = at(cur + x + 1);
        const __m128i above = at(up + x), below = at(down + x);
        const __m128i cross = quarterSum(left, right, above, below);
        const __m128i diag =
            quarterSum(at(up + x - 1), at(up + x + 1), at(down + x - 1), at(down + x + 1));
        const __m128i across = halfSum(left, right), vertical = halfSum(above, below);
        const __m128i gr = pick(own, cross, mid);
        const __m128i ownColour = pick(own, mid, across);
        const __m128i otherColour = pick(own, diag, vertical);
        const __m128i r = BlueRow ? otherColour : ownColour;
        const __m128i b = BlueRow ? ownColour : otherColour;
        const __m128i top = _mm_set1_epi16(short(levels - 1));
        const __m128i beyond = _mm_or_si128(
            _mm_or_si128(_mm_subs_epu16(r, top), _mm_subs_epu16(gr, top)), _mm_subs_epu16(b, top));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(beyond, _mm_setzero_si128())) != 0xFFFF)
            return false;
        // Pixel k as the 64-bit lane (red, green, blue, 0), two to a register, and each pair's
        // twelve bytes written with a 16-byte store: the four bytes beyond a pair are written
        // again by the pixel after it (x + 8 < D).
        const __m128i rg0 = _mm_unpacklo_epi16(r, gr), rg1 = _mm_unpackhi_epi16(r, gr);
        const __m128i b0 = _mm_unpacklo_epi16(b, _mm_setzero_si128());
        const __m128i b1 = _mm_unpackhi_epi16(b, _mm_setzero_si128());
        const __m128i pairs[4] = {_mm_unpacklo_epi32(rg0, b0), _mm_unpackhi_epi32(rg0, b0),
                                  _mm_unpacklo_epi32(rg1, b1), _mm_unpackhi_epi32(rg1, b1)};
        const __m128i low = _mm_setr_epi32(-1, -1, 0, 0);
        char* to = reinterpret_cast<char*>(out + x);
        for (int k = 0; k < 4; ++k) {
            const __m128i packed = _mm_or_si128(_mm_and_si128(pairs[k], low),
                                                _mm_slli_si128(_mm_srli_si128(pairs[k], 8), 6));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 12 * k), packed);
        }
        // The counts from a copy of the lanes: read back from the overlapping stores above, or
        // taken lane by lane from the registers, they cost more than the stores themselves.
        alignas(16) uint16_t lanes[3][8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), r);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), gr);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), b);
        asm volatile("" : : "r"(lanes) : "memory");
        for (int k = 0; k < 8; ++k) {
            ++hr[lanes[0][k]];
            ++hg[lanes[1][k]];
            ++hb[lanes[2][k]];
        }
        return true;
    }
#endif

    void pixelOfKind(bool own, int64_t xl, int64_t x, int64_t xr)
    {
        if (own)
            pixel<true>(xl, x, xr);
        else
            pixel<false>(xl, x, xr);
    }

    // The whole row of D pixels; ownAtZero: pixel 0 has the row's own colour.
    void run(int64_t D, bool ownAtZero)
    {
        pixelOfKind(ownAtZero, mirrored(-1, D), 0, mirrored(1, D));
        int64_t x = 1;
#if defined(__SSE2__)
        // Eight at a time: pixel 1 + k has the own colour where k is odd with ownAtZero, else
        // where k is even.
        if (vector) {
            const __m128i oddLanes = _mm_setr_epi16(0, -1, 0, -1, 0, -1, 0, -1);
            const __m128i own = ownAtZero ? oddLanes : _mm_xor_si128(oddLanes, _mm_set1_epi16(-1));
            for (; x + 9 <= D; x += 8)
                if (!eight(x, own))
                    for (int64_t k = x; k < x + 8; ++k)
                        pixelOfKind(((k & 1) == 0) == ownAtZero, k - 1, k, k + 1);
        }
#endif
        // Inside the row the kinds alternate: pairs of one kind each, no test per pixel.
        if (ownAtZero) {
            for (; x + 2 < D; x += 2) {
                pixel<false>(x - 1, x, x + 1);
                pixel<true>(x, x + 1, x + 2);
            }
        } else {
            for (; x + 2 < D; x += 2) {
                pixel<true>(x - 1, x, x + 1);
                pixel<false>(x, x + 1, x + 2);
            }
        }
        for (; x + 1 < D; ++x)
            pixelOfKind(((x & 1) == 0) == ownAtZero, x - 1, x, x + 1);
        if (D > 1)
            pixelOfKind(((D - 1) & 1) == 0 ? ownAtZero : !ownAtZero, D - 2, D - 1,
                              mirrored(D, D));
    }
};

}  // namespace

ColourMeans demosaicFrame(const ColourGeometry& g, const CameraRegion& region,
                          const uint16_t* pFrame, Rgb48Pixel* pRgb, const ColourHistograms& hist)
{
    clearHistograms(hist, g.nHistogramSize);
    if (g.empty())
        return {};
    cpu::clearUpperVectorState();
    const int64_t D = g.rowLength();
    const int64_t R = g.rowCount();
    const unsigned levels = unsigned(g.nHistogramSize);
    const bool vector =
        levels <= 65536 && display::vectorPathAtLeast(display::VectorPath::Sse2);

    for (int64_t y = 0; y < R; ++y) {
        const uint16_t* up = pFrame + mirrored(y - 1, R) * D;
        const uint16_t* cur = pFrame + y * D;
        const uint16_t* down = pFrame + mirrored(y + 1, R) * D;
        Rgb48Pixel* out = pRgb + y * D;
        const int64_t chipY = int64_t(region.parallelOrigin) + y;
        const bool blueRow = (chipY & 1) != 0;
        // The row's own colour (red or blue) sits where the chip column has the row's parity.
        const bool ownAtZero = (int64_t(region.serialOrigin) & 1) == (blueRow ? 1 : 0);
        if (blueRow) {
            RowInterpolation<true> row{up, cur, down, out, levels,
                                       hist.pHistRed, hist.pHistGreen, hist.pHistBlue, vector};
            row.run(D, ownAtZero);
        } else {
            RowInterpolation<false> row{up, cur, down, out, levels,
                                        hist.pHistRed, hist.pHistGreen, hist.pHistBlue, vector};
            row.run(D, ownAtZero);
        }
    }
    // Each stored value is counted at its level, or was limited to L - 1 and not counted.
    const int64_t n = g.pixelCount();
    auto sumOf = [&](const int32_t* h) {
        int64_t sum = 0, counted = 0;
        for (unsigned level = 0; level < levels; ++level) {
            sum += int64_t(level) * h[level];
            counted += h[level];
        }
        return sum + int64_t(levels - 1) * (n - counted);
    };
    return meansOf(sumOf(hist.pHistRed), sumOf(hist.pHistGreen), sumOf(hist.pHistBlue), n);
}

ColourMeans computeColourHistograms(const ColourGeometry& g, const Rgb48Pixel* pRgb,
                                    const ColourHistograms& hist)
{
    clearHistograms(hist, g.nHistogramSize);
    if (g.empty())
        return {};
    cpu::clearUpperVectorState();
    const int64_t n = g.pixelCount();
    const unsigned levels = unsigned(g.nHistogramSize);
    int64_t sumR = 0, sumG = 0, sumB = 0;
    for (int64_t i = 0; i < n; ++i) {
        const Rgb48Pixel p = pRgb[i];
        if (p.red < levels)
            ++hist.pHistRed[p.red];
        if (p.green < levels)
            ++hist.pHistGreen[p.green];
        if (p.blue < levels)
            ++hist.pHistBlue[p.blue];
        sumR += p.red;
        sumG += p.green;
        sumB += p.blue;
    }
    return meansOf(sumR, sumG, sumB, n);
}

}  // namespace colour
