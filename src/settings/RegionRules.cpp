/*
 * Region arithmetic, free of widgets: preset rectangles computed from the chip size, the fringe
 * trim and its inverse, a chip-name test, and a range check that reports the first failing field
 * together with its allowed bounds.
 */
#include "settings/RegionRules.h"

namespace region {

Rect presetRegion(int preset, unsigned width, unsigned height, const Rect& roi)
{
    // Only the low 16 bits of each dimension are used; for example, a width of 65536 gives 0.
    const int w = int(width & 0xffff), h = int(height & 0xffff);
    // The halves round down. On a chip 1025 pixels wide, halfW is 512 and the right-hand presets
    // start at 513, so they still reach the right edge.
    const int halfW = w / 2, halfH = h / 2;
    switch (preset) {
    // The central region starts a quarter of the way in: a 1024 by 1024 chip gives {256, 256, 512,
    // 512}.
    case PresetCentral: return {halfW / 2, halfH / 2, halfW, halfH};
    case PresetTopLeft: return {0, 0, halfW, halfH};
    case PresetTopRight: return {w - halfW, 0, halfW, halfH};
    case PresetBottomLeft: return {0, h - halfH, halfW, halfH};
    case PresetBottomRight: return {w - halfW, h - halfH, halfW, halfH};
    case PresetRoi: return roi;
    // This covers the full chip as well as any preset number outside the list.
    default: return {0, 0, w, h};
    }
}

Rect trimFringe(Rect r)
{
    // The test is strictly greater: a size of 25 becomes 1 with its origin moved by 12, while a
    // size of 24 stays as it is.
    if (r.sizeY > 2 * FringeWidth) {
        r.sizeY -= 2 * FringeWidth;
        r.originY += FringeWidth;
    }
    if (r.sizeX > 2 * FringeWidth) {
        r.sizeX -= 2 * FringeWidth;
        r.originX += FringeWidth;
    }
    return r;
}

Rect untrimFringe(Rect shown)
{
    // A shown size above 0 came from one above 24; 0 or less was never trimmed.
    if (shown.sizeY > 0) {
        shown.sizeY += 2 * FringeWidth;
        shown.originY -= FringeWidth;
    }
    if (shown.sizeX > 0) {
        shown.sizeX += 2 * FringeWidth;
        shown.originX -= FringeWidth;
    }
    return shown;
}

bool chipHasFixedSerialBinning(const std::string& chipName)
{
    // This is a plain substring test, so a match anywhere in the name counts.
    return chipName.find("253") != std::string::npos;
}

std::optional<Fault> checkRegion(const Rect& r, long long binX, long long binY, unsigned width,
                                 unsigned height)
{
    // The bounds and origin + size are computed in long long, not in int.
    const long long w = width, h = height;
    // Binning is checked against the chip's dimension, not against the region's size.
    if (binX < 1 || binX > w)
        return Fault{Field::BinX, 1, w};
    if (binY < 1 || binY > h)
        return Fault{Field::BinY, 1, h};
    if (r.originX < 0 || r.originX > w - 1)
        return Fault{Field::OriginX, 0, w - 1};
    // The reported maximum depends on the origin: with width 1024 and originX 1000, it is 24.
    if (r.sizeX < 1 || r.originX + static_cast<long long>(r.sizeX) > w)
        return Fault{Field::SizeX, 1, w - r.originX};
    if (r.originY < 0 || r.originY > h - 1)
        return Fault{Field::OriginY, 0, h - 1};
    if (r.sizeY < 1 || r.originY + static_cast<long long>(r.sizeY) > h)
        return Fault{Field::SizeY, 1, h - r.originY};
    return std::nullopt;
}

}  // namespace region
