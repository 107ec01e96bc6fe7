// The set point written to the camera.
#include "camera/CameraSetpoint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(CamSetpointTest, TruncatedAndBroughtIntoTheRangeBeforeTheConversion)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double degrees;
        int16_t written;
    };
    for (const Case c : {Case{25.0, 2000}, Case{-60.0, -5000}, Case{-25.009, -2500},
                         Case{-12.345, -1234}, Case{19.999, 1999}, Case{0.0, 0},
                         Case{-0.009, 0},
                         // Far outside 16 bits: clamped before the conversion.
                         Case{1.0e6, 2000}, Case{-1.0e9, -5000}, Case{inf, 2000},
                         Case{-inf, -5000},
                         // Not a number: 0 degrees, never converted.
                         Case{std::numeric_limits<double>::quiet_NaN(), 0}})
        EXPECT_EQ(setpointToWrite(c.degrees, -5000, 2000), c.written) << c.degrees;
    // A range that excludes 0 takes a non-number to its nearer end.
    EXPECT_EQ(setpointToWrite(std::numeric_limits<double>::quiet_NaN(), -5000, -1000), -1000);
}

}  // namespace
