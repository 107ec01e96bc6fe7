/*
 * Checks the property sheet's pure rules, each fed fixed numbers. These cover exposure time steps,
 * the zoom list both ways, the even pixel count of a circular buffer, and the clamps for gain, set
 * point and list position. They also cover speed and gain texts, and the set point limit with its
 * range text. Out-of-range and NaN inputs are included to show that each rule brings them back to
 * a usable value.
 */
#include "settings/SheetRules.h"

#include "camera/CameraState.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ExposureSteps, StepFromTheTimeBeforeTheStep)
{
    struct Case {
        double t;
        int delta;
        double expected;
    };
    // The step depends on the time before the step. 0.2 steps 0.01 down to 0.19, but 0.19 steps
    // 0.001 up to 0.191. 120 steps by 10, while 119 steps by 1 up to 120. A step down never goes
    // below 0, and from 0 a step up gives 0.000001. 100000 steps by only 10, the largest step.
    const Case cases[] = {
        {0.2, -1, 0.19},        {0.19, +1, 0.191},     {120, +1, 130},     {120, -1, 110},
        {119, +1, 120},         {0.0000005, -1, 0},    {0, -1, 0},         {0, +1, 0.000001},
        {0.0002, +1, 0.00021},  {0.0005, -1, 0.0004},  {0.001, +1, 0.002}, {0.5, +1, 0.6},
        {4.9, +1, 5.0},         {5, -1, 4},            {100000, +1, 100010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(sheet::stepExposureTime(c.t, c.delta), c.expected, 1e-12);
    }
    // The shown decimal is exact: 0.2 - 0.01 shows "0.19".
    EXPECT_EQ(sheet::stepExposureTime(0.2, -1), 0.19);
    // 0.000001 is the smallest step and 10 the largest, even for 1e9.
    EXPECT_EQ(sheet::exposureStep(0.00019), 0.000001);
    EXPECT_EQ(sheet::exposureStep(0.2), 0.01);
    EXPECT_EQ(sheet::exposureStep(1e9), 10);
}

TEST(ZoomMap, IndexAndFactorBothWaysAndOutOfRangeValuesBroughtIn)
{
    // Index is factor * 4 - 1 with the fraction dropped: 1.0 gives 3, 0.25 gives 0 and 2.0 gives
    // 7.
    EXPECT_EQ(sheet::zoomIndexFromFactor(1.0), 3);
    EXPECT_EQ(sheet::zoomIndexFromFactor(0.25), 0);
    EXPECT_EQ(sheet::zoomIndexFromFactor(2.0), 7);
    EXPECT_EQ(sheet::zoomIndexFromFactor(0.6), 1);   // whole part of 2.4, minus 1
    EXPECT_EQ(sheet::zoomFactorFromIndex(7), 2.0);
    EXPECT_EQ(sheet::zoomFactorFromIndex(2), 0.75);
    for (int i = 0; i < sheet::ZoomItems; ++i)
        EXPECT_EQ(sheet::zoomIndexFromFactor(sheet::zoomFactorFromIndex(i)), i);
    // A damaged record never gives a position outside the list.
    EXPECT_EQ(sheet::zoomIndexFromFactor(0.0), 0);
    EXPECT_EQ(sheet::zoomIndexFromFactor(-3.0), 0);
    EXPECT_EQ(sheet::zoomIndexFromFactor(50.0), 7);
    // NaN gives position 3, the 1.0 factor; other out-of-range factors and indexes go to the
    // nearer end of the list.
    EXPECT_EQ(sheet::zoomIndexFromFactor(NAN), 3);
    EXPECT_EQ(sheet::zoomFactorFromIndex(-1), 0.25);
    EXPECT_EQ(sheet::zoomFactorFromIndex(99), 2.0);
}

TEST(CircularBufferSize, MakesThePixelCountEven)
{
    struct Case {
        bool on;
        int x, y, ex, ey;
    };
    // An odd pixel count loses a column: 101 by 99 becomes 100 by 99. A single column loses a row
    // instead: 1 by 99 becomes 1 by 98. For 1 by 1 a column is added, giving 2 by 1. Even counts
    // and the off case stay as they are, and the return reports any change.
    const Case cases[] = {
        {true, 101, 99, 100, 99}, {true, 1, 99, 1, 98}, {true, 1, 1, 2, 1},
        {true, 100, 99, 100, 99}, {true, 99, 100, 99, 100}, {false, 101, 99, 101, 99},
    };
    for (const Case& c : cases) {
        int x = c.x, y = c.y;
        const bool changed = sheet::evenCircularBufferSize(c.on, x, y);
        EXPECT_EQ(x, c.ex) << c.x << "x" << c.y;
        EXPECT_EQ(y, c.ey) << c.x << "x" << c.y;
        EXPECT_EQ(changed, c.x != c.ex || c.y != c.ey);
    }
}

TEST(SheetClamps, GainSetPointAndListPositions)
{
    // With the camera's limits the gain is clamped to them. Without them it is only kept within 16
    // bits, so 70000 gives 65535 and 7 stays 7.
    EXPECT_EQ(sheet::clampMultGain(9999, true, 1, 4095), 4095);
    EXPECT_EQ(sheet::clampMultGain(0, true, 1, 4095), 1);
    EXPECT_EQ(sheet::clampMultGain(70000, false, 0, 0), 65535) << "never wraps to 16 bits";
    EXPECT_EQ(sheet::clampMultGain(7, false, 0, 0), 7);
    EXPECT_EQ(sheet::clampSetpoint(-50, -30, 25), -30);
    EXPECT_EQ(sheet::clampSetpoint(40, -30, 25), 25);
    EXPECT_EQ(sheet::clampSetpoint(-5.5, -30, 25), -5.5);
    // NaN goes to the minimum.
    EXPECT_EQ(sheet::clampSetpoint(NAN, -30, 25), -30);
    // Out-of-range positions come back inside the list; an empty list gives -1.
    EXPECT_EQ(sheet::positionInList(3, 2, 1), 1);
    EXPECT_EQ(sheet::positionInList(-1, 4, 0), 0);
    EXPECT_EQ(sheet::positionInList(2, 4, 0), 2);
    EXPECT_EQ(sheet::positionInList(0, 0, 0), -1);
}

TEST(SpeedTexts, RatesBitsAndTheGainsASpeedAccepts)
{
    // The text is 1000000 divided by the value, in whole numbers: 3000 gives 333.
    EXPECT_EQ(sheet::speedRateText(50), "20000");
    EXPECT_EQ(sheet::speedRateText(100), "10000");
    EXPECT_EQ(sheet::speedRateText(1000), "1000");
    EXPECT_EQ(sheet::speedRateText(3000), "333") << "whole kHz";
    EXPECT_EQ(sheet::speedRateText(0), "") << "no rate, no division";
    // A depth of 0 is shown as 12.
    EXPECT_EQ(sheet::shownBitDepth(0), 12u);
    EXPECT_EQ(sheet::shownBitDepth(14), 14u);

    SpeedEntry e{};
    for (int g : {1, 2, 4})
        e.gainValid[g] = 1;
    // Only indexes flagged valid and not above the given highest are accepted, and the text joins
    // them with commas.
    EXPECT_EQ(sheet::validGainsText(sheet::acceptedGains(e, 4)), "1,2,4");
    EXPECT_EQ(sheet::validGainsText(sheet::acceptedGains(e, 2)), "1,2") << "up to the port's highest";
    SpeedEntry twoThree{};
    twoThree.gainValid[2] = twoThree.gainValid[3] = 1;
    EXPECT_EQ(sheet::acceptedGains(twoThree, 3), (std::vector<int>{2, 3}));
    EXPECT_EQ(sheet::validGainsText(sheet::acceptedGains(twoThree, 3)), "2,3")
        << "only the gains the camera accepts";
    SpeedEntry all{};
    for (int g = 1; g <= kMaxGainIndex; ++g)
        all.gainValid[g] = 1;
    // Flags run from 1 to kMaxGainIndex, so a higher limit adds nothing and a limit of 0 accepts
    // none.
    EXPECT_EQ(sheet::acceptedGains(all, 200).size(), size_t(kMaxGainIndex)) << "16 flags at most";
    EXPECT_TRUE(sheet::acceptedGains(all, 0).empty());
    EXPECT_EQ(sheet::validGainsText({}), "");
}

TEST(SetpointRule, LimitsAndTheRangeText)
{
    struct Case {
        double typed, expected;
    };
    for (const Case& c : {Case{-60, -50}, {30, 25}, {-50, -50}, {25, 25}, {-12.5, -12.5}}) {
        // A value within the limits, the limits included, stays; one outside takes the nearer
        // limit.
        EXPECT_EQ(sheet::limitSetpoint(c.typed, -50, 25), c.expected) << c.typed;
    }
    // Without a camera both limits are 0.
    EXPECT_EQ(sheet::limitSetpoint(-20, 0, 0), 0);
    // The minimum is tested first: with no valid range a low value ends at the maximum.
    EXPECT_EQ(sheet::limitSetpoint(-100, 10, -10), -10);

    // Each limit has two decimals and at least five characters, so 0 shows as " 0.00", and 123.456
    // rounds to 123.46.
    EXPECT_EQ(sheet::setpointRangeText(-5000 * 0.01, 2500 * 0.01), "-50.00...25.00");
    EXPECT_EQ(sheet::setpointRangeText(0, 0), " 0.00... 0.00");
    EXPECT_EQ(sheet::setpointRangeText(-0.5, 123.456), "-0.50...123.46");
}
