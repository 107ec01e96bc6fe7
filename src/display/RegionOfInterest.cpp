// Screen points, pick windows and dragged rectangles in image and chip pixels.
#include "display/RegionOfInterest.h"

#include <algorithm>
#include <cmath>

namespace roi {

int imageCoordinate(int client, int scroll, double zoom)
{
    // A zoom of zero or below counts as 1, so the division can never be by zero; for example,
    // client 10, scroll 5 and zoom 2 give trunc(15 / 2) = 7.
    const double z = zoom > 0.0 ? zoom : 1.0;
    return int(std::trunc((double(client) + double(scroll)) / z));
}

int pickWindowStart(int v, int extent)
{
    // On the last pixel the window starts at v - 2, so all three pixels stay inside; for example,
    // extent 5 and v 4 give 2.
    if (v <= 0)
        return 0;
    return std::max(0, v == extent - 1 ? v - 2 : v - 1);
}

std::optional<ImageRect> imageRectFromBand(int left, int top, int right, int bottom, int scrollX,
                                           int scrollY, double zoom, int W, int H)
{
    const double z = zoom > 0.0 ? zoom : 1.0;
    ImageRect r;
    // The smaller edge is the start, so the band may be dragged either way, and its size comes
    // from the absolute difference.
    const int firstX = std::min(left, right), firstY = std::min(top, bottom);
    r.x0 = imageCoordinate(firstX, scrollX, z);
    r.w = int(std::trunc(double(std::abs(right - left)) / z));
    r.y0 = imageCoordinate(firstY, scrollY, z);
    r.h = int(std::trunc(double(std::abs(bottom - top)) / z));
    // This is tested before clamping, so only a start beyond the far edge fails, while a negative
    // start becomes 0.
    if (r.x0 >= W || r.y0 >= H)
        return std::nullopt;
    r.x0 = pickWindowStart(std::max(0, r.x0), W);
    r.y0 = pickWindowStart(std::max(0, r.y0), H);
    r.w = std::max(1, r.w);
    r.h = std::max(1, r.h);
    // For example, W 10, x0 8 and w 5 cut w to 2.
    if (r.x0 + r.w >= W)
        r.w = W - r.x0;
    if (r.y0 + r.h >= H)
        r.h = H - r.y0;
    return r;
}

ChipRegion chipRegion(int code, int W, int H, const ImageRect& r, int sb, int pb, int So, int Po)
{
    const int x0 = r.x0, y0 = r.y0, w = r.w, h = r.h;
    // Odd codes put image rows on the serial axis; a flipped axis counts its origin from the far
    // edge, W - w - x0 or H - h - y0, before binning scales it.
    switch (code & 7) {
    default:
    case 0: return {So + sb * x0, sb * w, Po + pb * y0, pb * h};
    case 1: return {So + sb * y0, sb * h, Po + pb * (W - w - x0), pb * w};
    case 2: return {So + sb * x0, sb * w, Po + pb * (H - h - y0), pb * h};
    case 3: return {So + sb * y0, sb * h, Po + pb * x0, pb * w};
    case 4: return {So + sb * (W - w - x0), sb * w, Po + pb * y0, pb * h};
    case 5: return {So + sb * (H - h - y0), sb * h, Po + pb * (W - w - x0), pb * w};
    case 6: return {So + sb * (W - w - x0), sb * w, Po + pb * (H - h - y0), pb * h};
    case 7: return {So + sb * (H - h - y0), sb * h, Po + pb * x0, pb * w};
    }
}

}  // namespace roi
