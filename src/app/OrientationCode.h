#pragma once
// The orientation code of an image, 0 to 7: how its half turns and mirrors it. Odd codes
// exchange width and height and are drawn mirrored left to right.
#include "app/ExperimentRecord.h"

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

}  // namespace orient
