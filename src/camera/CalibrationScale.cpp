#include "camera/CalibrationScale.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace calib {

int64_t scaledDark(uint16_t dark, double scale)
{
    const double x = static_cast<double>(dark) * scale;
    if (std::isnan(x))
        return 0;
    return static_cast<int64_t>(std::clamp(x, -1.0e12, 1.0e12));
}

namespace {

struct Steps {
    uint64_t whole;   // d x whole + (d x fraction) / 2^32
    bool justUnder;   // bits 16 to 31 of d x fraction all set
};

Steps stepsOf(const IntegerScale& s, uint16_t d)
{
    const uint64_t product = uint64_t(d) * s.fraction;
    return Steps{uint64_t(d) * s.whole + (product >> 32), ((product >> 16) & 0xFFFF) == 0xFFFF};
}

// True where (n x ratio) / 2^16 has its highest bit below that of n - 1 (n at least 1): y < y ^ b
// tells it, for y = (n x ratio) / 2^16 never above b = n - 1.
bool roundsUpByRatio(uint32_t n, uint16_t ratio)
{
    const uint32_t y = (n * ratio) >> 16;
    return y < (y ^ (n - 1));
}

// The smallest ratio at which n is not rounded up: ceil(2^(16 + e) / n), 2^e the highest power
// of two below n; 0 for n = 1, which no ratio rounds up.
int64_t firstRatioKeeping(uint32_t n)
{
    if (n < 2)
        return 0;
    const int e = 31 - std::countl_zero(n - 1);
    return int64_t(((uint64_t(1) << (16 + e)) + n - 1) / n);
}

}  // namespace

uint16_t integerScaledCount(const IntegerScale& s, uint16_t d)
{
    const Steps steps = stepsOf(s, d);
    if (steps.whole >= 0xFFFF)
        return 0xFFFF;
    const uint32_t up = uint32_t(steps.whole) + 1;
    const bool roundedUp =
        steps.justUnder && (s.roundUp == RoundUp::All ||
                            (s.roundUp == RoundUp::ByRatio && roundsUpByRatio(up, s.ratio)));
    return uint16_t(roundedUp ? up : steps.whole);
}

ScalePlan planScale(double scale)
{
    ScalePlan plan;
    // trunc(d x scale) never grows in size with a smaller count d.
    if (std::isnan(scale) || scaledDark(0xFFFF, scale) == 0) {
        plan.form = ScaleForm::NoDark;
        return plan;
    }
    std::vector<uint16_t> want(65536);
    for (uint32_t d = 0; d < 65536; ++d) {
        const int64_t t = scaledDark(uint16_t(d), scale);
        want[d] = uint16_t(std::min<int64_t>(t < 0 ? -t : t, 0xFFFF));
    }
    // The scale's whole part and its fraction in units of 2^-32, cut toward zero: d x the
    // fraction then lies under d x scale by less than 2^-16, so that a product it leaves just
    // under a whole number is one that reached it (or was rounded up to it).
    const double size = std::fabs(scale);
    const bool huge = !(size < 65535.0);
    IntegerScale s;
    s.whole = huge ? 0xFFFF : uint16_t(std::floor(size));
    s.fraction = huge ? 0 : uint32_t(std::floor((size - std::floor(size)) * 4294967296.0));
    s.negative = std::signbit(scale);
    // The products just under a whole number that the double product rounds up, and those it
    // does not: the ratio must round up the first and keep the others.
    bool anyUp = false, anyKept = false;
    int64_t lowest = 0, beyond = 0x10000;
    for (uint32_t d = 1; d < 65536; ++d) {
        const Steps steps = stepsOf(s, uint16_t(d));
        if (!steps.justUnder || steps.whole >= 0xFFFF)
            continue;
        const uint32_t n = uint32_t(steps.whole) + 1;
        if (want[d] == n) {
            anyUp = true;
            beyond = std::min(beyond, firstRatioKeeping(n));
        } else {
            anyKept = true;
            lowest = std::max(lowest, firstRatioKeeping(n));
        }
    }
    if (anyUp && !anyKept) {
        s.roundUp = RoundUp::All;
    } else if (anyUp) {
        if (lowest >= beyond)
            return plan;
        s.roundUp = RoundUp::ByRatio;
        s.ratio = uint16_t(lowest);
    }
    for (uint32_t d = 0; d < 65536; ++d)
        if (integerScaledCount(s, uint16_t(d)) != want[d])
            return plan;
    plan.form = ScaleForm::Integer;
    plan.integer = s;
    return plan;
}

}  // namespace calib
