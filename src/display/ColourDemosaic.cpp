#include "display/ColourDemosaic.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>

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
                                       hist.pHistRed, hist.pHistGreen, hist.pHistBlue};
            row.run(D, ownAtZero);
        } else {
            RowInterpolation<false> row{up, cur, down, out, levels,
                                        hist.pHistRed, hist.pHistGreen, hist.pHistBlue};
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
