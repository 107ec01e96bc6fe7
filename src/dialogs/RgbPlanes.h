#pragma once
// The arithmetic of RGB Merge: whether the chosen planes can be merged, and the merge itself.
// Plain functions, no widgets.
#include "display/ColourPixel.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace rgbmerge {

struct PlaneSize {
    int32_t width = 0;
    int32_t height = 0;
};

enum class PlaneCheck {
    Ok,              // the size of the new image is in the result
    NoneChosen,      // "Warning: no images selected for merge."
    DifferentSizes,  // "Color planes are of different sizes, can not merge."
};

struct PlaneCheckResult {
    PlaneCheck check = PlaneCheck::NoneChosen;
    PlaneSize size;
};

// Red, green and blue in this order; an empty entry is a plane not chosen, which takes the
// size of the chosen ones.
PlaneCheckResult checkPlanes(const std::array<std::optional<PlaneSize>, 3>& planes);

// One plane of a merge: the counts of its current frame, in camera order, and the orientation
// code its image is shown with. No counts: the plane is not chosen and gives 0.
struct Plane {
    const uint16_t* counts = nullptr;
    int code = 0;
};

// The colour image of width x height pixels as shown, held for orientation code `code`: the
// pixel shown at image column x and row y takes, from each plane, the count that the plane's
// image shows at x and y, as its red, green and blue. Planes shown with `code` are copied
// pixel i to pixel i.
void mergePlanes(const std::array<Plane, 3>& planes, int code, int32_t width, int32_t height,
                 Rgb48Pixel* out);

}  // namespace rgbmerge
