// Seconds between two readings of the program's counter.
#include "framework/Clock.h"
#include "support/ScopedServices.h"

#include <gtest/gtest.h>

namespace {

// A counter of a given frequency, set by hand.
class FixedClock : public fw::Clock {
public:
    explicit FixedClock(int64_t frequency) : frequency_(frequency) {}
    int64_t counter() const override { return 0; }
    int64_t frequency() const override { return frequency_; }
private:
    int64_t frequency_;
};

TEST(ClockTest, SecondsBetweenReadingsKeepTheResolutionOfLargeCounters)
{
    FixedClock clock(3);
    const qvtest::ScopedClock installed(&clock);
    EXPECT_DOUBLE_EQ(fw::secondsBetween(0, 7), 7.0 / 3.0);
    EXPECT_DOUBLE_EQ(fw::secondsBetween(7, 0), -7.0 / 3.0);
    // Far from the start a single tick still counts.
    const int64_t far = int64_t(1) << 62;
    EXPECT_DOUBLE_EQ(fw::secondsBetween(far, far + 1), 1.0 / 3.0);
}

TEST(ClockTest, ACounterWithoutFrequencyCountsTicksAsSeconds)
{
    FixedClock clock(0);
    const qvtest::ScopedClock installed(&clock);
    EXPECT_DOUBLE_EQ(fw::secondsBetween(10, 15), 5.0);
}

}  // namespace
