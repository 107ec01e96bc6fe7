#include "settings/SheetRules.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ExposureSteps, StepFromTheTimeBeforeTheStep)
{
    struct Case {
        double t;
        int delta;
        double expected;
    };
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
    EXPECT_EQ(sheet::exposureStep(0.00019), 0.000001);
    EXPECT_EQ(sheet::exposureStep(0.2), 0.01);
    EXPECT_EQ(sheet::exposureStep(1e9), 10);
}

TEST(ZoomMap, IndexAndFactorBothWaysAndOutOfRangeValuesBroughtIn)
{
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
    EXPECT_EQ(sheet::clampMultGain(9999, true, 1, 4095), 4095);
    EXPECT_EQ(sheet::clampMultGain(0, true, 1, 4095), 1);
    EXPECT_EQ(sheet::clampMultGain(70000, false, 0, 0), 65535) << "never wraps to 16 bits";
    EXPECT_EQ(sheet::clampMultGain(7, false, 0, 0), 7);
    EXPECT_EQ(sheet::clampSetpoint(-50, -30, 25), -30);
    EXPECT_EQ(sheet::clampSetpoint(40, -30, 25), 25);
    EXPECT_EQ(sheet::clampSetpoint(-5.5, -30, 25), -5.5);
    EXPECT_EQ(sheet::clampSetpoint(NAN, -30, 25), -30);
    EXPECT_EQ(sheet::positionInList(3, 2, 1), 1);
    EXPECT_EQ(sheet::positionInList(-1, 4, 0), 0);
    EXPECT_EQ(sheet::positionInList(2, 4, 0), 2);
    EXPECT_EQ(sheet::positionInList(0, 0, 0), -1);
}
