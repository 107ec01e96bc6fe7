#pragma once
// What a frame held in camera order shows on the screen under an orientation code: the
// render's traversal, odd codes drawn mirrored left to right. Row by row, W x H values.
#include "display/Orientation.h"

#include <cstdint>
#include <vector>

namespace qvtest {

template <class T>
std::vector<T> screenPicture(const T* frame, int code, int64_t W, int64_t H)
{
    std::vector<T> bitmap(size_t(W * H));
    orient::forEachPixel(code, W, H, [&](int64_t d, int64_t s) { bitmap[size_t(d)] = frame[s]; });
    std::vector<T> screen(bitmap.size());
    for (int64_t y = 0; y < H; ++y)
        for (int64_t x = 0; x < W; ++x)
            screen[size_t(y * W + x)] =
                bitmap[size_t(y * W + (orient::swapsAxes(code) ? W - 1 - x : x))];
    return screen;
}

}  // namespace qvtest
