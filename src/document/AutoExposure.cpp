#include "document/AutoExposure.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Truncation toward zero into 32 bits; out-of-range values are held at the nearest bound and
// NaN counts as 0.
int32_t truncToInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// Whether a peak d at or above the target c lies within the tolerance c + trunc(2d / b) + 2.
bool withinTolerance(int32_t c, int32_t d, int32_t b)
{
    if (c > d)
        return false;
    const double q = 2.0 * double(d) / double(b);  // b = 0: infinite (or NaN for d = 0)
    if (std::isnan(q))
        return false;
    if (q >= 4294967296.0)
        return true;
    const int64_t tolerance = int64_t(c) + int64_t(std::trunc(q)) + 2;
    return int64_t(d) <= tolerance;
}

}  // namespace

int32_t exposureUnits(double seconds, double unitsPerSecond)
{
    return truncToInt32(seconds * unitsPerSecond);
}

AutoExposureStepResult autoExposureStep(const AutoExposureInput& in, AutoExposureState state)
{
    AutoExposureStepResult r;
    r.state = state;
    r.exposureSeconds = in.exposureSeconds;

    const double u = in.unitsPerSecond;
    if (!(u > 0.0) || !std::isfinite(u)) {
        r.state = AutoExpFailed;
        return r;
    }
    const int32_t b = exposureUnits(in.exposureSeconds, u);
    const int32_t c = in.target;
    const int32_t d = in.peak;
    const int32_t limit = exposureUnits(in.limitSeconds, u);

    if (c == 0 || withinTolerance(c, d, b)) {
        r.state = AutoExpConverged;
        return r;
    }

    // The exposure that would lift the peak to 100 above the target; without a peak the rule
    // gives nothing and the step fails below.
    int32_t g = -1;
    if (d != 0)
        g = truncToInt32((double(c) + 100.0) / double(d) * double(b));

    if (g == b) {
        if (g < limit && g > 0) {
            g = d < c ? b + 1 : b - 1;
            r.state = AutoExpConverged;
        }
        if (g == b)
            r.state = AutoExpConverged;
    }
    if (g > limit)
        g = limit;
    if (g <= 0) {
        r.state = AutoExpFailed;
        return r;
    }
    if (g == b && g == limit) {
        r.state = AutoExpAtLimit;
        return r;
    }
    r.exposureSeconds = double(g) / u;
    r.newTrialTime = true;
    return r;
}

double cutSaturatedExposure(double exposureSeconds, int32_t peak, int32_t levels)
{
    if (int64_t(peak) > int64_t(levels) - 2 && exposureSeconds > 0.079)
        return exposureSeconds * 0.125;
    return exposureSeconds;
}

bool autoExposeSucceeded(AutoExposureState state, int trialsDone)
{
    return state == AutoExpConverged || trialsDone >= kAutoExposureMaxTrials;
}

std::string autoExposureText(double seconds)
{
    char digits[64];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, seconds,
                                   std::chars_format::fixed, 3);
    std::string text = ec == std::errc() ? std::string(digits, end) : std::string("0.000");
    if (text.size() < 7)
        text.insert(0, 7 - text.size(), ' ');
    return text;
}
