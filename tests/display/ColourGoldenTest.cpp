// Golden colour bitmaps: a small synthetic mosaic through interpolation, tables and render, at
// all four origin parities and several orientation codes. The expected bitmaps come from the
// step-by-step model in ColourGolden.py.
#include "display/ColourDemosaic.h"
#include "display/ColourLevels.h"
#include "display/ColourRender.h"

#include <gtest/gtest.h>

#include <vector>

using namespace colour;

namespace {

// Each entry pairs a frame origin and an orientation code with the twelve packed pixels that
// renderGolden is expected to produce for them with the colour matrix off.
struct Golden {
    int serialOrigin, parallelOrigin, code;
    std::vector<uint32_t> bits;
};

// The entries cover the four origin parities (0,0), (1,0), (0,1) and (1,1), each with codes 0, 1,
// 2, 5 and 6, so every parity is checked with the same set of orientations.
const std::vector<Golden> kGoldens = {
    {0, 0, 0, {0x3046D7, 0x8240BF, 0xD32D97, 0xDB0080, 0x4758D2, 0x7162C7, 0xA137A6, 0x98529D, 0x578CD3, 0x53BED9, 0x6381C0, 0x4BE3C3}},
    {0, 0, 1, {0x3046D7, 0x4758D2, 0x578CD3, 0x8240BF, 0x7162C7, 0x53BED9, 0xD32D97, 0xA137A6, 0x6381C0, 0xDB0080, 0x98529D, 0x4BE3C3}},
    {0, 0, 2, {0x578CD3, 0x53BED9, 0x6381C0, 0x4BE3C3, 0x4758D2, 0x7162C7, 0xA137A6, 0x98529D, 0x3046D7, 0x8240BF, 0xD32D97, 0xDB0080}},
    {0, 0, 5, {0xDB0080, 0x98529D, 0x4BE3C3, 0xD32D97, 0xA137A6, 0x6381C0, 0x8240BF, 0x7162C7, 0x53BED9, 0x3046D7, 0x4758D2, 0x578CD3}},
    {0, 0, 6, {0x4BE3C3, 0x6381C0, 0x53BED9, 0x578CD3, 0x98529D, 0xA137A6, 0x7162C7, 0x4758D2, 0xDB0080, 0xD32D97, 0x8240BF, 0x3046D7}},
    {1, 0, 0, {0x700057, 0x45A161, 0x17B95B, 0x00C067, 0x848160, 0x67F35F, 0x63B644, 0x50D74D, 0xC63A46, 0xAC9F42, 0xC2531E, 0xC09B26}},
    {1, 0, 1, {0x700057, 0x848160, 0xC63A46, 0x45A161, 0x67F35F, 0xAC9F42, 0x17B95B, 0x63B644, 0xC2531E, 0x00C067, 0x50D74D, 0xC09B26}},
    {1, 0, 2, {0xC63A46, 0xAC9F42, 0xC2531E, 0xC09B26, 0x848160, 0x67F35F, 0x63B644, 0x50D74D, 0x700057, 0x45A161, 0x17B95B, 0x00C067}},
    {1, 0, 5, {0x00C067, 0x50D74D, 0xC09B26, 0x17B95B, 0x63B644, 0xC2531E, 0x45A161, 0x67F35F, 0xAC9F42, 0x700057, 0x848160, 0xC63A46}},
    {1, 0, 6, {0xC09B26, 0xC2531E, 0xAC9F42, 0xC63A46, 0x50D74D, 0x63B644, 0x67F35F, 0x848160, 0x00C067, 0x17B95B, 0x45A161, 0x700057}},
    {0, 1, 0, {0x83002E, 0x4DA54F, 0x2AC331, 0x1BD60C, 0x787A7C, 0x4FE793, 0x47A881, 0x3CCC7A, 0x9A22A7, 0x7482BC, 0x782BC1, 0x6E70DA}},
    {0, 1, 1, {0x83002E, 0x787A7C, 0x9A22A7, 0x4DA54F, 0x4FE793, 0x7482BC, 0x2AC331, 0x47A881, 0x782BC1, 0x1BD60C, 0x3CCC7A, 0x6E70DA}},
    {0, 1, 2, {0x9A22A7, 0x7482BC, 0x782BC1, 0x6E70DA, 0x787A7C, 0x4FE793, 0x47A881, 0x3CCC7A, 0x83002E, 0x4DA54F, 0x2AC331, 0x1BD60C}},
    {0, 1, 5, {0x1BD60C, 0x3CCC7A, 0x6E70DA, 0x2AC331, 0x47A881, 0x782BC1, 0x4DA54F, 0x4FE793, 0x7482BC, 0x83002E, 0x787A7C, 0x9A22A7}},
    {0, 1, 6, {0x6E70DA, 0x782BC1, 0x7482BC, 0x9A22A7, 0x3CCC7A, 0x47A881, 0x4FE793, 0x787A7C, 0x1BD60C, 0x2AC331, 0x4DA54F, 0x83002E}},
    {1, 1, 0, {0xA38200, 0xC26232, 0xDA3187, 0xDA0081, 0xA98B00, 0xB7882C, 0xC64A56, 0xB5625E, 0xA8B721, 0xA0E730, 0xA4A430, 0x85FF42}},
    {1, 1, 1, {0xA38200, 0xA98B00, 0xA8B721, 0xC26232, 0xB7882C, 0xA0E730, 0xDA3187, 0xC64A56, 0xA4A430, 0xDA0081, 0xB5625E, 0x85FF42}},
    {1, 1, 2, {0xA8B721, 0xA0E730, 0xA4A430, 0x85FF42, 0xA98B00, 0xB7882C, 0xC64A56, 0xB5625E, 0xA38200, 0xC26232, 0xDA3187, 0xDA0081}},
    {1, 1, 5, {0xDA0081, 0xB5625E, 0x85FF42, 0xDA3187, 0xC64A56, 0xA4A430, 0xC26232, 0xB7882C, 0xA0E730, 0xA38200, 0xA98B00, 0xA8B721}},
    {1, 1, 6, {0x85FF42, 0xA4A430, 0xA0E730, 0xA8B721, 0xB5625E, 0xC64A56, 0xB7882C, 0xA98B00, 0xDA0081, 0xDA3187, 0xC26232, 0xA38200}},
};

// The expected bitmap for origin (0, 0) and code 0 with the colour matrix on; the first kGoldens
// entry is the same render with the matrix off.
const std::vector<uint32_t> kMatrixGolden =
    {0x2369FF, 0x6E45EE, 0xB70EC3, 0xB800B1, 0x3C7AFE, 0x657BEF, 0x8B2DD2, 0x8954BF, 0x55BFF3, 0x5BFFEE, 0x5FAADE, 0x5DFFC8};

// D and R are the frame's width and height at code 0, and L is the size of every histogram and
// table; frame values stay below L.
constexpr int D = 4, R = 3, L = 4096;

std::vector<uint16_t> goldenFrame()
{
    std::vector<uint16_t> f(D * R);
    // Each sample is fixed, not random, and lies in 200..3199, so every value indexes inside the
    // L-level histograms; for example, i = 1 gives (37 + 911 + 123) % 3000 + 200 = 1271.
    for (int i = 0; i < D * R; ++i)
        f[size_t(i)] = uint16_t((37 * i * i + 911 * i + 123) % 3000 + 200);
    return f;
}

// Runs the whole colour path on the golden frame: demosaic into RGB and histograms, build the
// tables from fixed levels, then render with the demosaic means.
std::vector<uint32_t> renderGolden(int serialOrigin, int parallelOrigin, int code, bool matrixOn)
{
    ColourGeometry g;
    g.nOrientation = code;
    // Odd codes swap the bitmap's width and height, so it is R wide and D tall, while the frame
    // itself stays D x R.
    g.nWidth = (code & 1) ? R : D;
    g.nHeight = (code & 1) ? D : R;
    g.nHistogramSize = L;
    // Only the origin is set; the golden pictures depend on its parity, not its size.
    CameraRegion region{};
    region.serialOrigin = uint16_t(serialOrigin);
    region.parallelOrigin = uint16_t(parallelOrigin);
    const std::vector<uint16_t> frame = goldenFrame();
    std::vector<Rgb48Pixel> rgb(frame.size());
    std::vector<int32_t> h[3];
    for (auto& v : h)
        v.resize(L);
    // The returned means are passed to renderColour below; the three histograms are filled but not
    // used here.
    const ColourMeans means = demosaicFrame(g, region, frame.data(), rgb.data(),
                                            {h[0].data(), h[1].data(), h[2].data()});

    DisplaySettings s{};
    // Fixed per-channel levels, each black below its white, so every table is a rising ramp rather
    // than a threshold.
    const uint16_t black[3] = {100, 150, 200}, white[3] = {3600, 3400, 3900};
    for (int c = 0; c < 3; ++c) {
        s.black[c] = black[c];
        s.white[c] = white[c];
    }
    s.brightness = 45;
    s.contrast = 49;
    s.saturation = 40;
    s.tint = 20;
    std::vector<uint8_t> lut[3];
    for (auto& t : lut)
        t.resize(L);
    // The tables use the default half settings, so only the display settings above shape them.
    buildColourLuts(s, ColourHalfSettings{}, L, {lut[0].data(), lut[1].data(), lut[2].data()});

    const double matrix[9] = {0.9, 0.2, -0.1, -0.3, 1.4, 0.1, 0.05, -0.25, 1.3};
    ColourRenderInputs in;
    in.settings = s;
    in.means = means;
    in.luts = {lut[0].data(), lut[1].data(), lut[2].data()};
    in.colorMatrix = matrix;
    in.colourMatrixOn = matrixOn;
    in.nFileType = 0;
    // The bitmap is prefilled with a marker value, so any pixel that renderColour leaves unwritten
    // makes the comparison fail.
    std::vector<uint32_t> bits(size_t(D) * R, 0xDEADBEEF);
    renderColour(g, in, rgb.data(), bits.data());
    return bits;
}

}  // namespace

TEST(ColourGolden, MosaicAtEveryParityAndSeveralOrientations)
{
    // The failure message names the origin and code of the entry that differs.
    for (const Golden& gd : kGoldens)
        EXPECT_EQ(renderGolden(gd.serialOrigin, gd.parallelOrigin, gd.code, false), gd.bits)
            << "origin (" << gd.serialOrigin << ", " << gd.parallelOrigin << ") code " << gd.code;
}

TEST(ColourGolden, ColourMatrix)
{
    EXPECT_EQ(renderGolden(0, 0, 0, true), kMatrixGolden);
}

// Odd origins beyond 1 give the same picture as origin 1: only the parity counts.
TEST(ColourGolden, OnlyTheOriginParityCounts)
{
    // (7, 4) has the parity of (1, 0), and (2, 9) has the parity of (0, 1), so each pair must
    // render alike.
    EXPECT_EQ(renderGolden(7, 4, 1, false), renderGolden(1, 0, 1, false));
    EXPECT_EQ(renderGolden(2, 9, 6, false), renderGolden(0, 1, 6, false));
    // A change of parity must change the picture, so the equalities above are not passing just
    // because the origin is ignored.
    EXPECT_NE(renderGolden(1, 0, 0, false), renderGolden(0, 0, 0, false));
}
