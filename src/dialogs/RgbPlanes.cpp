/*
 * Checks that the chosen colour planes agree in size and interleaves their counts into one colour
 * buffer. checkPlanes takes the first chosen plane as the reference and stops at the first plane
 * whose size differs. mergePlanes then fills one channel of the output at a time. A plane that is
 * not chosen gives zeros. A plane shown with the target code is copied index for index. Any other
 * plane is walked through both orientations' linear screen maps.
 */
#include "dialogs/RgbPlanes.h"

#include "display/Orientation.h"

namespace rgbmerge {

PlaneCheckResult checkPlanes(const std::array<std::optional<PlaneSize>, 3>& planes)
{
    PlaneCheckResult r;
    const PlaneSize* first = nullptr;
    for (const auto& p : planes) {
        if (!p)
            continue;
        if (!first) {
            // first points into the caller's array, so it stays valid for the whole loop.
            first = &*p;
            continue;
        }
        if (p->width != first->width || p->height != first->height) {
            r.check = PlaneCheck::DifferentSizes;
            return r;
        }
    }
    // With no plane chosen, the result keeps its default NoneChosen and an empty size.
    if (!first)
        return r;
    r.check = PlaneCheck::Ok;
    r.size = *first;
    return r;
}

namespace {

// The camera pixel shown at (x, y) under one code, as a start and steps along x and y: every
// screen map is linear in x and y.
struct ScreenWalk {
    int64_t start = 0;
    int64_t alongX = 0;
    int64_t alongY = 0;
};

ScreenWalk walkOf(int code, int64_t W, int64_t H)
{
    // Three probes give the linear map: the camera index of screen (0, 0), and the steps to (1, 0)
    // and (0, 1).
    const int64_t at = orient::screenToCamera(code, W, H, 0, 0);
    return ScreenWalk{at, orient::screenToCamera(code, W, H, 1, 0) - at,
                      orient::screenToCamera(code, W, H, 0, 1) - at};
}

}  // namespace

void mergePlanes(const std::array<Plane, 3>& planes, int code, int32_t width, int32_t height,
                 Rgb48Pixel* out)
{
    // A zero or negative size writes nothing.
    if (width <= 0 || height <= 0)
        return;
    const int64_t W = width, H = height;
    const ScreenWalk to = walkOf(code, W, H);
    uint16_t Rgb48Pixel::*const channel[3] = {&Rgb48Pixel::red, &Rgb48Pixel::green,
                                              &Rgb48Pixel::blue};
    for (size_t c = 0; c < 3; ++c) {
        const uint16_t* counts = planes[c].counts;
        uint16_t Rgb48Pixel::*const sample = channel[c];
        if (!counts) {
            for (int64_t i = 0; i < W * H; ++i)
                out[i].*sample = 0;
            continue;
        }
        // The same orientation code means the plane and the output share camera order, so index i
        // maps to i.
        if (planes[c].code == code) {
            for (int64_t i = 0; i < W * H; ++i)
                out[i].*sample = counts[i];
            continue;
        }
        const ScreenWalk from = walkOf(planes[c].code, W, H);
        // d and s follow the same screen pixel (x, y). d is where the output holds it under
        // `code`, and s is where the plane holds it under its own code.
        for (int64_t y = 0; y < H; ++y) {
            int64_t d = to.start + y * to.alongY;
            int64_t s = from.start + y * from.alongY;
            for (int64_t x = 0; x < W; ++x, d += to.alongX, s += from.alongX)
                out[d].*sample = counts[s];
        }
    }
}

}  // namespace rgbmerge
