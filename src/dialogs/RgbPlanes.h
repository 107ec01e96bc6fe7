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

// Pixel i of the result takes pixel i of each plane as its red, green and blue counts; a null
// plane gives 0.
void mergePlanes(const uint16_t* red, const uint16_t* green, const uint16_t* blue, size_t count,
                 Rgb48Pixel* out);

}  // namespace rgbmerge
