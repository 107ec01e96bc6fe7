/*
 * Moves pixels between the order shown on screen and camera order through orient::screenToCamera,
 * which maps a shown position (x, y) of a W x H picture to an index in camera order. When the
 * code's low three bits are zero, or when both codes agree in them, the buffers are copied as they
 * are. Otherwise each shown position is visited once.
 */
#include "document/PictureOrder.h"

#include "app/OrientationCode.h"

#include <algorithm>

namespace picture {

void toCameraOrder(int code, int32_t W, int32_t H, const Rgb48Pixel* shown, Rgb48Pixel* camera)
{
    if ((code & 7) == 0) {
        std::copy_n(shown, int64_t(W) * H, camera);
        return;
    }
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x)
            camera[orient::screenToCamera(code, W, H, x, y)] = shown[y * W + x];
}

void toShownOrder(int code, int32_t W, int32_t H, const Rgb48Pixel* camera, Rgb48Pixel* shown)
{
    if ((code & 7) == 0) {
        std::copy_n(camera, int64_t(W) * H, shown);
        return;
    }
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x)
            shown[y * W + x] = camera[orient::screenToCamera(code, W, H, x, y)];
}

namespace {

template <class Pixel>
void rearranged(int from, int to, int32_t W, int32_t H, const Pixel* camera, Pixel* out)
{
    if ((from & 7) == (to & 7)) {
        std::copy_n(camera, int64_t(W) * H, out);
        return;
    }
    // Both codes are asked about the same shown (x, y), so the pixel `from` showed there lands
    // where `to` shows it from. Writes are scattered, so `camera` and `out` must be separate
    // buffers, and the 64-bit indices keep y * W from overflowing.
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x)
            out[orient::screenToCamera(to, W, H, x, y)] =
                camera[orient::screenToCamera(from, W, H, x, y)];
}

}  // namespace

void toOtherCameraOrder(int from, int to, int32_t W, int32_t H, const uint16_t* camera,
                        uint16_t* out)
{
    rearranged(from, to, W, H, camera, out);
}

void toOtherCameraOrder(int from, int to, int32_t W, int32_t H, const Rgb48Pixel* camera,
                        Rgb48Pixel* out)
{
    rearranged(from, to, W, H, camera, out);
}

}  // namespace picture
