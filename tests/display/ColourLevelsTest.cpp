// Automatic colour levels, white and black balance, and the channel tables.
#include "display/ColourLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace colour;

namespace {

constexpr int kRed = 0, kGreen = 1, kBlue = 2;

// Histograms of L levels over an image of width x height pixels.
struct Levels {
    int L;
    ColourGeometry g;
    std::vector<int32_t> hist[3];
    ColourHalfSettings half;
    DisplaySettings display{};
    ColourAppState app;

    explicit Levels(int levels = 4096, int width = 100, int height = 100) : L(levels)
    {
        g.nWidth = width;
        g.nHeight = height;
        g.nHistogramSize = levels;
        for (auto& h : hist)
            h.assign(size_t(levels), 0);
        app.nBadPixelCount = 100;
        app.dRedGreenRatio = 0.83;
        app.dBlueRedRatio = 0.5;
        app.dBlueGreenRatio = 0.427;
    }
    AutoColourLevels run() const
    {
        return autoScaleColour(g, {hist[0].data(), hist[1].data(), hist[2].data()}, half, display,
                               app);
    }
};

}  // namespace

TEST(ColourLevels, HighAndLowLevelsWithAutoBalance)
{
    Levels t;
    t.half.autoWhiteBalance = true;
    t.half.autoBlackBalance = true;
    // Red: 60 pixels at 3000, 50 at 2500 -> the bad-pixel count (100) is reached at 2500.
    t.hist[kRed][3000] = 60;
    t.hist[kRed][2500] = 50;
    t.hist[kRed][10] = 150;
    // Green: 100 at 1800; lowest pixels: 40 at 5, 70 at 6.
    t.hist[kGreen][1800] = 100;
    t.hist[kGreen][5] = 40;
    t.hist[kGreen][6] = 70;
    // Blue never reaches the clip count from the top: high 0; low at level 0 already.
    t.hist[kBlue][0] = 120;
    t.hist[kBlue][700] = 30;
    const AutoColourLevels r = t.run();
    EXPECT_EQ(r.wChannelHigh[kRed], 2500);
    EXPECT_EQ(r.wChannelHigh[kGreen], 1800);
    EXPECT_EQ(r.wChannelLow[kRed], 10);
    EXPECT_EQ(r.wChannelLow[kGreen], 6);
    EXPECT_EQ(r.wChannelLow[kBlue], 0);
    // Blue: high 0 is not above black 0 -> white := 0 + 255.
    EXPECT_EQ(r.wChannelHigh[kBlue], 255);
    EXPECT_EQ(r.nPeak, 2500);
}

TEST(ColourLevels, PeakIsTheHighestLevelOfTheBadPixelCount)
{
    Levels t;
    t.half.autoWhiteBalance = true;
    t.half.scaling5To95 = true;   // clip count 3 x 10000 / 100 = 300
    t.app.nBadPixelCount = 10;
    t.hist[kRed][4000] = 5;       // 5 < 10: no peak here
    t.hist[kRed][3900] = 5;       // 10: red's peak 3900
    t.hist[kRed][1000] = 290;     // 300: high level 1000
    t.hist[kGreen][3950] = 20;    // green's peak 3950, above red's
    t.hist[kGreen][2000] = 280;
    t.hist[kBlue][3990] = 300;    // blue reaches the clip count at once: peak test first
    const AutoColourLevels r = t.run();
    EXPECT_EQ(r.nPeak, 3990);
    EXPECT_EQ(r.wChannelHigh[kRed], 1000);
    EXPECT_EQ(r.wChannelHigh[kGreen], 2000);
    EXPECT_EQ(r.wChannelHigh[kBlue], 3990);
}

TEST(ColourLevels, EmptyLevelsAreNotTestedFromTheTop)
{
    // Clip count 0 (5-95 % of a 5 x 5 image): the high level is the highest level that holds a
    // pixel, not L - 1; the low level is 0 at once.
    Levels t(4096, 5, 5);
    t.half.scaling5To95 = true;
    t.half.autoWhiteBalance = true;
    t.half.autoBlackBalance = true;
    t.app.nBadPixelCount = 0;
    t.hist[kRed][777] = 25;
    t.hist[kGreen][1500] = 25;
    t.hist[kBlue][2222] = 25;
    const AutoColourLevels r = t.run();
    EXPECT_EQ(r.wChannelHigh[kRed], 777);
    EXPECT_EQ(r.wChannelHigh[kGreen], 1500);
    EXPECT_EQ(r.wChannelHigh[kBlue], 2222);
    EXPECT_EQ(r.nPeak, 2222);
    EXPECT_EQ(r.wChannelLow[kRed], 0);
}

TEST(ColourLevels, RatioPathFromTheDominantChannel)
{
    struct Case { int high[3]; double rg, br, bg; int white[3]; };
    const std::vector<Case> cases = {
        // Green dominant 2000, red/green 0.83, blue/green 0.427: 1660, 2000, 854.
        {{1000, 2000, 500}, 0.83, 0.5, 0.427, {1660, 2000, 854}},
        // Red dominant 3000: blue := 3000 x 0.5, green := 3000 / 0.75.
        {{3000, 1000, 500}, 0.75, 0.5, 0.427, {3000, 4000, 1500}},
        // Blue dominant 2000: red := 2000 / 0.8, green := 2000 / 1.6.
        {{1000, 1000, 2000}, 0.83, 0.8, 1.6, {2500, 1250, 2000}},
        // Tie between red and green: red goes first.
        {{1500, 1500, 100}, 0.5, 0.4, 0.3, {1500, 3000, 600}},
        // Results of L or more become L - 1.
        {{1000, 3000, 100}, 2.0, 0.5, 0.1, {4095, 3000, 300}},
    };
    for (const Case& c : cases) {
        Levels t;
        t.app.dRedGreenRatio = c.rg;
        t.app.dBlueRedRatio = c.br;
        t.app.dBlueGreenRatio = c.bg;
        for (int ch = 0; ch < 3; ++ch)
            t.hist[ch][size_t(c.high[ch])] = 100;
        const AutoColourLevels r = t.run();
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(r.wChannelHigh[ch], c.white[ch]) << "channel " << ch << " high " << c.high[1];
    }
}

TEST(ColourLevels, BlackNotBelowWhiteOpensA255Range)
{
    // Fixed levels: black 300 over white 200 gives white 555; a white near L stays below L.
    Levels t;
    t.half.fixedDisplayMaximum = true;
    t.half.fixedDisplayMinimum = true;
    t.display.black[kRed] = 300;
    t.display.white[kRed] = 200;
    t.display.black[kGreen] = 4000;
    t.display.white[kGreen] = 4000;
    t.display.black[kBlue] = 10;
    t.display.white[kBlue] = 100;  // below 255 but not on the ratio path: kept
    const AutoColourLevels r = t.run();
    EXPECT_EQ(r.wChannelHigh[kRed], 555);
    EXPECT_EQ(r.wChannelLow[kRed], 300);
    EXPECT_EQ(r.wChannelHigh[kGreen], 4095);
    EXPECT_EQ(r.wChannelHigh[kBlue], 100);
}

TEST(ColourLevels, RatioPathLiftsWhiteBelow255AboveBlack)
{
    // White 100 (dominant high level) over black 20 becomes 275.
    Levels t;
    t.half.autoBlackBalance = true;
    t.hist[kRed][100] = 100;
    t.hist[kRed][20] = 100;
    t.hist[kGreen][20] = 100;
    t.hist[kBlue][20] = 100;
    t.app.dRedGreenRatio = 1.0;
    t.app.dBlueRedRatio = 1.0;
    const AutoColourLevels r = t.run();
    EXPECT_EQ(r.wChannelLow[kRed], 20);
    EXPECT_EQ(r.wChannelHigh[kRed], 275);
    EXPECT_EQ(r.wChannelHigh[kGreen], 275);
    EXPECT_EQ(r.wChannelHigh[kBlue], 275);
}

TEST(ColourLevels, BlackLevelsByFlag)
{
    Levels t;
    t.hist[kRed][50] = 200;
    t.hist[kGreen][60] = 200;
    t.hist[kBlue][70] = 200;
    t.display.black[kRed] = 5;
    t.display.black[kGreen] = 6;
    t.display.black[kBlue] = 7;
    EXPECT_EQ(t.run().wChannelLow[kGreen], 0);  // neither flag: 0
    t.half.fixedDisplayMinimum = true;
    EXPECT_EQ(t.run().wChannelLow[kGreen], 6);
    t.half.autoBlackBalance = true;             // automatic goes first
    EXPECT_EQ(t.run().wChannelLow[kGreen], 60);
}

// Ratios that would divide by zero or are not usable numbers never divide and never give a
// level outside 0..L-1.
TEST(ColourLevels, UnusableRatiosStayInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double rg, br, bg; int dominant; int white[3]; };
    const std::vector<Case> cases = {
        // Red dominant 1000, red/green 0: green would be 1000 / 0 -> L - 1.
        {0.0, 0.5, 0.5, kRed, {1000, 4095, 500}},
        // Blue dominant 1000, blue/red and blue/green 0.
        {0.5, 0.0, 0.0, kBlue, {4095, 4095, 1000}},
        // Negative and undefined ratios give 0, then 0 + 255.
        {-0.5, nan, 0.5, kGreen, {255, 1000, 500}},
        {nan, 0.5, -2.0, kGreen, {255, 1000, 255}},
    };
    for (const Case& c : cases) {
        Levels t;
        t.app.dRedGreenRatio = c.rg;
        t.app.dBlueRedRatio = c.br;
        t.app.dBlueGreenRatio = c.bg;
        t.hist[c.dominant][1000] = 100;
        const AutoColourLevels r = t.run();
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(r.wChannelHigh[ch], c.white[ch]) << "channel " << ch;
    }
}

TEST(ColourLevels, AcquireModeWritesTheFileAndJudgesSaturation)
{
    Levels t;
    t.hist[kGreen][4095] = 10001;
    t.app.nMode = 3;  // Focus
    AutoColourLevels r = t.run();
    EXPECT_FALSE(r.writeHistogram);
    EXPECT_FALSE(r.setSaturated);
    t.app.nMode = kModeAcquire;
    r = t.run();
    EXPECT_TRUE(r.writeHistogram);
    EXPECT_TRUE(r.setSaturated);
    EXPECT_EQ(r.bSaturated, 1);
    t.hist[kGreen][4095] = 10000;  // exceeding, not reaching
    EXPECT_EQ(t.run().bSaturated, 0);
}

TEST(ColourLevels, ApplyLevelsFillsTheSettingsBlock)
{
    AutoColourLevels lv;
    lv.wChannelLow[0] = 1; lv.wChannelLow[1] = 2; lv.wChannelLow[2] = 3;
    lv.wChannelHigh[0] = 400; lv.wChannelHigh[1] = 500; lv.wChannelHigh[2] = 600;
    DisplaySettings s{};
    s.brightness = 42;
    applyLevels(lv, s);
    EXPECT_EQ(s.black[2], 3);
    EXPECT_EQ(s.white[0], 400);
    EXPECT_EQ(s.brightness, 42);
}

// ---- tables ----

namespace {
std::vector<uint8_t> table(int black, int white, bool on = true, int L = 4096)
{
    std::vector<uint8_t> t(size_t(L), 0xCC);
    buildColourLut(uint16_t(black), uint16_t(white), on, L, t.data());
    return t;
}
}  // namespace

TEST(ColourLuts, FullRangeSteps)
{
    // 0..4095: step 15.99609375; a level shared by two steps takes the later one.
    const auto t = table(0, 4095);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[14], 0);
    EXPECT_EQ(t[15], 1);
    EXPECT_EQ(t[30], 1);
    EXPECT_EQ(t[31], 2);
    EXPECT_EQ(t[4078], 254);
    EXPECT_EQ(t[4079], 255);
    EXPECT_EQ(t[4095], 255);
}

TEST(ColourLuts, NarrowRangeTopsOutBelow255)
{
    const auto t = table(100, 200);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[99], 0);
    EXPECT_EQ(t[100], 0);
    EXPECT_EQ(t[101], 1);
    EXPECT_EQ(t[150], 50);
    EXPECT_EQ(t[200], 100);
    EXPECT_EQ(t[4095], 100);
}

TEST(ColourLuts, BlackAboveWhiteIsAThreshold)
{
    const auto t = table(300, 200);
    EXPECT_EQ(t[0], 0);
    EXPECT_EQ(t[199], 0);
    EXPECT_EQ(t[200], 255);
    EXPECT_EQ(t[299], 255);
    EXPECT_EQ(t[4095], 255);
}

TEST(ColourLuts, ChannelOffIsBlack)
{
    const auto t = table(0, 1000, false);
    for (uint8_t v : t)
        ASSERT_EQ(v, 0);
}

TEST(ColourLuts, LevelsBeyondTheTableWriteOnlyBelowL)
{
    // The exactly sized table: levels beyond L are never written.
    const auto t = table(100, 5000, true, 300);
    EXPECT_EQ(t[99], 0);
    EXPECT_EQ(t[100], 0);
    EXPECT_EQ(t[299], (299 - 100) * 256 / 4900);  // step 19.140625
    const auto u = table(400, 500, true, 300);    // black beyond L: all 0
    for (uint8_t v : u)
        ASSERT_EQ(v, 0);
}

TEST(ColourLuts, ThreeTablesFromSettingsAndFlags)
{
    DisplaySettings s{};
    s.black[0] = 0; s.white[0] = 255;
    s.black[1] = 100; s.white[1] = 200;
    s.black[2] = 0; s.white[2] = 255;
    ColourHalfSettings half;
    half.blueChannel = false;
    std::vector<uint8_t> r(4096), g(4096), b(4096, 9);
    buildColourLuts(s, half, 4096, {r.data(), g.data(), b.data()});
    EXPECT_EQ(r[128], 128);
    EXPECT_EQ(g[150], 50);
    EXPECT_EQ(b[128], 0);
}
