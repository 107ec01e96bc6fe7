#include "display/ColourDemosaic.h"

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
    if (v >= levels)
        return uint16_t(levels - 1);
    ++hist[v];
    return uint16_t(v);
}

}  // namespace

ColourMeans demosaicFrame(const ColourGeometry& g, const CameraRegion& region,
                          const uint16_t* pFrame, Rgb48Pixel* pRgb, const ColourHistograms& hist)
{
    clearHistograms(hist, g.nHistogramSize);
    if (g.empty())
        return {};
    const int64_t D = g.rowLength();
    const int64_t R = g.rowCount();
    const unsigned levels = unsigned(g.nHistogramSize);
    int32_t* const hr = hist.pHistRed;
    int32_t* const hg = hist.pHistGreen;
    int32_t* const hb = hist.pHistBlue;
    int64_t sumR = 0, sumG = 0, sumB = 0;

    for (int64_t y = 0; y < R; ++y) {
        const uint16_t* up = pFrame + mirrored(y - 1, R) * D;
        const uint16_t* cur = pFrame + y * D;
        const uint16_t* down = pFrame + mirrored(y + 1, R) * D;
        Rgb48Pixel* out = pRgb + y * D;
        const int64_t chipY = int64_t(region.parallelOrigin) + y;
        const bool blueRow = (chipY & 1) != 0;
        // Column parity of the row's own colour: red (or blue) where the chip column has this parity.
        const int64_t ownParity = blueRow ? 1 : 0;

        auto pixel = [&](int64_t xl, int64_t x, int64_t xr) {
            const unsigned own = cur[x];
            const unsigned cross = unsigned(cur[xl]) + cur[xr] + up[x] + down[x];
            unsigned r, gr, b;
            const bool sameParity = ((int64_t(region.serialOrigin) + x) & 1) == ownParity;
            if (sameParity) {
                const unsigned diag = unsigned(up[xl]) + up[xr] + down[xl] + down[xr];
                gr = cross / 4;
                if (blueRow) {
                    b = own;
                    r = diag / 4;
                } else {
                    r = own;
                    b = diag / 4;
                }
            } else {
                const unsigned across = (unsigned(cur[xl]) + cur[xr]) / 2;
                const unsigned vertical = (unsigned(up[x]) + down[x]) / 2;
                gr = own;
                if (blueRow) {
                    b = across;
                    r = vertical;
                } else {
                    r = across;
                    b = vertical;
                }
            }
            Rgb48Pixel p;
            p.red = countLevel(r, levels, hr);
            p.green = countLevel(gr, levels, hg);
            p.blue = countLevel(b, levels, hb);
            sumR += p.red;
            sumG += p.green;
            sumB += p.blue;
            out[x] = p;
        };

        pixel(mirrored(-1, D), 0, mirrored(1, D));
        for (int64_t x = 1; x + 1 < D; ++x)
            pixel(x - 1, x, x + 1);
        if (D > 1)
            pixel(D - 2, D - 1, mirrored(D, D));
    }
    return meansOf(sumR, sumG, sumB, g.pixelCount());
}

ColourMeans computeColourHistograms(const ColourGeometry& g, const Rgb48Pixel* pRgb,
                                    const ColourHistograms& hist)
{
    clearHistograms(hist, g.nHistogramSize);
    if (g.empty())
        return {};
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
