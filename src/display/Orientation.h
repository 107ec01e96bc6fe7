#pragma once
// The eight orientation index maps. W and H are the display bitmap's width and height; the
// camera frame holds the same W x H pixels in camera order (row length H for odd codes, W for
// even ones). Odd codes are drawn mirrored left to right.
#include "app/OrientationCode.h"

#include <cstdint>

namespace orient {

// Row length of the camera frame behind a W x H display bitmap.
inline int64_t cameraRowLength(int code, int64_t W, int64_t H) { return swapsAxes(code) ? H : W; }

// Calls f(d, s) for every display pixel d and the camera pixel s it shows, row r of the
// traversal after row r - 1, so that every d is visited once.
template <class F>
inline void forEachPixel(int code, int64_t W, int64_t H, F&& f)
{
    const int64_t N = W * H;
    for (int64_t r = 0; r < H; ++r) {
        for (int64_t c = 0; c < W; ++c) {
            int64_t d, s;
            switch (code & 7) {
            default:
            case 0: d = W * r + c; s = W * r + c; break;
            case 1: d = W * r + c; s = H * c + r; break;
            case 2: d = W * (H - 1 - r) + c; s = W * r + c; break;
            case 3: d = W * r + c; s = H * (W - 1 - c) + r; break;
            case 4: d = W * r + (W - 1 - c); s = W * r + c; break;
            case 5: d = W * r + c; s = H * (c + 1) - 1 - r; break;
            case 6: d = N - 1 - (H * c + r); s = H * c + r; break;
            case 7: d = N - 1 - (W * r + c); s = H * c + r; break;
            }
            f(d, s);
        }
    }
}

// The display bitmap pixel that the screen shows at image column x and row y: odd codes are
// drawn mirrored left to right.
inline int64_t screenToDisplay(int code, int64_t W, int64_t x, int64_t y)
{
    return W * y + (swapsAxes(code) ? W - 1 - x : x);
}

}  // namespace orient
