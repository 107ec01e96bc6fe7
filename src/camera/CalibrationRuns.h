#pragma once
// The bias and dark subtraction over one run of pixels lying over their bias and dark pixels,
// in each form. Every form gives the pixels of the plain one; each vector form does the pixels
// after its last whole vector in the plain way. A run given an amounts buffer also stores there
// the amount each pixel lost, clamp(bias + scaledDark(dark, scale), 0, top), in every form.
#include "camera/CalibrationScale.h"

#include <cstdint>

namespace calib::runs {

struct Run {
    uint16_t* pixels;
    const uint16_t* bias;
    const uint16_t* dark;
    int64_t count;
    uint16_t* amounts = nullptr;   // count amounts, or none kept
};

// Each pixel on its own: pixel - clamp(bias + scaledDark(dark, scale), 0, top), or 0 below.
void plain(const Run& run, double scale, int64_t top);

// For a scale whose products are all below 1 in size or undefined: pixel - min(bias, top).
void biasOnlySse2(const Run& run, double scale, int64_t top);
void biasOnlyAvx2(const Run& run, double scale, int64_t top);

// The scale's integer form (planScale's), in 16-bit lanes.
void integerSse2(const Run& run, const IntegerScale& form, double scale, int64_t top);
void integerAvx2(const Run& run, const IntegerScale& form, double scale, int64_t top);

// The products in double precision, as the plain form has them.
void doubleSse2(const Run& run, double scale, int64_t top);
void doubleAvx2(const Run& run, double scale, int64_t top);

// Amounts kept from a run: pixel - amount, or 0 below.
void subtractAmountsPlain(uint16_t* pixels, const uint16_t* amounts, int64_t count);
void subtractAmountsSse2(uint16_t* pixels, const uint16_t* amounts, int64_t count);
void subtractAmountsAvx2(uint16_t* pixels, const uint16_t* amounts, int64_t count);

}  // namespace calib::runs
