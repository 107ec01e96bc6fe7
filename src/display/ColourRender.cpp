#include "display/ColourRender.h"
#include "display/Orientation.h"

#include <cmath>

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

void renderColour(const ColourGeometry& g, const ColourRenderInputs& in, const Rgb48Pixel* pRgb,
                  uint32_t* pDisplayBits)
{
    if (g.empty() || !pDisplayBits)
        return;
    const ColourRenderFactors f = colourRenderFactors(in.settings, in.nFileType);
    const double u = f.brightnessOffset, K = f.contrast, S = f.saturation;
    const double cosT = f.cosTint, sinT = f.sinTint;
    const double top = double(g.nHistogramSize - 1);
    const int64_t mR = in.means.nMeanRed, mG = in.means.nMeanGreen, mB = in.means.nMeanBlue;
    const uint8_t* const lutR = in.luts.pRedLut;
    const uint8_t* const lutG = in.luts.pGreenLut;
    const uint8_t* const lutB = in.luts.pBlueLut;
    const bool matrixOn = in.colourMatrixOn && in.colorMatrix;
    const double* const M = in.colorMatrix;

    orient::forEachPixel(g.nOrientation, g.nWidth, g.nHeight, [&](int64_t d, int64_t s) {
        const Rgb48Pixel p = pRgb[s];
        const double R1 = double(mR) + truncated(K * double(int64_t(p.red) - mR));
        const double G1 = double(mG) + truncated(K * double(int64_t(p.green) - mG));
        const double B1 = double(mB) + truncated(K * double(int64_t(p.blue) - mB));

        const double Y = 0.3 * R1 + 0.59 * G1 + 0.11 * B1;
        const double RY = 0.7 * R1 - 0.59 * G1 - 0.11 * B1;
        const double BY = 0.89 * B1 - 0.3 * R1 - 0.59 * G1;

        const double RY2 = (RY * cosT + BY * sinT) * S;
        const double BY2 = (BY * cosT - RY * sinT) * S;
        const double GY2 = -0.51 * RY2 - 0.19 * BY2;

        const int R2 = limitedLevel(truncated(Y + RY2) + u, top);
        const int G2 = limitedLevel(truncated(Y + GY2) + u, top);
        const int B2 = limitedLevel(truncated(Y + BY2) + u, top);

        uint32_t r = lutR[R2], gr = lutG[G2], b = lutB[B2];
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
