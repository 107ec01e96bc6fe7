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

uint32_t roundingKey(uint32_t n)
{
    const uint32_t bits = std::bit_cast<uint32_t>(static_cast<float>(n)) & 0x7FFFFFu;
    return bits ? bits : 0x800000u;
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

}  // namespace

uint16_t integerScaledCount(const IntegerScale& s, uint16_t d)
{
    const Steps steps = stepsOf(s, d);
    if (steps.whole >= 0xFFFF)
        return 0xFFFF;
    const uint32_t up = uint32_t(steps.whole) + 1;
    const bool roundedUp = steps.justUnder && int64_t(roundingKey(up)) <= s.bumpKeyLimit;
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
    // Round up as far as the counts that the double product rounds up ask.
    for (uint32_t d = 1; d < 65536; ++d) {
        const Steps steps = stepsOf(s, uint16_t(d));
        if (steps.justUnder && steps.whole < 0xFFFF && want[d] == steps.whole + 1)
            s.bumpKeyLimit =
                std::max<int32_t>(s.bumpKeyLimit, int32_t(roundingKey(uint32_t(steps.whole) + 1)));
    }
    for (uint32_t d = 0; d < 65536; ++d)
        if (integerScaledCount(s, uint16_t(d)) != want[d])
            return plan;
    plan.form = ScaleForm::Integer;
    plan.integer = s;
    return plan;
}

}  // namespace calib
