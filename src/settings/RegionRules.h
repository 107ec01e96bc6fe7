#pragma once
// The Region/Binning page's arithmetic, free of widgets: the seven preset regions of a chip, the
// fringe trim, and the check a region must pass before it is stored.
#include <optional>
#include <string>

namespace region {

enum Preset : int {
    PresetCentral = 0,
    PresetTopLeft,
    PresetTopRight,
    PresetBottomLeft,
    PresetBottomRight,
    PresetRoi,
    PresetFullCcd,
    PresetCount
};

// A region in chip pixels: X the serial direction, Y the parallel one, origin 0 at the top left.
struct Rect {
    int originX = 0;
    int originY = 0;
    int sizeX = 0;
    int sizeY = 0;
    bool operator==(const Rect&) const = default;
};

// The region of a preset on a chip `width` by `height`; the region of interest is `roi`.
Rect presetRegion(int preset, unsigned width, unsigned height, const Rect& roi);

// "Eliminate fringe": 12 pixels off each side of a direction whose size is above 24; a size of
// 24 or less is left alone together with its origin.
constexpr int FringeWidth = 12;
Rect trimFringe(Rect r);
// The region whose trim shows `shown`: trimFringe(untrimFringe(r)) == r for every r, so a
// region that is shown trimmed is kept untrimmed and never trimmed twice.
Rect untrimFringe(Rect shown);

// The X binning box is off for chips whose name holds "253".
bool chipHasFixedSerialBinning(const std::string& chipName);

// What a region is checked against before it is stored: binning 1 to the chip's dimension,
// size at least 1, origin and origin + size within the chip.
enum class Field { BinX, BinY, OriginX, SizeX, OriginY, SizeY };
struct Fault {
    Field field;
    long long min;
    long long max;
};
// The first field out of range, in the order of Field; nothing when the region fits.
std::optional<Fault> checkRegion(const Rect& r, long long binX, long long binY, unsigned width,
                                 unsigned height);

}  // namespace region
