#pragma once
// The pixels of the program's buffers: one camera count, and one pixel of a colour buffer.
#include <cstdint>

// One camera count.
using MonoPixel = uint16_t;

// Three unsigned 16-bit samples, red, green, blue; the colour buffer holds one image of them
// in camera order.
struct Rgb48Pixel {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
static_assert(sizeof(Rgb48Pixel) == 6);
