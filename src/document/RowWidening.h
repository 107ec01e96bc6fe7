#pragma once
// Rows of 8-bit samples as the colour buffer's 16-bit pixels (each sample 0 to 255), written
// once, straight into their place. Plain loops, which the compiler turns into vector code.
#include "camera/Pixels.h"

#include <cstddef>
#include <cstdint>

// Red, green, blue bytes per pixel.
void widenRgbRow(const uint8_t* rgb, Rgb48Pixel* out, size_t pixels);
// Blue, green, red bytes per pixel (a bitmap's order).
void widenBgrRow(const uint8_t* bgr, Rgb48Pixel* out, size_t pixels);
// One grey byte per pixel, as equal red, green and blue.
void widenGreyRow(const uint8_t* grey, Rgb48Pixel* out, size_t pixels);
