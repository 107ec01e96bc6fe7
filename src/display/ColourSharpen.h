#pragma once
// Sharpening of the finished display bitmap.
#include <cstdint>

namespace colour {

// Every byte channel (blue, green, red) of every pixel := 5 x centre - (left + right + above +
// below), limited to 0..255, from the values before sharpening; beyond the edges the edge pixels
// repeat. The top byte of every pixel becomes 0. pBits holds nWidth x nHeight pixels, rows
// top-down.
void sharpenBitmap(uint32_t* pBits, int32_t nWidth, int32_t nHeight);

}  // namespace colour
