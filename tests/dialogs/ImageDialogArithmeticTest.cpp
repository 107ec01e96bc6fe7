// The arithmetic behind the image dialogs: balance ratios and slider positions, the levels of
// Display Scaling, and the plane checks and merge of RGB Merge.
#include "app/ExperimentRecord.h"
#include "dialogs/BalanceRatios.h"
#include "dialogs/RgbPlanes.h"
#include "dialogs/ScalingLevels.h"
#include "display/ScreenPicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using balance::positionsFromRatios;
using balance::ratiosFromPositions;

TEST(BalanceRatios, PositionsAndRatiosOfTheProfileDefaults)
{
    // The ratios as the profile gives them (thousandths).
    const double rg = 830 * 0.001, bg = 427 * 0.001;
    const balance::SliderPositions p = positionsFromRatios(rg, bg);
    EXPECT_EQ(p.red, 415);
    EXPECT_EQ(p.green, 500);
    EXPECT_EQ(p.blue, 213);

    // Only green moved to 400.
    const balance::Ratios r = ratiosFromPositions(415, 400, 213);
    EXPECT_DOUBLE_EQ(r.redGreen, 1.0375);
    EXPECT_DOUBLE_EQ(r.blueGreen, 0.5325);
    // This is an exact comparison, so blueRed must be worked out as this same division.
    EXPECT_EQ(r.blueRed, 213.0 / 415.0);
}

TEST(BalanceRatios, PositionsAreTruncatedAndKeptOnTheSlider)
{
    struct Case {
        double ratio;
        int position;
    } cases[] = {
        {0.0, 0},        {0.001, 0},     {0.0039, 1},   {0.9999, 499},  {2.0, 1000},
        {2.5, 1000},     {-0.4, 0},      {1e300, 1000},
        {std::numeric_limits<double>::infinity(), 1000},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        const balance::SliderPositions p = positionsFromRatios(c.ratio, c.ratio);
        EXPECT_EQ(p.red, c.position) << c.ratio;
        EXPECT_EQ(p.blue, c.position) << c.ratio;
        EXPECT_EQ(p.green, 500);
    }
}

TEST(BalanceRatios, APositionOfZeroCountsAsOneWhereItDivides)
{
    struct Case {
        int r, g, b;
        double rg, bg, br;
    } cases[] = {
        {0, 0, 0, 0.0, 0.0, 0.0},
        {300, 0, 200, 300.0, 200.0, 200.0 / 300.0},
        {0, 500, 250, 0.0, 0.5, 250.0},
        {1000, 1, 1000, 1000.0, 1000.0, 1.0},
    };
    for (const Case& c : cases) {
        const balance::Ratios r = ratiosFromPositions(c.r, c.g, c.b);
        // No combination of positions may yield an infinity or NaN.
        EXPECT_TRUE(std::isfinite(r.redGreen) && std::isfinite(r.blueGreen) &&
                    std::isfinite(r.blueRed));
        EXPECT_DOUBLE_EQ(r.redGreen, c.rg) << c.r << " " << c.g << " " << c.b;
        EXPECT_DOUBLE_EQ(r.blueGreen, c.bg) << c.r << " " << c.g << " " << c.b;
        EXPECT_DOUBLE_EQ(r.blueRed, c.br) << c.r << " " << c.g << " " << c.b;
    }
}

TEST(ScalingLevels, RegionCountsAreCutTo16Bits)
{
    EXPECT_EQ(scaling::level16(0), 0);
    // Values up to 65535 pass through unchanged.
    EXPECT_EQ(scaling::level16(4095), 4095);
    EXPECT_EQ(scaling::level16(65535), 65535);
    EXPECT_EQ(scaling::level16(65536), 0);   // the minimum of an empty region
}

TEST(ScalingLevels, RegionLevelsFillOnlyTheEightLevelFields)
{
    DisplaySettings in{};
    in.brightness = 40;
    in.contrast = 60;
    in.saturation = 45;
    in.tint = -20;
    in.channelMask = 5;
    // The mono and per-channel minimums and maximums of a region become its black and white
    // levels.
    RegionStats s;
    s.monoMin = 120;
    s.monoMax = 3900;
    s.redMin = 11;
    s.redMax = 2100;
    s.greenMin = 22;
    s.greenMax = 2200;
    s.blueMin = 33;
    s.blueMax = 2300;
    // Only black, white, monoBlack and monoWhite come from the statistics. Brightness, contrast,
    // saturation, tint and channel mask are kept from the input.
    const DisplaySettings out = scaling::withRegionLevels(in, s);
    EXPECT_EQ(out.black[0], 11);
    EXPECT_EQ(out.black[1], 22);
    EXPECT_EQ(out.black[2], 33);
    EXPECT_EQ(out.white[0], 2100);
    EXPECT_EQ(out.white[1], 2200);
    EXPECT_EQ(out.white[2], 2300);
    EXPECT_EQ(out.monoBlack, 120);
    EXPECT_EQ(out.monoWhite, 3900);
    EXPECT_EQ(out.brightness, 40);
    EXPECT_EQ(out.contrast, 60);
    EXPECT_EQ(out.saturation, 45);
    EXPECT_EQ(out.tint, -20);
    EXPECT_EQ(out.channelMask, 5);

    // An empty region: every level 0.
    const DisplaySettings empty = scaling::withRegionLevels(in, RegionStats{});
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(empty.black[c], 0);
        EXPECT_EQ(empty.white[c], 0);
    }
    EXPECT_EQ(empty.monoBlack, 0);
    EXPECT_EQ(empty.monoWhite, 0);

    // Typed levels set only monoBlack and monoWhite. The per-channel levels and all other fields
    // stay as they were.
    const DisplaySettings typed = scaling::withTypedLevels(in, 200, 1200);
    EXPECT_EQ(typed.monoBlack, 200);
    EXPECT_EQ(typed.monoWhite, 1200);
    EXPECT_EQ(std::memcmp(typed.black, in.black, sizeof in.black), 0);
    EXPECT_EQ(typed.tint, -20);
}

TEST(ScalingLevels, OkFixesTheMonoLevelsOfOneHalfOnly)
{
    // The record is value-initialised, so every field the loop does not set starts at 0.
    ExperimentRecord e{};
    for (int h = 0; h < 2; ++h) {
        e.display[h].monoBlack = 7;
        e.display[h].monoWhite = 8;
        e.display[h].white[0] = 999;
        e.autoWhiteBalance[h] = e.autoBlackBalance[h] = 1;
    }
    DisplaySettings block{};
    block.monoBlack = 300;
    block.monoWhite = 2500;
    block.white[0] = 1;
    // Only the block's mono levels are stored. Its white[0] of 1 is not copied, which is why the
    // record keeps 999.
    scaling::storeFixedLevels(e, SettingsFocus, block);
    // Focus is the second of each pair.
    EXPECT_EQ(e.display[1].monoBlack, 300);
    EXPECT_EQ(e.display[1].monoWhite, 2500);
    EXPECT_EQ(e.display[1].white[0], 999);
    // Storing the levels also sets both fixed flags and turns off auto white and auto black
    // balance for that half.
    EXPECT_EQ(e.fixedDisplayMin[1], 1);
    EXPECT_EQ(e.fixedDisplayMax[1], 1);
    EXPECT_EQ(e.autoWhiteBalance[1], 0);
    EXPECT_EQ(e.autoBlackBalance[1], 0);
    // The Acquire half is untouched.
    EXPECT_EQ(e.display[0].monoBlack, 7);
    EXPECT_EQ(e.display[0].monoWhite, 8);
    EXPECT_EQ(e.fixedDisplayMin[0], 0);
    EXPECT_EQ(e.autoWhiteBalance[0], 1);
}

TEST(RgbPlanes, SizeChecks)
{
    using rgbmerge::PlaneCheck;
    using rgbmerge::PlaneSize;
    using P = std::optional<PlaneSize>;
    struct Case {
        P r, g, b;
        PlaneCheck check;
        int32_t width, height;
    } cases[] = {
        {{}, {}, {}, PlaneCheck::NoneChosen, 0, 0},
        {PlaneSize{640, 480}, {}, {}, PlaneCheck::Ok, 640, 480},
        {{}, {}, PlaneSize{32, 16}, PlaneCheck::Ok, 32, 16},
        {PlaneSize{96, 64}, PlaneSize{96, 64}, PlaneSize{96, 64}, PlaneCheck::Ok, 96, 64},
        {PlaneSize{96, 64}, {}, PlaneSize{96, 64}, PlaneCheck::Ok, 96, 64},
        {PlaneSize{512, 512}, PlaneSize{1024, 1024}, {}, PlaneCheck::DifferentSizes, 0, 0},
        {PlaneSize{96, 64}, PlaneSize{96, 64}, PlaneSize{96, 63}, PlaneCheck::DifferentSizes, 0, 0},
        {{}, PlaneSize{95, 64}, PlaneSize{96, 64}, PlaneCheck::DifferentSizes, 0, 0},
    };
    for (const Case& c : cases) {
        const rgbmerge::PlaneCheckResult r = rgbmerge::checkPlanes({c.r, c.g, c.b});
        EXPECT_EQ(r.check, c.check);
        // The size is only checked when the planes pass, since the other results carry no size.
        if (c.check == PlaneCheck::Ok) {
            EXPECT_EQ(r.size.width, c.width);
            EXPECT_EQ(r.size.height, c.height);
        }
    }
}

TEST(RgbPlanes, MergeTakesEachPlanePixelByPixel)
{
    const std::vector<uint16_t> red = {0, 1, 4095, 65535}, blue = {10, 20, 30, 40};
    // Starting the output at 7 shows that every pixel of every channel is overwritten.
    std::vector<Rgb48Pixel> out(4, Rgb48Pixel{7, 7, 7});
    for (int code : {0, 5}) {
        // A default Plane means no plane was chosen, and its channel comes out 0. The arguments
        // after the planes are the merged image's code, the width 2 and the height 2.
        rgbmerge::mergePlanes({rgbmerge::Plane{red.data(), code}, rgbmerge::Plane{},
                               rgbmerge::Plane{blue.data(), code}},
                              code, 2, 2, out.data());
        for (size_t i = 0; i < out.size(); ++i) {
            EXPECT_EQ(out[i].red, red[i]) << code;
            EXPECT_EQ(out[i].green, 0) << code;
            // When each plane's code equals the merged code, the values are copied without change.
            EXPECT_EQ(out[i].blue, blue[i]) << code;
        }
    }
}

// Whatever code each plane is shown with and the merged image is held for, the merged image
// shows each plane's picture in its channel.
TEST(RgbPlanes, MergeShowsEachPlaneAsItIsShown)
{
    struct Size {
        int32_t W, H;
    };
    // The sizes include non-square images, a single column and a single row.
    for (const Size size : {Size{3, 2}, Size{2, 3}, Size{1, 4}, Size{4, 1}, Size{3, 3}}) {
        const size_t n = size_t(size.W) * size_t(size.H);
        std::vector<uint16_t> red(n), green(n), blue(n);
        for (size_t i = 0; i < n; ++i) {
            // Each plane gets distinct, strictly ordered values so that any misplaced pixel
            // changes the picture. Blue sits near the top of the 16-bit range.
            red[i] = uint16_t(100 + i);
            green[i] = uint16_t(200 + 3 * i);
            blue[i] = uint16_t(60000 - 7 * i);
        }
        for (int merged = 0; merged < 8; ++merged) {
            for (int plane = 0; plane < 8; ++plane) {
                SCOPED_TRACE(std::to_string(size.W) + "x" + std::to_string(size.H) + " plane " +
                             std::to_string(plane) + " merged " + std::to_string(merged));
                // Red and blue shown with the plane's code, green with the merged image's.
                std::vector<Rgb48Pixel> out(n, Rgb48Pixel{1, 1, 1});
                rgbmerge::mergePlanes({rgbmerge::Plane{red.data(), plane},
                                       rgbmerge::Plane{green.data(), merged},
                                       rgbmerge::Plane{blue.data(), plane}},
                                      merged, size.W, size.H, out.data());
                std::vector<uint16_t> r(n), g(n), b(n);
                for (size_t i = 0; i < n; ++i) {
                    r[i] = out[i].red;
                    g[i] = out[i].green;
                    b[i] = out[i].blue;
                }
                // Red and blue are compared as screen pictures, not as raw values, since they may
                // be converted from the plane's code to the merged one.
                EXPECT_EQ(qvtest::screenPicture(r.data(), merged, size.W, size.H),
                          qvtest::screenPicture(red.data(), plane, size.W, size.H));
                // Green already has the merged code, so it must come through unchanged.
                EXPECT_EQ(g, green);
                EXPECT_EQ(qvtest::screenPicture(b.data(), merged, size.W, size.H),
                          qvtest::screenPicture(blue.data(), plane, size.W, size.H));
            }
        }
    }
}
