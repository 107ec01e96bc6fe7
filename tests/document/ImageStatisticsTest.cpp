/*
 * Checks the frame statistics functions: the histogram level count, `computeHistogram` with its
 * clip count and choice of counting ways, the mapping of a region into a frame, and per-region
 * minima and maxima. `plainMeasurement` is a pixel-by-pixel reference measurement, and the
 * randomized and large-frame tests require `computeHistogram` to match it exactly, histogram
 * included. Several tests prefill the histogram with junk and run measurements one after another,
 * so that counts not cleared, or left behind by an earlier call, make the comparison fail.
 */
#include "document/ImageStatistics.h"

#include <gtest/gtest.h>

#include <functional>

#include <random>
#include <vector>

namespace {

// A frame filled by runs of (count, value), in order.
std::vector<uint16_t> frameOf(std::initializer_list<std::pair<int, uint16_t>> runs)
{
    std::vector<uint16_t> frame;
    // Runs are appended in the order given, so {{2, 7}, {1, 9}} yields 7, 7, 9.
    for (auto [count, value] : runs)
        frame.insert(frame.end(), size_t(count), value);
    return frame;
}

// The measurement written out step by step, pixel by pixel, as the document describes it.
FrameStatistics plainMeasurement(const std::vector<uint16_t>& frame, int32_t width,
                                 int32_t height, std::vector<int32_t>& histogram,
                                 const HistogramParams& params)
{
    const int32_t n = width * height;
    // The clip count is 2 % of the pixels when scaling 5 % to 95 %, otherwise the bad-pixel count;
    // for 2000 pixels with scaling, c = 4000 / 100 = 40.
    const int32_t c = params.scaling5to95 ? (2 * n) / 100 : params.badPixelCount;
    const int32_t levels = int32_t(histogram.size());
    // The caller's histogram may hold anything, so it is cleared before counting.
    std::fill(histogram.begin(), histogram.end(), 0);
    double sum = 0;
    for (int32_t i = 0; i < n; ++i) {
        const uint16_t v = frame[size_t(i)];
        // Values at or above the histogram size are skipped here but still added to the sum, so
        // they raise the mean only.
        if (v < levels)
            ++histogram[v];
        sum += v;
    }
    FrameStatistics s;
    // The mean truncates: 15226000 / 10000 gives 1522.
    s.mean = int32_t(sum / n);
    s.highLevel = 0;
    s.peak = 0;
    // If the upward walk never reaches c, the low level stays at the top level, as in a frame that
    // is all 4095.
    s.lowLevel = levels - 1;
    int32_t t = 0;
    // The walk stops above level 0, so pixels at 0 never set the peak or the high level; both stay
    // 0.
    for (int32_t level = levels - 1; level > 0; --level) {
        if (histogram[level] == 0)
            continue;
        t += histogram[level];
        // Walking downward, the first level where the running total reaches the bad-pixel count is
        // the highest such level, and `s.peak < level` keeps later, lower levels from replacing
        // it. The test comes before the break, so one level can set both the peak and the high
        // level.
        if (t >= params.badPixelCount && s.peak < level)
            s.peak = level;
        // Example: 30 pixels at 4000 and 20 at 3000 with c = 40 give a total of 50 at 3000, so the
        // high level is 3000. The total never reached 100, so the peak stays 0.
        if (t >= c) {
            s.highLevel = level;
            break;
        }
    }
    t = 0;
    // The upward walk stops below the top level, mirroring the downward walk that skips level 0.
    for (int32_t level = 0; level < levels - 1; ++level) {
        if (histogram[level] == 0)
            continue;
        t += histogram[level];
        if (t >= c) {
            s.lowLevel = level;
            break;
        }
    }
    // Saturation needs strictly more than a tenth, with integer division: 1000000 pixels need at
    // least 100001 at the top level.
    s.saturated = histogram[levels - 1] > n / 10;
    return s;
}

// Fields are compared one by one, so a failure names the field that differs.
void expectSame(const FrameStatistics& a, const FrameStatistics& b)
{
    EXPECT_EQ(a.mean, b.mean);
    EXPECT_EQ(a.highLevel, b.highLevel);
    EXPECT_EQ(a.lowLevel, b.lowLevel);
    EXPECT_EQ(a.peak, b.peak);
    EXPECT_EQ(a.saturated, b.saturated);
}

}  // namespace

TEST(HistogramLevels, AtLeast12BitAtMost16Bit)
{
    struct Case { int32_t camera; int32_t levels; };
    // The level count is clamped to [4096, 65536]: 256, 0 and -1 give 4096, and 1 << 20 gives
    // 65536.
    for (const Case& c : {Case{65536, 65536}, Case{4096, 4096}, Case{16384, 16384},
                          Case{256, 4096}, Case{0, 4096}, Case{-1, 4096}, Case{1 << 20, 65536}})
        EXPECT_EQ(histogramLevels(c.camera), c.levels) << c.camera;
}

struct KnownFrame {
    const char* name;
    std::vector<uint16_t> frame;
    int32_t levels;
    HistogramParams params;
    // In field order: mean, high level, low level, peak, saturated.
    FrameStatistics expected;
};

TEST(ComputeHistogram, FramesOfKnownContent)
{
    // Trace for "hot pixels": with c = 100, level 3000 reaches 100 at once, setting the peak and
    // the high level. Level 100 alone holds 1000 pixels, so it is the low level. The mean is
    // 2200000 / 2000 = 1100.
    const std::vector<KnownFrame> cases = {
        {"uniform", frameOf({{2000, 500}}), 4096, {100, false}, {500, 500, 500, 500, false}},
        {"hot pixels set the peak and the high level",
         frameOf({{1000, 100}, {900, 2000}, {100, 3000}}), 4096, {100, false},
         {1100, 3000, 100, 3000, false}},
        {"fewer hot pixels than the bad-pixel count",
         frameOf({{1000, 100}, {950, 2000}, {50, 3000}}), 4096, {100, false},
         {1075, 2000, 100, 2000, false}},
        // 5 % to 95 %: clip count 40 of 2000 pixels, bad-pixel count 100.
        {"clip count reached first: the peak stays 0",
         frameOf({{1950, 1000}, {20, 3000}, {30, 4000}}), 4096, {100, true},
         {1065, 3000, 1000, 0, false}},
        {"clip count and bad-pixel count reached at the same level",
         frameOf({{1890, 1000}, {80, 3000}, {30, 4000}}), 4096, {100, true},
         {1125, 3000, 1000, 3000, false}},
        // 5 % to 95 % of 10000 pixels: clip 200; the peak lies above the high level.
        {"peak above the high level",
         frameOf({{100, 10}, {9750, 1500}, {150, 4000}}), 4096, {100, true},
         {1522, 1500, 1500, 4000, false}},
        {"level 0 is not visited downward", frameOf({{2000, 0}}), 4096, {100, false},
         {0, 0, 0, 0, false}},
        {"the top level is not visited upward", frameOf({{2000, 4095}}), 4096, {100, false},
         {4095, 4095, 4095, 4095, true}},
        {"counts above the histogram count in the mean only",
         frameOf({{1000, 1000}, {1000, 9000}}), 4096, {100, false},
         {5000, 1000, 1000, 1000, false}},
        {"16-bit levels", frameOf({{1900, 30000}, {100, 65535}}), 65536, {100, false},
         {31776, 65535, 30000, 65535, false}},
    };
    for (const KnownFrame& c : cases) {
        SCOPED_TRACE(c.name);
        // The histogram is prefilled with -7, so every bin must be overwritten by the measurement.
        std::vector<int32_t> histogram(size_t(c.levels), -7);
        const FrameStatistics s =
            computeHistogram(c.frame.data(), int32_t(c.frame.size()), 1, histogram, c.params);
        expectSame(s, c.expected);
        // The bins must add up to exactly the pixels below the histogram size.
        int64_t counted = 0;
        for (uint16_t v : c.frame)
            counted += v < c.levels;
        int64_t total = 0;
        for (int32_t h : histogram)
            total += h;
        EXPECT_EQ(total, counted);
    }
}

TEST(ComputeHistogram, SaturationNeedsMoreThanATenthInTheTopLevel)
{
    struct Case { int atTop; bool saturated; };
    // With 1000000 pixels the boundary is 100000: one more pixel at the top level tips the frame
    // into saturation.
    for (const Case& c : {Case{120000, true}, Case{100001, true}, Case{100000, false}}) {
        std::vector<uint16_t> frame = frameOf({{1000000 - c.atTop, 800}, {c.atTop, 4095}});
        std::vector<int32_t> histogram(4096);
        const FrameStatistics s = computeHistogram(frame.data(), 1000, 1000, histogram, {});
        EXPECT_EQ(s.saturated, c.saturated) << c.atTop;
        EXPECT_EQ(histogram[4095], c.atTop);
    }
}

TEST(ComputeHistogram, FrameWithoutPixelsGivesEmptyLevels)
{
    // A nonzero prefill shows that even an empty or negative-size frame clears the histogram.
    std::vector<int32_t> histogram(4096, 5);
    const uint16_t pixel = 17;
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{-3, 4}}) {
        const FrameStatistics s = computeHistogram(&pixel, w, h, histogram, {});
        // With no pixels the mean is 0, nothing is found downward, and the low level stays at
        // 4095, the top of 4096 levels.
        expectSame(s, FrameStatistics{0, 0, 4095, 0, false});
        for (int32_t count : histogram)
            ASSERT_EQ(count, 0);
    }
}

TEST(ComputeHistogram, SameResultsAsThePlainMeasurement)
{
    // The seed is fixed, so the same frames are drawn on every run.
    std::mt19937 random(12345);
    struct Case { int32_t width, height, levels; bool scaling; int32_t bad; uint16_t spread; };
    // A spread larger than the level count puts some values above the histogram, testing the
    // mean-only path.
    const Case cases[] = {
        {317, 211, 4096, false, 100, 5000},   // odd size, counts above the histogram
        {256, 256, 65536, false, 100, 65535},
        {640, 480, 4096, true, 100, 4096},
        {123, 7, 16384, true, 1, 20000},
        {1, 3, 4096, false, 0, 4096},
        {64, 48, 4096, false, 100, 65535},     // a small frame, most counts above the histogram
        {255, 257, 65536, true, 100, 65535},   // one pixel fewer than counts
        {1000, 1000, 65536, true, 100, 2000},  // narrow distribution of a large frame
        {1100, 1000, 65536, false, 100, 65535},  // more than a megapixel over 16 bits
        {1025, 1024, 65536, true, 100, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.levels);
        std::vector<uint16_t> frame(size_t(c.width) * size_t(c.height));
        std::uniform_int_distribution<int> value(0, c.spread);
        for (uint16_t& v : frame)
            v = uint16_t(value(random));
        const HistogramParams params{c.bad, c.scaling};
        // Each measurement gets its own zeroed histogram, and the two histograms are compared bin
        // by bin afterwards.
        std::vector<int32_t> fast(size_t(c.levels)), plain(size_t(c.levels));
        const FrameStatistics a = computeHistogram(frame.data(), c.width, c.height, fast, params);
        const FrameStatistics b = plainMeasurement(frame, c.width, c.height, plain, params);
        expectSame(a, b);
        EXPECT_EQ(fast, plain);
    }
}

// Frames of 65536 pixels and more at the ends of the 16-bit range, measured one after the other
// (and the whole sequence twice), so that counts one measurement leaves behind would show in the
// next.
TEST(ComputeHistogram, LargeFramesAtTheEndsOfTheRangeOneAfterAnother)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint16_t>> runs;  // pixels and their count
    };
    const Case cases[] = {
        {"all 0", {{65536, 0}}},
        {"all 65535", {{70000, 65535}}},
        {"0 and 65535", {{40000, 0}, {40000, 65535}}},
        {"one pixel at the top", {{65535, 0}, {1, 65535}}},
        {"one pixel at the bottom", {{1, 0}, {99999, 4095}}},
        {"on both sides of 4096", {{50000, 4095}, {50000, 4096}}},
        {"a line apart", {{60000, 15}, {60000, 16}, {60000, 65519}, {60000, 65520}}},
    };
    // The second pass repeats every frame with 5 %–95 % scaling, after all frames of the first
    // pass have already been measured.
    for (int pass = 0; pass < 2; ++pass)
        for (const int32_t levels : {4096, 65536})
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << c.name << ", " << levels << " levels");
                std::vector<uint16_t> frame;
                for (const auto& [pixels, count] : c.runs)
                    frame.insert(frame.end(), size_t(pixels), count);
                const HistogramParams params{100, pass == 1};
                // Prefilled with -1, so any bin the measurement leaves untouched differs from the
                // reference.
                std::vector<int32_t> fast(static_cast<size_t>(levels), -1);
                std::vector<int32_t> plain(static_cast<size_t>(levels));
                // Each frame is laid out as 4 rows; every run total here is a multiple of 4, which
                // the assertion checks.
                const int32_t w = int32_t(frame.size()) / 4;
                ASSERT_EQ(size_t(w) * 4, frame.size());
                const FrameStatistics a = computeHistogram(frame.data(), w, 4, fast, params);
                const FrameStatistics b = plainMeasurement(frame, w, 4, plain, params);
                expectSame(a, b);
                EXPECT_EQ(fast, plain);
            }
}

TEST(ComputeHistogram, ClipCount)
{
    // 2 % of 2000 is 40; without scaling the bad-pixel count is used. For 49 pixels, 98 / 100
    // truncates to 0.
    EXPECT_EQ(histogramClipCount(2000, {100, true}), 40);
    EXPECT_EQ(histogramClipCount(2000, {100, false}), 100);
    // 2 × 2^31 overflows 32 bits, so the expected 2^32 / 100 is only met if the product is
    // computed in 64 bits.
    EXPECT_EQ(histogramClipCount(49, {100, true}), 0);
    // 2 × n stays exact beyond 32 bits.
    EXPECT_EQ(histogramClipCount(int64_t(1) << 31, {100, true}), (int64_t(1) << 32) / 100);
}

TEST(RegionInFrame, OriginsAndSizesByBinning)
{
    struct Case {
        int32_t so, ss, sb, po, ps, pb, fso, fpo;
        PixelRect expected;
    };
    // From the cases, the first three values give x and width, the next three y and height, and
    // the last two are subtracted from the origins. Origins and sizes are divided by the binning
    // with truncation: 5 / 4 = 1 and 3 / 4 = 0.
    const Case cases[] = {
        {0, 1024, 1, 0, 512, 1, 0, 0, {0, 0, 1024, 512}},
        {256, 512, 2, 128, 256, 2, 0, 0, {128, 64, 256, 128}},
        {300, 100, 2, 200, 50, 1, 100, 100, {100, 100, 50, 50}},  // frame not at the chip origin
        {10, 20, 0, 10, 20, 0, 0, 0, {10, 10, 20, 20}},           // binning 0 counts as 1
        {5, 9, 4, 0, 3, 4, 0, 0, {1, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        // All four fields of the rectangle are checked against the case.
        const PixelRect r = regionInFrame(c.so, c.ss, c.sb, c.po, c.ps, c.pb, c.fso, c.fpo);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

class RegionMinMax : public ::testing::Test {
protected:
    // 6 × 4 frame: value 10 × row + column + 1; colour: red = value, green = 100 + value,
    // blue = 1000 − value.
    static constexpr int32_t kWidth = 6, kHeight = 4;
    std::vector<uint16_t> frame, rgb;
    void SetUp() override
    {
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // For example, row 1, column 2 holds 13; red is 13, green 113 and blue 987.
                const uint16_t v = uint16_t(10 * y + x + 1);
                frame.push_back(v);
                rgb.insert(rgb.end(), {v, uint16_t(100 + v), uint16_t(1000 - v)});
            }
    }
};

TEST_F(RegionMinMax, MonoAndColourInsideTheRegion)
{
    // Columns 1 to 3 of rows 1 to 2 span 12 to 24. Blue runs opposite, from 1000 − 24 = 976 to
    // 1000 − 12 = 988.
    const RegionStats s = computeRegionMinMax(frame.data(), rgb.data(), kWidth, kHeight,
                                              PixelRect{1, 1, 3, 2});
    EXPECT_EQ(s.monoMin, 12u);
    EXPECT_EQ(s.monoMax, 24u);
    EXPECT_EQ(s.redMin, 12u);
    EXPECT_EQ(s.redMax, 24u);
    EXPECT_EQ(s.greenMin, 112u);
    EXPECT_EQ(s.greenMax, 124u);
    EXPECT_EQ(s.blueMin, 976u);
    EXPECT_EQ(s.blueMax, 988u);
}

TEST_F(RegionMinMax, MonoOnlyLeavesTheChannelsUntouched)
{
    const RegionStats s =
        computeRegionMinMax(frame.data(), nullptr, kWidth, kHeight, PixelRect{0, 0, 6, 4});
    EXPECT_EQ(s.monoMin, 1u);
    EXPECT_EQ(s.monoMax, 36u);
    // With no colour buffer, the channel results keep their empty values, minimum 65536 and
    // maximum 0.
    EXPECT_EQ(s.redMin, 65536u);
    EXPECT_EQ(s.redMax, 0u);
}

TEST_F(RegionMinMax, StaysInsideTheFrame)
{
    struct Case { PixelRect region; uint32_t min, max; };
    // Regions are clipped to the 6 × 4 frame. {4, 2, 10, 10} keeps columns 4–5 of rows 2–3, giving
    // 25 to 36. A region left with no pixels reports 65536 and 0. In the last case x plus width
    // overflows 32 bits, and the region still counts as empty.
    const Case cases[] = {
        {{4, 2, 10, 10}, 25, 36},        // reaches past the right and bottom edges
        {{-3, -3, 5, 5}, 1, 12},         // starts before the frame
        {{6, 0, 2, 2}, 65536, 0},        // wholly to the right
        {{0, 4, 2, 2}, 65536, 0},        // wholly below
        {{2, 2, 0, 5}, 65536, 0},        // zero width
        {{2, 2, 5, 0}, 65536, 0},        // zero height
        {{INT32_MAX, 0, INT32_MAX, 1}, 65536, 0},
    };
    for (const Case& c : cases) {
        const RegionStats s =
            computeRegionMinMax(frame.data(), rgb.data(), kWidth, kHeight, c.region);
        EXPECT_EQ(s.monoMin, c.min) << c.region.x << "," << c.region.y;
        EXPECT_EQ(s.monoMax, c.max) << c.region.x << "," << c.region.y;
        EXPECT_EQ(s.redMin, c.min);
    }
}

// Frames of 65536 pixels and more counted each way, against the plain measurement: one value,
// two alternating, widely spread counts, a flat half beside a spread one, runs of one value
// ending anywhere in the groups of eight, the ends of the range,
// counts above the histogram, and pixel counts that leave a tail after the groups of eight. Each
// way runs after the others on the same thread, so that counts one leaves behind would show.
TEST(ComputeHistogram, EveryWayOfCountingGivesThePlainResults)
{
    struct Frame {
        const char* name;
        int32_t width, height;
        std::function<uint16_t(int64_t i, std::mt19937&)> value;
    };
    // Frame sizes are mostly not multiples of eight, so a tail is left after the groups of eight.
    const Frame frames[] = {
        {"one value", 512, 128, [](int64_t, std::mt19937&) { return uint16_t(29490); }},
        {"two values alternating", 513, 129,
         [](int64_t i, std::mt19937&) { return uint16_t(i % 2 ? 30003 : 30000); }},
        {"spread over 16 bits", 300, 301,
         [](int64_t, std::mt19937& r) { return uint16_t(r() & 0xFFFF); }},
        {"flat half, spread half", 1001, 77,
         [](int64_t i, std::mt19937& r) {
             // The first 38 rows of 1001 pixels are all 65535; the rest is spread below 5000.
             return i < 1001 * 38 ? uint16_t(65535) : uint16_t(r() % 5000);
         }},
        {"runs of one value, 1 to 40 pixels long", 700, 100,
         [run = int64_t(0), value = uint16_t(0)](int64_t, std::mt19937& r) mutable {
             // Runs count down and restart with a random length of 0 to 39. The new value is fully
             // random one time in three, otherwise 1000 to 1007.
             if (run-- <= 0) {
                 run = int64_t(r() % 40);
                 value = uint16_t(r() % 3 == 0 ? r() : 1000 + r() % 8);
             }
             return value;
         }},
        {"a run of the smallest count first, then runs of larger ones", 400, 200,
         [](int64_t i, std::mt19937&) { return uint16_t(i < 1000 ? 3 : 2000 + i / 333 % 5); }},
        {"the ends of the range", 257, 255,
         [](int64_t i, std::mt19937&) { return uint16_t(i % 3 == 0 ? 0 : 65535); }},
        {"camera counts with a few above 12 bits", 640, 103,
         [](int64_t i, std::mt19937& r) {
             // Every 997th pixel, from index 5, lies above 4095, outside a 12-bit histogram.
             return i % 997 == 5 ? uint16_t(4096 + r() % 60000) : uint16_t(800 + r() % 40);
         }},
    };
    // Automatic is compared along with each forced way, so the choice and every counting path must
    // agree with the reference.
    const HistogramWays ways[] = {HistogramWays::Automatic, HistogramWays::One, HistogramWays::Two,
                                  HistogramWays::Four};
    for (const Frame& f : frames)
        for (const int32_t levels : {4096, 16384, 65536}) {
            // The generator is reseeded for each frame and level count.
            std::mt19937 random(99);
            std::vector<uint16_t> frame(size_t(f.width) * size_t(f.height));
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = f.value(int64_t(i), random);
            for (const bool scaling : {false, true}) {
                const HistogramParams params{100, scaling};
                std::vector<int32_t> plain(static_cast<size_t>(levels));
                const FrameStatistics expected =
                    plainMeasurement(frame, f.width, f.height, plain, params);
                for (const HistogramWays way : ways) {
                    SCOPED_TRACE(testing::Message() << f.name << ", " << levels << " levels, way "
                                                    << int(way) << ", scaling " << scaling);
                    // Each way gets its own histogram prefilled with -1, so bins that are not
                    // cleared are caught.
                    std::vector<int32_t> counted(static_cast<size_t>(levels), -1);
                    expectSame(
                        computeHistogram(frame.data(), f.width, f.height, counted, params, way),
                        expected);
                    EXPECT_EQ(counted, plain);
                }
            }
        }
}

// Four sets where the pixels repeat the value of one or two before them, at any number of
// levels; otherwise two below 65536 levels and one at 65536.
TEST(HistogramWays, FourSetsWherePixelsRepeatTheirNeighbours)
{
    struct Case {
        const char* name;
        std::function<uint16_t(int64_t i, std::mt19937&)> value;
        int32_t levels;
        HistogramWays ways;
    };
    const Case cases[] = {
        {"flat", [](int64_t, std::mt19937&) { return uint16_t(1000); }, 65536, HistogramWays::Four},
        {"two values alternating",
         [](int64_t i, std::mt19937&) { return uint16_t(100 + 3 * (i % 2)); }, 65536,
         HistogramWays::Four},
        {"every third pixel another value",
         [](int64_t i, std::mt19937&) { return uint16_t(i % 3 ? 500 : 900); }, 65536,
         HistogramWays::Four},
        {"spread over 16 bits", [](int64_t, std::mt19937& r) { return uint16_t(r()); }, 65536,
         HistogramWays::One},
        {"a gradient of distinct counts", [](int64_t i, std::mt19937&) { return uint16_t(i); },
         65536, HistogramWays::One},
        {"spread over 12 bits", [](int64_t, std::mt19937& r) { return uint16_t(r() % 4096); }, 4096,
         HistogramWays::Two},
        {"spread, 14-bit histogram", [](int64_t, std::mt19937& r) { return uint16_t(r()); }, 16384,
         HistogramWays::Two},
        {"flat, 12-bit histogram", [](int64_t, std::mt19937&) { return uint16_t(600); }, 4096,
         HistogramWays::Four},
        {"camera noise of a few counts over 12 bits",
         [](int64_t i, std::mt19937& r) { return uint16_t(1000 + i / 5000 + r() % 24); }, 4096,
         HistogramWays::Two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 random(3);
        // Each pattern is judged over 200000 pixels.
        std::vector<uint16_t> frame(200000);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = c.value(int64_t(i), random);
        // Repetitive patterns expect Four at any level count. Spread patterns expect One at 65536
        // levels and Two below.
        EXPECT_EQ(histogramWaysFor(frame.data(), int64_t(frame.size()), c.levels), c.ways);
    }
}
