/*
 * Tests the automatic-exposure helpers as pure functions. `autoExposureStep` turns a trial's peak
 * into the next exposure and search state, `cutSaturatedExposure` shortens a saturated trial
 * first, and `autoExposeSucceeded` judges the final state and trial count. `exposureUnits` and
 * `autoExposureText` are checked on their own. The `Search` helper at the end chains these calls
 * into a full search against a simulated scene.
 */
#include "document/AutoExposure.h"

#include "support/CommaLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

struct StepCase {
    const char* name;
    AutoExposureInput in;
    // The state `autoExposureStep` returns when given `AutoExpSearching`.
    AutoExposureState state;       // expected state after the step
    double exposureSeconds;        // expected exposure after the step
    bool newTrialTime;
};

}  // namespace

// Expected exposures come from truncated camera units. For example, 0.1 s at 1000 units per second
// is 100 units, and 100 × 3100 / 1500 = 206.7, truncated to 206 units, which is 0.206 s. A
// 1000-unit exposure with peak 3009 gives 1000 × 3100 / 3009 = 1030.2, so 1.030 s.
TEST(AutoExposureStep, ProportionalRule)
{
    // Units of 1 ms unless given otherwise.
    const StepCase cases[] = {
        {"target 0 ends the search", {0.5, 0, 1200, 10.0, 1000}, AutoExpConverged, 0.5, false},
        {"peak below the target: 3100 / 1500 × 100 units", {0.1, 3000, 1500, 10.0, 1000},
         AutoExpSearching, 0.206, true},
        {"peak just above the target is within the tolerance", {1.0, 3000, 3003, 10.0, 1000},
         AutoExpConverged, 1.0, false},
        {"peak beyond the tolerance", {1.0, 3000, 3009, 10.0, 1000}, AutoExpSearching, 1.030,
         true},
        {"too dark: held at the limit", {0.1, 3000, 100, 2.0, 1000}, AutoExpSearching, 2.0,
         true},
        {"already at the limit and still too dark", {2.0, 3000, 500, 2.0, 1000},
         AutoExpAtLimit, 2.0, false},
        {"no peak fails", {0.1, 3000, 0, 2.0, 1000}, AutoExpFailed, 0.1, false},
        {"unchanged time above the target: one unit shorter", {1.0, 3000, 3100, 2.0, 1000},
         AutoExpConverged, 0.999, true},
        {"unchanged time below the target: one unit longer", {0.01, 3000, 2900, 2.0, 1000},
         AutoExpConverged, 0.011, true},
        {"unchanged time at the limit", {0.01, 3000, 2900, 0.01, 1000}, AutoExpAtLimit, 0.01,
         false},
        {"unchanged time beyond the limit comes back to it", {0.01, 3000, 2900, 0.005, 1000},
         AutoExpConverged, 0.005, true},
        {"below one unit, peak above the target", {0.0004, 3000, 3500, 2.0, 1000},
         AutoExpConverged, 0.0004, false},
        {"below one unit, peak below the target", {0.0004, 3000, 1000, 2.0, 1000},
         AutoExpFailed, 0.0004, false},
        {"microsecond units", {0.0001, 3000, 1500, 1.0, 1e6}, AutoExpSearching, 0.000206,
         true},
        {"camera without exposure units", {0.1, 3000, 1500, 2.0, 0}, AutoExpFailed, 0.1, false},
        {"counts beyond 32 bits are held there", {1e9, 3000, 1, 1e12, 1e6}, AutoExpAtLimit,
         1e9, false},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AutoExposureStepResult r = autoExposureStep(c.in, AutoExpSearching);
        EXPECT_EQ(r.state, c.state);
        EXPECT_DOUBLE_EQ(r.exposureSeconds, c.exposureSeconds);
        EXPECT_EQ(r.newTrialTime, c.newTrialTime);
    }
}

// When a new trial time is set, the state passed in comes back unchanged rather than being forced
// to searching.
TEST(AutoExposureStep, SettingANewTimeKeepsTheStateItFound)
{
    const AutoExposureInput in{0.1, 3000, 1500, 10.0, 1000};
    EXPECT_EQ(autoExposureStep(in, AutoExpConverged).state, AutoExpConverged);
    EXPECT_EQ(autoExposureStep(in, AutoExpSearching).state, AutoExpSearching);
}

TEST(AutoExposureStep, ExposureUnitsTruncateAndStayWithin32Bits)
{
    EXPECT_EQ(exposureUnits(0.1, 1000), 100);
    EXPECT_EQ(exposureUnits(0.0999, 1000), 99);
    // 1e15 units does not fit in 32 bits, so the result is clamped to the int32 range in both
    // directions.
    EXPECT_EQ(exposureUnits(1e9, 1e6), INT32_MAX);
    EXPECT_EQ(exposureUnits(-1e9, 1e6), INT32_MIN);
    // NaN gives 0 units instead of an undefined conversion.
    EXPECT_EQ(exposureUnits(0.0 / 0.0, 1000), 0);
}

// Only a peak of levels − 1 with an exposure above 0.079 s is cut. A peak of 4095 counts as
// saturated on a 4096-level camera but not on a 65536-level one.
TEST(CutSaturatedExposure, OnlyTopLevelPeaksAboveTheThreshold)
{
    struct Case { double exposure; int32_t peak; int32_t levels; double expected; };
    const Case cases[] = {
        {0.5, 4095, 4096, 0.0625},
        {0.05, 4095, 4096, 0.05},    // 0.079 s or less is not cut
        {0.079, 4095, 4096, 0.079},
        {0.5, 4094, 4096, 0.5},      // not in the top level
        {0.5, 65535, 65536, 0.0625},
        {0.5, 4095, 65536, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(cutSaturatedExposure(c.exposure, c.peak, c.levels), c.expected)
            << c.exposure << " " << c.peak;
}

// In the cases shown, success is `AutoExpConverged`, or `AutoExpFailed` after 4 trials.
// `AutoExpAtLimit` and an unfinished search count as failure.
TEST(AutoExposeResult, ConvergedOrAllTrialsDone)
{
    EXPECT_TRUE(autoExposeSucceeded(AutoExpConverged, 1));
    EXPECT_TRUE(autoExposeSucceeded(AutoExpFailed, 4));
    EXPECT_FALSE(autoExposeSucceeded(AutoExpAtLimit, 2));
    EXPECT_FALSE(autoExposeSucceeded(AutoExpFailed, 3));
    EXPECT_FALSE(autoExposeSucceeded(AutoExpSearching, 3));
}

// Each value is compared with `%7.3f` under the C locale. 1234.5678 needs 8 characters, so the
// width of 7 is a minimum, not a cut.
TEST(AutoExposureText, SevenWideThreeDecimals)
{
    for (double v : {0.206, 0.0625, 12.5, 1234.5678, 0.0, 0.0005, 99999.9999})
        EXPECT_EQ(autoExposureText(v), qvtest::cLocaleText("%7.3f", v)) << v;
    EXPECT_EQ(autoExposureText(0.206), "  0.206");
    // A point under a comma-decimal locale too.
    const qvtest::CommaLocale comma;
    EXPECT_EQ(autoExposureText(0.206), "  0.206");
    EXPECT_EQ(autoExposureText(1234.5678), "1234.568");
}

namespace {

// A scene whose peak grows with the exposure and saturates in the top level, and a search that
// takes its trials the way the document does.
struct Search {
    // The brightest level the scene gives at a given exposure in seconds.
    std::function<int32_t(double)> peakAt;
    int32_t levels = 4096;
    int32_t target = 3000;
    double limit = 2.0;
    double unitsPerSecond = 1000;

    struct Outcome { bool ok; AutoExposureState state; double exposure; int trials; };

    Outcome run(double exposure) const
    {
        AutoExposureState state = AutoExpSearching;
        int trials = 0;
        // Stops on the first state other than `AutoExpSearching`, or after
        // `kAutoExposureMaxTrials` trials.
        while (trials < kAutoExposureMaxTrials && state == AutoExpSearching) {
            const int32_t peak = peakAt(exposure);
            // A saturated peak shortens the exposure before the step uses it, so the step sees the
            // cut time with that peak.
            exposure = cutSaturatedExposure(exposure, peak, levels);
            const AutoExposureStepResult r =
                autoExposureStep({exposure, target, peak, limit, unitsPerSecond}, state);
            state = r.state;
            exposure = r.exposureSeconds;
            ++trials;
        }
        return {autoExposeSucceeded(state, trials), state, exposure, trials};
    }
};

// The peak is exposure × countsPerSecond, truncated and capped at `top`. That cap lets a long
// exposure saturate in the top level.
std::function<int32_t(double)> linearScene(double countsPerSecond, int32_t top)
{
    return [=](double s) { return int32_t(std::min(countsPerSecond * s, double(top))); };
}

}  // namespace

// At 10000 counts per second, a 0.1 s start gives peak 1000. The first step moves toward 3100 /
// 1000 × 100 = 310 units, which is 0.31 s.
TEST(AutoExposeSearch, ReachesTheTargetWithinTheLimit)
{
    Search search{linearScene(10000, 4095)};
    const Search::Outcome o = search.run(0.1);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.state, AutoExpConverged);
    EXPECT_LE(o.exposure, search.limit);
    const int32_t peak = search.peakAt(o.exposure);
    EXPECT_GE(peak, search.target);
    EXPECT_LE(peak, search.target + 100);
}

// 20000 counts per second at 1.0 s gives peak 4095, the top level, so the first trial is cut
// before the proportional step.
TEST(AutoExposeSearch, StartsFromASaturatedFrame)
{
    Search search{linearScene(20000, 4095)};
    const Search::Outcome o = search.run(1.0);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.state, AutoExpConverged);
    EXPECT_GE(search.peakAt(o.exposure), search.target);
    EXPECT_LT(search.peakAt(o.exposure), 4095);
}

// Trial 1 has peak 10 at 0.1 s, which asks for 31 s and is held at the 2.0 s limit. Trial 2 is
// still too dark at the limit, so the search ends `AtLimit` after 2 trials.
TEST(AutoExposeSearch, StopsAtTheLimitWhenTooDark)
{
    Search search{linearScene(100, 4095)};
    const Search::Outcome o = search.run(0.1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.state, AutoExpAtLimit);
    EXPECT_DOUBLE_EQ(o.exposure, search.limit);
    EXPECT_EQ(o.trials, 2);
}

// A zero peak fails on the first trial and leaves the exposure unchanged.
TEST(AutoExposeSearch, DarkSceneFails)
{
    Search search{linearScene(0, 4095)};
    const Search::Outcome o = search.run(0.1);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.state, AutoExpFailed);
    EXPECT_EQ(o.trials, 1);
}
