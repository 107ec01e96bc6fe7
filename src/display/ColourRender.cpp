#include "display/ColourRender.h"
#include "display/Orientation.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace colour {

namespace {

// Truncation toward zero of a value that is kept in double; beyond 2^53 every double is whole.
inline double truncated(double v)
{
    if (v > -9.0e15 && v < 9.0e15)
        return double(int64_t(v));
    return v;
}

inline int limitedLevel(double v, double top)
{
    if (v < 0.0)
        return 0;
    if (v > top)
        v = top;
    return int(v);
}

// A colour-matrix result: below 0 gives 0, above 255 gives 255, otherwise truncated.
inline uint32_t matrixByte(double v)
{
    if (!(v >= 0.0))
        return 0;
    if (v > 255.0)
        return 255;
    return uint32_t(v);
}

}  // namespace

ColourRenderFactors colourRenderFactors(const DisplaySettings& s, int32_t nFileType)
{
    ColourRenderFactors f;
    const bool eightBit =
        nFileType == kFileTypeTiff24 || nFileType == kFileTypeJpeg || nFileType == kFileTypeBmp;
    const double brightness = double(50 - int64_t(s.brightness));
    f.brightnessOffset = (eightBit ? 2.0 : 10.0) * brightness;
    const int64_t c = 50 - int64_t(s.contrast);
    f.contrast = c < 0 ? double(c + 51) * 0.02 : double(c + 5) * 0.2;
    f.saturation = double(150 - int64_t(s.saturation)) * 0.01;
    const double theta = double(s.tint) * 3.14159265 / 180;
    f.cosTint = std::cos(theta);
    f.sinTint = std::sin(theta);
    return f;
}

namespace {

// The products of one channel's contrast-stretched level with the luminance and colour-difference
// weights, as the render forms them, for every level below the table size; levels beyond it (a
// colour buffer read from a file may hold them) are computed on the spot.
class ChannelTerms {
public:
    ChannelTerms(int64_t mean, double K, double w1, double w2, int64_t size)
        : mean_(mean), K_(K), w1_(w1), w2_(w2), t1_(size_t(size)), t2_(size_t(size))
    {
        for (int64_t v = 0; v < size; ++v) {
            const double level = stretched(v);
            t1_[size_t(v)] = w1_ * level;
            t2_[size_t(v)] = w2_ * level;
        }
    }
    double first(unsigned v) const { return v < t1_.size() ? t1_[v] : w1_ * stretched(v); }
    double second(unsigned v) const { return v < t2_.size() ? t2_[v] : w2_ * stretched(v); }

private:
    double stretched(int64_t v) const { return double(mean_) + truncated(K_ * double(v - mean_)); }
    int64_t mean_;
    double K_, w1_, w2_;
    std::vector<double> t1_, t2_;
};

}  // namespace

void renderColour(const ColourGeometry& g, const ColourRenderInputs& in, const Rgb48Pixel* pRgb,
                  uint32_t* pDisplayBits)
{
    if (g.empty() || !pDisplayBits)
        return;
    const ColourRenderFactors f = colourRenderFactors(in.settings, in.nFileType);
    const double u = f.brightnessOffset, K = f.contrast, S = f.saturation;
    const double cosT = f.cosTint, sinT = f.sinTint;
    const double top = double(g.nHistogramSize - 1);
    const int64_t tableSize = std::min<int64_t>(g.nHistogramSize, 65536);
    // Red: 0.3 R' and 0.7 R'; green: 0.59 G'; blue: 0.11 B' and 0.89 B'.
    const ChannelTerms red(in.means.nMeanRed, K, 0.3, 0.7, tableSize);
    const ChannelTerms green(in.means.nMeanGreen, K, 0.59, 0.59, tableSize);
    const ChannelTerms blue(in.means.nMeanBlue, K, 0.11, 0.89, tableSize);
    const uint8_t* const lutR = in.luts.pRedLut;
    const uint8_t* const lutG = in.luts.pGreenLut;
    const uint8_t* const lutB = in.luts.pBlueLut;
    const bool matrixOn = in.colourMatrixOn && in.colorMatrix;
    const double* const M = in.colorMatrix;

    // Bound of every intermediate level: below it the truncations and limits run in integers.
    const double meanMax = std::max({std::fabs(double(in.means.nMeanRed)),
                                     std::fabs(double(in.means.nMeanGreen)),
                                     std::fabs(double(in.means.nMeanBlue))});
    const double levelMax = meanMax + std::fabs(K) * (65536.0 + meanMax) + 1.0;
    const double bound = levelMax * (2.0 + 4.0 * std::fabs(S)) + std::fabs(u);
    const bool integerLimits = bound < 1.0e15;
    const int64_t topLevel = int64_t(g.nHistogramSize) - 1;
    const int64_t uLevels = integerLimits ? int64_t(u) : 0;

    auto level = [&](double x) -> int {
        if (integerLimits)
            return int(std::clamp<int64_t>(int64_t(x) + uLevels, 0, topLevel));
        return limitedLevel(truncated(x) + u, top);
    };

    orient::forEachPixel(g.nOrientation, g.nWidth, g.nHeight, [&](int64_t d, int64_t s) {
        const Rgb48Pixel p = pRgb[s];
        const double r03 = red.first(p.red), r07 = red.second(p.red);
        const double g059 = green.first(p.green);
        const double b011 = blue.first(p.blue), b089 = blue.second(p.blue);

        const double Y = r03 + g059 + b011;
        const double RY = r07 - g059 - b011;
        const double BY = b089 - r03 - g059;

        const double RY2 = (RY * cosT + BY * sinT) * S;
        const double BY2 = (BY * cosT - RY * sinT) * S;
        const double GY2 = -0.51 * RY2 - 0.19 * BY2;

        uint32_t r = lutR[level(Y + RY2)], gr = lutG[level(Y + GY2)], b = lutB[level(Y + BY2)];
        if (matrixOn) {
            const double dr = r, dg = gr, db = b;
            const uint32_t r2 = matrixByte(M[0] * dr + M[1] * dg + M[2] * db);
            const uint32_t g2 = matrixByte(M[3] * dr + M[4] * dg + M[5] * db);
            const uint32_t b2 = matrixByte(M[6] * dr + M[7] * dg + M[8] * db);
            r = r2;
            gr = g2;
            b = b2;
        }
        pDisplayBits[d] = r * 65536 + gr * 256 + b;
    });
}

}  // namespace colour
