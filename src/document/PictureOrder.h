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

// Pixels in the camera order of code `from` rearranged into the camera order of code `to`, so
// that `to` shows the picture `from` showed. Their rows are as long as `to` gives a W x H
// picture (H for odd codes, W for even ones).
void toOtherCameraOrder(int from, int to, int32_t W, int32_t H, const uint16_t* camera,
                        uint16_t* out);
void toOtherCameraOrder(int from, int to, int32_t W, int32_t H, const Rgb48Pixel* camera,
                        Rgb48Pixel* out);

}  // namespace picture
