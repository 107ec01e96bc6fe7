#pragma once
// The set point as the camera takes it.
#include <cstdint>

// A set point in degrees Celsius as the camera takes it: hundredths, truncated toward zero and
// brought into the camera's range [lower, upper] before the 16-bit conversion. A value that is
// not a number counts as 0 degrees.
int16_t setpointToWrite(double degrees, int16_t lower, int16_t upper);
