#pragma once
// The orientation code of an image, 0 to 7: how its half turns and mirrors it. Odd codes
// exchange width and height and are drawn mirrored left to right. W and H are the size of the
// image as shown; its camera frame holds the same pixels in camera order (row length H for odd
// codes, W for even ones).
#include "app/ExperimentRecord.h"

#include <cstdint>

namespace orient {

// Code from the rotation index (quarter turns, 0..3) and the half's mirror flags.
inline int orientationCode(int rotation, bool mirrorX, bool mirrorY)
{
    int r = rotation & 3;
    if (r >= 2) {
        mirrorX = !mirrorX;
        mirrorY = !mirrorY;
    }
    return (r % 2) + 2 * (mirrorY ? 1 : 0) + 4 * (mirrorX ? 1 : 0);
}

inline bool swapsAxes(int code) { return (code & 1) != 0; }

// The code by which half h of the experiment turns its images.
inline int halfOrientationCode(const ExperimentRecord& e, SettingsHalf h)
{
    return orientationCode(half(e.rotation, h), half(e.mirrorX, h) != 0, half(e.mirrorY, h) != 0);
}

// The camera pixel that the screen shows at image column x and row y (0 <= x < W, 0 <= y < H).
inline int64_t screenToCamera(int code, int64_t W, int64_t H, int64_t x, int64_t y)
{
    const int64_t N = W * H;
    switch (code & 7) {
    default:
    case 0: return W * y + x;
    case 1: return H * (W - 1 - x) + y;
    case 2: return W * (H - 1 - y) + x;
    case 3: return H * x + y;
    case 4: return W * y + (W - 1 - x);
    case 5: return H * (W - 1 - x) + (H - 1 - y);
    case 6: return N - 1 - (W * y + x);
    case 7: return H * x + (H - 1 - y);
    }
}

}  // namespace orient
