#pragma once
// The screen pixels one side of an image takes when it is drawn at a scale (the zoom, or the
// page's fit when printing): the side times the scale, truncated, and never less than one screen
// pixel for a side of at least one image pixel, so that a thin image is always seen.
#include <climits>
#include <cmath>
#include <cstdint>

namespace draw {

inline int drawnExtent(int64_t pixels, double scale)
{
    // No image, or no room to draw into (a page rectangle of no size).
    if (pixels <= 0 || !(scale > 0.0))
        return 0;
    const double extent = std::trunc(double(pixels) * scale);
    if (extent < 1.0)
        return 1;
    return extent >= double(INT_MAX) ? INT_MAX : int(extent);
}

}  // namespace draw
