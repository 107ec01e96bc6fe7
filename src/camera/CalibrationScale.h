#pragma once
// The dark scale of the bias and dark correction as its vector paths take it. The plain form
// works trunc(dark x scale) out in double precision for every pixel; for the 16-bit dark counts
// the same amounts come from a form in 16-bit integers, found and checked for every count once
// per scale.
#include <cstdint>

namespace calib {

// trunc(dark x scale) as the correction adds it to the bias: 0 for an undefined product, large
// ones held to +-10^12 (the limit to the level count cuts them anyway).
int64_t scaledDark(uint16_t dark, double scale);

// Which products just under a whole number the double product reaches by rounding.
enum class RoundUp {
    None,
    All,
    ByRatio,   // those whose whole number n lies low enough in its binade (see IntegerScale)
};

// min(|scaledDark(d, scale)|, 65535) for every count d, in integer steps:
//   v = d x whole + (d x fraction) / 2^32 (integer division);
//   v + 1 where the product lies just under the whole number n = v + 1 (bits 16 to 31 of
//   d x fraction all set) and the double product rounds up to n: always (All), or (ByRatio)
//   where y = (n x ratio) / 2^16 has its highest bit below that of n - 1, that is where
//   n / 2^e < 2^16 / ratio with 2^e the highest power of two below n (the unit in the last place
//   is the same over each binade, and the half unit below a power of two is half as large);
//   held to 65535.
struct IntegerScale {
    uint16_t whole = 0;
    uint32_t fraction = 0;
    RoundUp roundUp = RoundUp::None;
    uint16_t ratio = 0;
    bool negative = false;   // the scaled counts are taken from the bias, not added to it
};

// The integer form's scaled count of d.
uint16_t integerScaledCount(const IntegerScale& s, uint16_t d);

enum class ScaleForm {
    NoDark,    // every product is undefined, or below 1 in size: the dark frame adds nothing
    Integer,   // the integer form gives every count's amount
    Double,    // none was found: double precision, as the plain form
};

struct ScalePlan {
    ScaleForm form = ScaleForm::Double;
    IntegerScale integer;
};

// The form of a scale, with its integer form when it has one (a search over 65536 counts).
ScalePlan planScale(double scale);

}  // namespace calib
