#include "dialogs/RgbPlanes.h"

namespace rgbmerge {

PlaneCheckResult checkPlanes(const std::array<std::optional<PlaneSize>, 3>& planes)
{
    PlaneCheckResult r;
    const PlaneSize* first = nullptr;
    for (const auto& p : planes) {
        if (!p)
            continue;
        if (!first) {
            first = &*p;
            continue;
        }
        if (p->width != first->width || p->height != first->height) {
            r.check = PlaneCheck::DifferentSizes;
            return r;
        }
    }
    if (!first)
        return r;
    r.check = PlaneCheck::Ok;
    r.size = *first;
    return r;
}

void mergePlanes(const uint16_t* red, const uint16_t* green, const uint16_t* blue, size_t count,
                 Rgb48Pixel* out)
{
    for (size_t i = 0; i < count; ++i) {
        out[i].red = red ? red[i] : 0;
        out[i].green = green ? green[i] : 0;
        out[i].blue = blue ? blue[i] : 0;
    }
}

}  // namespace rgbmerge
