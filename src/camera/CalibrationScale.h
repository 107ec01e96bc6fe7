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

// min(|scaledDark(d, scale)|, 65535) for every count d, in integer steps:
//   v = d x whole + (d x fraction) / 2^32 (integer division);
//   v + 1 where the product lies just under a whole number (bits 16 to 31 of d x fraction all
//   set) that the double product reaches by rounding: where the rounding key of v + 1 is at
//   most bumpKeyLimit;
//   held to 65535.
struct IntegerScale {
    uint16_t whole = 0;
    uint32_t fraction = 0;
    int32_t bumpKeyLimit = -1;   // -1: no product is rounded up
    bool negative = false;       // the scaled counts are taken from the bias, not added to it
};

// Where the double product d x scale lies just under the whole number n, it rounds up to n when
// it is within half a unit of the last place below n: a unit that is the same for every n of
// one binade, measured against n / 2^e (2^e the binade's lowest number, the next binade down's
// for a power of two). The key is that ratio's fraction bits as a float holds them: the
// mantissa bits of n, 2^23 for a power of two. n is at least 1 and below 2^24.
uint32_t roundingKey(uint32_t n);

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
