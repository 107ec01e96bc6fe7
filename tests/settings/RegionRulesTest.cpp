/*
 * Checks the region rules against fixed chip sizes. It covers the preset regions a chip's width
 * and height give, a 12-pixel fringe trimmed from and restored to each side, the chip-name test
 * for fixed serial binning, and the check of a region and its binning against the chip. That check
 * reports the faulty field together with the range it allows. Table cases run under SCOPED_TRACE,
 * so a failure names its chip size, preset or region.
 */
#include "settings/RegionRules.h"

#include <gtest/gtest.h>

using region::Rect;

TEST(RegionPresets, EveryPresetOnAnEvenAndAnOddChip)
{
    struct Case {
        unsigned w, h;
        int preset;
        Rect expected;
    };
    // Odd, off-centre numbers, so the Roi preset can be seen to come back unchanged, even on a
    // chip of 0 by 0.
    const Rect roi{7, 9, 33, 44};
    // On 1025 by 771 the halves are 512 and 385. The right quadrant starts at 513 and the bottom
    // one at 386, so column 512 and row 385 fall in no quadrant. Central starts at half a half:
    // 512/2 = 256 and 385/2 = 192.
    const Case cases[] = {
        // 1024 by 1024
        {1024, 1024, region::PresetCentral, {256, 256, 512, 512}},
        {1024, 1024, region::PresetTopLeft, {0, 0, 512, 512}},
        {1024, 1024, region::PresetTopRight, {512, 0, 512, 512}},
        {1024, 1024, region::PresetBottomLeft, {0, 512, 512, 512}},
        {1024, 1024, region::PresetBottomRight, {512, 512, 512, 512}},
        {1024, 1024, region::PresetRoi, roi},
        {1024, 1024, region::PresetFullCcd, {0, 0, 1024, 1024}},
        // 1025 by 771: halves drop the remainder, the right and bottom quadrants start past it
        {1025, 771, region::PresetCentral, {256, 192, 512, 385}},
        {1025, 771, region::PresetTopLeft, {0, 0, 512, 385}},
        {1025, 771, region::PresetTopRight, {513, 0, 512, 385}},
        {1025, 771, region::PresetBottomLeft, {0, 386, 512, 385}},
        {1025, 771, region::PresetBottomRight, {513, 386, 512, 385}},
        {1025, 771, region::PresetRoi, roi},
        {1025, 771, region::PresetFullCcd, {0, 0, 1025, 771}},
        // no camera: every preset but the region of interest is empty
        {0, 0, region::PresetCentral, {0, 0, 0, 0}},
        {0, 0, region::PresetBottomRight, {0, 0, 0, 0}},
        {0, 0, region::PresetRoi, roi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " preset " << c.preset);
        // presetRegion takes the preset first, then the chip width and height, then the region of
        // interest it returns for PresetRoi.
        const Rect r = region::presetRegion(c.preset, c.w, c.h, roi);
        EXPECT_EQ(r.originX, c.expected.originX);
        EXPECT_EQ(r.originY, c.expected.originY);
        EXPECT_EQ(r.sizeX, c.expected.sizeX);
        EXPECT_EQ(r.sizeY, c.expected.sizeY);
    }
}

TEST(RegionFringe, TwelvePixelsOffEachSideOfASizeAbove24)
{
    // 256 + 12 = 268 and 512 - 2 * 12 = 488.
    EXPECT_EQ(region::trimFringe({256, 256, 512, 512}), (Rect{268, 268, 488, 488}));
    EXPECT_EQ(region::trimFringe({0, 0, 1024, 1024}), (Rect{12, 12, 1000, 1000}));
    // Each axis is judged alone: a size of 25 trims to 1 and moves its origin 12 (5 to 17), while
    // a size of 24 on the other axis stays.
    EXPECT_EQ(region::trimFringe({5, 6, 24, 24}), (Rect{5, 6, 24, 24})) << "24 is left alone";
    EXPECT_EQ(region::trimFringe({5, 6, 25, 24}), (Rect{17, 6, 1, 24}));
    EXPECT_EQ(region::trimFringe({5, 6, 10, 25}), (Rect{5, 18, 10, 1}));
}

TEST(RegionFringe, AShownRegionIsNeverTrimmedTwice)
{
    // Whatever is shown trimmed comes back the same from its untrimmed form.
    for (int size : {-5, 0, 1, 2, 23, 24, 25, 100, 1000})
        for (int origin : {0, 3, 40}) {
            // The height is one more than the width, so the two axes cross the 24 limit at
            // different sizes.
            const Rect shown{origin, origin + 1, size, size + 1};
            EXPECT_EQ(region::trimFringe(region::untrimFringe(shown)), shown) << size << " " << origin;
        }
    // Untrimming adds the fringe back: 268 - 12 = 256 and 488 + 24 = 512.
    EXPECT_EQ(region::untrimFringe({268, 268, 488, 488}), (Rect{256, 256, 512, 512}));
}

TEST(RegionChip, Chip253HasNoSerialBinning)
{
    // The expectations take the digits 253 only when they stand together anywhere in the name; a
    // space between them breaks the match.
    EXPECT_TRUE(region::chipHasFixedSerialBinning("QVT-2530"));
    EXPECT_TRUE(region::chipHasFixedSerialBinning("X253"));
    EXPECT_FALSE(region::chipHasFixedSerialBinning("QVT-25 3"));
    EXPECT_FALSE(region::chipHasFixedSerialBinning(""));
}

TEST(RegionCheck, BinningAndRegionMustLieOnTheChip)
{
    using F = region::Field;
    struct Case {
        Rect r;
        long long binX, binY;
        std::optional<F> field;
        long long min, max;
    };
    // The chip is 1025 by 771. Binning may run from 1 up to the chip's size on that axis and is
    // not weighed against the region's size. An origin runs up to the size minus 1. A size may
    // reach the chip's size minus the origin, as in 1025 - 1000 = 25. The case with the huge
    // origin reports OriginX rather than SizeX. With origin 1 and a huge size, the maximum stays
    // 1024, with no wrap from adding the two.
    const Case cases[] = {
        {{0, 0, 1025, 771}, 1, 1, std::nullopt, 0, 0},
        {{1024, 770, 1, 1}, 4, 4, std::nullopt, 0, 0},
        {{0, 0, 1025, 771}, 1025, 771, std::nullopt, 0, 0},
        {{0, 0, 10, 10}, 0, 1, F::BinX, 1, 1025},
        {{0, 0, 10, 10}, 1026, 1, F::BinX, 1, 1025},
        {{0, 0, 10, 10}, 1, 0, F::BinY, 1, 771},
        {{0, 0, 10, 10}, 1, 772, F::BinY, 1, 771},
        {{-1, 0, 10, 10}, 1, 1, F::OriginX, 0, 1024},
        {{1025, 0, 10, 10}, 1, 1, F::OriginX, 0, 1024},
        {{1000, 0, 26, 10}, 1, 1, F::SizeX, 1, 25},
        {{0, 0, 0, 10}, 1, 1, F::SizeX, 1, 1025},
        {{0, -3, 10, 10}, 1, 1, F::OriginY, 0, 770},
        {{0, 700, 10, 72}, 1, 1, F::SizeY, 1, 71},
        {{0, 0, 10, -1}, 1, 1, F::SizeY, 1, 771},
        {{0x7fffffff, 0, 0x7fffffff, 10}, 1, 1, F::OriginX, 0, 1024},
        {{1, 0, 0x7fffffff, 10}, 1, 1, F::SizeX, 1, 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.originX << "," << c.r.originY << " " << c.r.sizeX
                                        << "x" << c.r.sizeY << " bin " << c.binX << "x" << c.binY);
        const auto fault = region::checkRegion(c.r, c.binX, c.binY, 1025, 771);
        // ASSERT rather than EXPECT, so that fault and field are never dereferenced empty below.
        ASSERT_EQ(fault.has_value(), c.field.has_value());
        if (!fault)
            continue;
        EXPECT_EQ(fault->field, *c.field);
        EXPECT_EQ(fault->min, c.min);
        EXPECT_EQ(fault->max, c.max);
    }
}
