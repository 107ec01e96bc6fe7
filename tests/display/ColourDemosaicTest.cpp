// Mosaic interpolation: parity from the chip origin, mirrored edges, limits, histograms and means.
#include "ColourReference.h"
#include "VectorPathLimit.h"
#include "display/ColourDemosaic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

using namespace colour;

namespace {

struct Interpolated {
    std::vector<Rgb48Pixel> rgb;
    std::vector<int32_t> hist[3];
    ColourMeans means;
};

// Interpolates a frame of D x R camera samples held in exactly sized buffers.
Interpolated demosaic(const std::vector<uint16_t>& frame, int D, int R, int serialOrigin,
             int parallelOrigin, int L = 4096, int orientation = 0)
{
    Interpolated run;
    run.rgb.assign(frame.size(), Rgb48Pixel{0xAAAA, 0xAAAA, 0xAAAA});
    for (auto& h : run.hist)
        h.assign(size_t(L), 12345);  // cleared by the stage
    ColourGeometry g;
    g.nOrientation = orientation;
    g.nWidth = (orientation & 1) ? R : D;
    g.nHeight = (orientation & 1) ? D : R;
    g.nHistogramSize = L;
    CameraRegion region{};
    region.serialOrigin = uint16_t(serialOrigin);
    region.parallelOrigin = uint16_t(parallelOrigin);
    run.means = demosaicFrame(g, region, frame.data(), run.rgb.data(),
                              {run.hist[0].data(), run.hist[1].data(), run.hist[2].data()});
    return run;
}

void expectPixel(const Rgb48Pixel& p, int r, int g, int b, const char* where)
{
    EXPECT_EQ(p.red, r) << where;
    EXPECT_EQ(p.green, g) << where;
    EXPECT_EQ(p.blue, b) << where;
}

}  // namespace

TEST(ColourDemosaic, ChipColourFollowsOriginParity)
{
    EXPECT_EQ(mosaicColourAt(0, 0), MosaicColour::Red);
    EXPECT_EQ(mosaicColourAt(1, 1), MosaicColour::Blue);
    EXPECT_EQ(mosaicColourAt(1, 0), MosaicColour::Green);
    EXPECT_EQ(mosaicColourAt(0, 1), MosaicColour::Green);
    EXPECT_EQ(mosaicColourAt(1001, 7), MosaicColour::Blue);
}

// A scene of one colour seen through the mosaic comes back as that colour everywhere, at every
// origin parity: each pixel is classified by its chip position.
TEST(ColourDemosaic, UniformColourSceneAtEveryParity)
{
    const int D = 5, R = 4;
    for (int so = 0; so < 4; ++so) {
        for (int po = 0; po < 4; ++po) {
            std::vector<uint16_t> frame(size_t(D) * R);
            for (int y = 0; y < R; ++y)
                for (int x = 0; x < D; ++x) {
                    const MosaicColour c = mosaicColourAt(so + x, po + y);
                    frame[size_t(y) * D + x] =
                        c == MosaicColour::Red ? 900 : c == MosaicColour::Green ? 500 : 100;
                }
            const Interpolated run = demosaic(frame, D, R, so, po);
            for (size_t i = 0; i < run.rgb.size(); ++i)
                expectPixel(run.rgb[i], 900, 500, 100, "uniform scene");
            EXPECT_EQ(run.means.nMeanRed, 900);
            EXPECT_EQ(run.means.nMeanGreen, 500);
            EXPECT_EQ(run.means.nMeanBlue, 100);
            EXPECT_EQ(run.hist[0][900], D * R);
            EXPECT_EQ(run.hist[1][500], D * R);
            EXPECT_EQ(run.hist[2][100], D * R);
        }
    }
}

TEST(ColourDemosaic, OriginDecidesWhichPixelIsWhichColour)
{
    // Distinct values so that each interpolated channel tells where it came from.
    const int D = 4, R = 4;
    std::vector<uint16_t> frame(size_t(D) * R);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(100 + 40 * i);
    auto at = [&](int x, int y) { return int(frame[size_t(y) * D + x]); };

    // Serial origin 1, parallel 0: (0, 0) is green of a red row, (1, 0) is red.
    Interpolated run = demosaic(frame, D, R, 1, 0);
    expectPixel(run.rgb[0], (at(1, 0) + at(1, 0)) / 2, at(0, 0), (at(0, 1) + at(0, 1)) / 2,
                "green of a red row");
    EXPECT_EQ(run.rgb[1].red, at(1, 0));
    // Both origins odd: (0, 0) is blue; its red is the mean of the four diagonals, all (1, 1).
    run = demosaic(frame, D, R, 1, 1);
    expectPixel(run.rgb[0], at(1, 1), (2 * at(1, 0) + 2 * at(0, 1)) / 4, at(0, 0), "blue corner");
    // Parallel origin 1 only: (0, 0) is green of a blue row: blue across, red vertical.
    run = demosaic(frame, D, R, 0, 1);
    expectPixel(run.rgb[0], at(0, 1), at(0, 0), at(1, 0), "green of a blue row");
}

TEST(ColourDemosaic, CornerTakesMirroredNeighbours)
{
    const int D = 3, R = 3;
    const std::vector<uint16_t> frame = {10, 21, 30,  //
                                         43, 57, 60,  //
                                         70, 83, 99};
    const Interpolated run = demosaic(frame, D, R, 0, 0);
    // Red at (0, 0): green = (2 x (1, 0) + 2 x (0, 1)) / 4, blue = (1, 1).
    expectPixel(run.rgb[0], 10, (2 * 21 + 2 * 43) / 4, 57, "top left");
    // Red at (2, 2): neighbours mirrored to (1, 2) and (2, 1), diagonals to (1, 1).
    expectPixel(run.rgb[8], 99, (2 * 83 + 2 * 60) / 4, 57, "bottom right");
    // Blue at (1, 1): red from the four diagonal reds, green from the four greens.
    expectPixel(run.rgb[4], (10 + 30 + 70 + 99) / 4, (21 + 43 + 60 + 83) / 4, 57, "centre");
    // Green of a red row at (1, 0): red across, blue from the row below twice.
    expectPixel(run.rgb[1], (10 + 30) / 2, 21, (57 + 57) / 2, "top edge");
}

TEST(ColourDemosaic, ValuesOfLOrMoreAreLimitedAndNotCounted)
{
    const int L = 200;
    const std::vector<uint16_t> frame = {250, 100,  //
                                         100, 50};
    const Interpolated run = demosaic(frame, 2, 2, 0, 0, L);
    // Red pixel 250 >= L: stored as 199.
    EXPECT_EQ(run.rgb[0].red, L - 1);
    int32_t countedRed = 0;
    for (int32_t c : run.hist[0])
        countedRed += c;
    // Reds: (0,0) 250 -> limited; (1,0) (250+250)/2 -> limited; (0,1) limited; (1,1) diagonals
    // 250 -> limited. None counted, yet all enter the mean as L - 1.
    EXPECT_EQ(countedRed, 0);
    EXPECT_EQ(run.means.nMeanRed, L - 1);
    EXPECT_EQ(run.hist[1][100], 4);  // every green is 100, interpolated or own
}

// Tiny images: every neighbour stays inside the frame (the sanitizers watch the exactly sized
// buffers); a missing neighbour is the pixel itself.
TEST(ColourDemosaic, TinySizesStayInside)
{
    struct Case { int D, R; std::vector<uint16_t> frame; std::vector<Rgb48Pixel> expected; };
    const std::vector<Case> cases = {
        {1, 1, {300}, {{300, 300, 300}}},
        // One row of two: red 300, green 200. Up and down are the row itself.
        {2, 1, {300, 200}, {{300, (200 + 200 + 300 + 300) / 4, (200 * 4) / 4}, {300, 200, 200}}},
        // One column of two: red 300 above green 200.
        {1, 2, {300, 200}, {{300, (300 + 300 + 200 + 200) / 4, 200}, {300, 200, 200}}},
    };
    for (const Case& c : cases) {
        const Interpolated run = demosaic(c.frame, c.D, c.R, 0, 0);
        ASSERT_EQ(run.rgb.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i)
            expectPixel(run.rgb[i], c.expected[i].red, c.expected[i].green, c.expected[i].blue,
                        "tiny");
    }
}

TEST(ColourDemosaic, EmptyImageClearsHistogramsAndTouchesNothing)
{
    std::vector<int32_t> h[3];
    for (auto& v : h)
        v.assign(16, 7);
    ColourGeometry g;
    g.nWidth = 0;
    g.nHeight = 5;
    g.nHistogramSize = 16;
    const ColourMeans m =
        demosaicFrame(g, CameraRegion{}, nullptr, nullptr, {h[0].data(), h[1].data(), h[2].data()});
    EXPECT_EQ(m.nMeanRed, 0);
    for (auto& v : h)
        for (int32_t c : v)
            EXPECT_EQ(c, 0);
}

// The kernel agrees with the three-row window model for every size from 1 x 1, every origin
// parity, both row arrangements and a level count that limits some values.
TEST(ColourDemosaic, AgreesWithWindowModel)
{
    std::mt19937 rng(7);
    for (int D = 1; D <= 6; ++D)
        for (int R = 1; R <= 6; ++R)
            for (int parity = 0; parity < 4; ++parity)
                for (int L : {4096, 300}) {
                    std::vector<uint16_t> frame(size_t(D) * R);
                    for (auto& v : frame)
                        v = uint16_t(rng() % 4096);
                    const int so = 2 * int(rng() % 5) + (parity & 1);
                    const int po = 2 * int(rng() % 5) + (parity >> 1);
                    const int orientation = int(rng() % 8);
                    const Interpolated run = demosaic(frame, D, R, so, po, L, orientation);
                    const colour_ref::Demosaiced ref = colour_ref::demosaic(frame, D, R, so, po, L);
                    for (size_t i = 0; i < frame.size(); ++i) {
                        ASSERT_EQ(run.rgb[i].red, ref.rgb[i].red) << D << "x" << R << " " << i;
                        ASSERT_EQ(run.rgb[i].green, ref.rgb[i].green) << D << "x" << R << " " << i;
                        ASSERT_EQ(run.rgb[i].blue, ref.rgb[i].blue) << D << "x" << R << " " << i;
                    }
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(run.hist[c], ref.hist[c]);
                    EXPECT_EQ(run.means.nMeanRed, ref.mean[0]);
                    EXPECT_EQ(run.means.nMeanGreen, ref.mean[1]);
                    EXPECT_EQ(run.means.nMeanBlue, ref.mean[2]);
                }
}

// Rows long enough for the eight-pixel blocks, counts over the whole 16-bit range (pair sums
// beyond 16 bits) and blocks holding a value of L or more, on every vector path.
TEST(ColourDemosaic, EveryVectorPathAgreesWithWindowModel)
{
    std::mt19937 rng(11);
    for (int D : {9, 10, 17, 40, 101})
        for (int R : {1, 2, 5})
            for (int parity = 0; parity < 4; ++parity)
                for (int L : {4096, 300, 65536}) {
                    std::vector<uint16_t> frame(size_t(D) * R);
                    for (auto& v : frame)
                        v = uint16_t(L == 65536 ? rng() : rng() % 64 == 0 ? L + rng() % 50
                                                                          : rng() % uint32_t(L));
                    const colour_ref::Demosaiced ref =
                        colour_ref::demosaic(frame, D, R, parity & 1, parity >> 1, L);
                    for (display::VectorPath path : vectorPathsOfThisProcessor()) {
                        const VectorPathLimit limit(path);
                        const Interpolated run = demosaic(frame, D, R, parity & 1, parity >> 1, L);
                        for (size_t i = 0; i < frame.size(); ++i) {
                            ASSERT_EQ(run.rgb[i].red, ref.rgb[i].red)
                                << D << "x" << R << " " << i << " " << vectorPathName(path);
                            ASSERT_EQ(run.rgb[i].green, ref.rgb[i].green)
                                << D << "x" << R << " " << i << " " << vectorPathName(path);
                            ASSERT_EQ(run.rgb[i].blue, ref.rgb[i].blue)
                                << D << "x" << R << " " << i << " " << vectorPathName(path);
                        }
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(run.hist[c], ref.hist[c]) << vectorPathName(path);
                        EXPECT_EQ(run.means.nMeanRed, ref.mean[0]);
                        EXPECT_EQ(run.means.nMeanGreen, ref.mean[1]);
                        EXPECT_EQ(run.means.nMeanBlue, ref.mean[2]);
                    }
                }
}

// Camera rows of odd lengths and odd row counts (a region the user set, or an odd chip binned),
// at every origin parity: every vector path gives the plain path's colour buffer, histograms and
// means.
constexpr std::pair<int, int> kOddFrames[] = {
    {1391, 1037}, {1391, 1038}, {1001, 999}, {4095, 4097}};

class ColourDemosaicOfAnOddFrame : public ::testing::TestWithParam<int> {};

TEST_P(ColourDemosaicOfAnOddFrame, EveryVectorPathGivesThePlainPathsBuffer)
{
    const auto [D, R] = kOddFrames[GetParam()];
    std::mt19937 rng(uint32_t(13 + GetParam()));
    std::vector<uint16_t> frame(size_t(D) * size_t(R));
    for (auto& v : frame)
        v = uint16_t(rng() % 64 == 0 ? 4096 + rng() % 50 : rng() % 4096);
    // At the largest frame, where each pass takes a second under the sanitizers, the parity of a
    // blue first pixel only.
    const bool large = int64_t(D) * R > (int64_t(1) << 22);
    for (int parity : large ? std::vector<int>{3} : std::vector<int>{0, 1, 2, 3}) {
        const int so = parity & 1, po = parity >> 1;
        Interpolated plain;
        {
            const VectorPathLimit limit(display::VectorPath::Scalar);
            plain = demosaic(frame, D, R, so, po);
        }
        for (display::VectorPath path : vectorPathsOfThisProcessor()) {
            if (path == display::VectorPath::Scalar)
                continue;
            const VectorPathLimit limit(path);
            const Interpolated run = demosaic(frame, D, R, so, po);
            const auto where = [&] {
                return ::testing::Message() << D << "x" << R << " parity " << parity << " "
                                            << vectorPathName(path);
            };
            const auto differs =
                std::mismatch(run.rgb.begin(), run.rgb.end(), plain.rgb.begin(),
                              [](const Rgb48Pixel& a, const Rgb48Pixel& b) {
                                  return a.red == b.red && a.green == b.green && a.blue == b.blue;
                              })
                    .first;
            ASSERT_TRUE(differs == run.rgb.end())
                << where() << ": pixel " << (differs - run.rgb.begin()) << " differs";
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(run.hist[c], plain.hist[c]) << where();
            EXPECT_EQ(run.means.nMeanRed, plain.means.nMeanRed) << where();
            EXPECT_EQ(run.means.nMeanGreen, plain.means.nMeanGreen) << where();
            EXPECT_EQ(run.means.nMeanBlue, plain.means.nMeanBlue) << where();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ColourDemosaicOfAnOddFrame,
                         ::testing::Range(0, int(std::size(kOddFrames))));

TEST(ColourHistograms, CountsBelowLAndAveragesEverything)
{
    const int L = 256;
    const std::vector<Rgb48Pixel> rgb = {{10, 20, 300}, {10, 255, 1000}, {0, 256, 30}};
    std::vector<int32_t> h[3];
    for (auto& v : h)
        v.assign(L, -1);
    ColourGeometry g;
    g.nWidth = 3;
    g.nHeight = 1;
    g.nHistogramSize = L;
    const ColourMeans m =
        computeColourHistograms(g, rgb.data(), {h[0].data(), h[1].data(), h[2].data()});
    EXPECT_EQ(h[0][10], 2);
    EXPECT_EQ(h[0][0], 1);
    EXPECT_EQ(h[1][20], 1);
    EXPECT_EQ(h[1][255], 1);
    EXPECT_EQ(h[2][30], 1);
    int32_t blueCounted = 0;
    for (int32_t c : h[2])
        blueCounted += c;
    EXPECT_EQ(blueCounted, 1);             // 300 and 1000 lie beyond the histogram
    EXPECT_EQ(m.nMeanRed, 20 / 3);         // 6, truncated
    EXPECT_EQ(m.nMeanGreen, (20 + 255 + 256) / 3);
    EXPECT_EQ(m.nMeanBlue, (300 + 1000 + 30) / 3);
}
