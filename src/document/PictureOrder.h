#pragma once
// A 24-bit file (TIFF, JPEG, BMP) holds the picture as it is shown, row by row from the top;
// the document holds its pixels in camera order, which its orientation code turns into that
// picture. W x H is the size of the picture as shown.
#include "camera/Pixels.h"

#include <cstdint>

namespace picture {

// The picture as shown into camera order: the pixel shown at (x, y) goes where the code shows it
// from.
void toCameraOrder(int code, int32_t W, int32_t H, const Rgb48Pixel* shown, Rgb48Pixel* camera);

// Camera order into the picture as shown.
void toShownOrder(int code, int32_t W, int32_t H, const Rgb48Pixel* camera, Rgb48Pixel* shown);

}  // namespace picture
