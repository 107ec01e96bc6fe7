#pragma once
// The arithmetic behind the mouse over an image: screen points to image pixels, the 3 x 3
// balance pick window, and a dragged rectangle to the region on the chip for each orientation
// code. Image pixels are those of the screen as drawn (W x H); the chip region is in camera
// pixels, binning applied.
#include <optional>

namespace roi {

// The image pixel of a client coordinate: trunc((client + scroll) / zoom).
int imageCoordinate(int client, int scroll, double zoom);

// First column (or row) of the 3 x 3 pick window around v in an image of `extent` pixels:
// v - 1, v - 2 on the last pixel, 0 on the first, never below 0.
int pickWindowStart(int v, int extent);

// A rectangle in image pixels.
struct ImageRect {
    int x0 = 0, y0 = 0, w = 0, h = 0;
    bool operator==(const ImageRect&) const = default;
};

// The image rectangle of a rubber band given by its edges in client coordinates (either way
// round), for an image of W x H at the zoom and scroll position. None when its first column or
// row lies outside the image. The first column and row move back as the pick window's do; the
// size is cut at the image's edges and is at least one pixel.
std::optional<ImageRect> imageRectFromBand(int left, int top, int right, int bottom, int scrollX,
                                           int scrollY, double zoom, int W, int H);

// A region on the chip: origins and sizes in camera pixels.
struct ChipRegion {
    int serialOrigin = 0, serialSize = 0, parallelOrigin = 0, parallelSize = 0;
    bool operator==(const ChipRegion&) const = default;
};

// The chip region an image rectangle shows under orientation code `code`, for an image of
// W x H taken with serial and parallel binning sb and pb from chip origin (So, Po).
ChipRegion chipRegion(int code, int W, int H, const ImageRect& r, int sb, int pb, int So, int Po);

}  // namespace roi
