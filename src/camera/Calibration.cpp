#include "camera/Calibration.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cmath>

namespace calib {

int64_t regionColumns(const StoredRegion& region)
{
    return region.serialBinning > 0 ? int64_t{region.serialSize} / region.serialBinning : 0;
}

int64_t regionRows(const StoredRegion& region)
{
    return region.parallelBinning > 0 ? int64_t{region.parallelSize} / region.parallelBinning : 0;
}

bool regionCovers(const StoredRegion& stored, const StoredRegion& region)
{
    if (stored.parallelBinning < 1 || stored.serialBinning < 1)
        return false;
    if (stored.parallelBinning != region.parallelBinning ||
        stored.serialBinning != region.serialBinning)
        return false;
    if (stored.parallelSize < 0 || stored.serialSize < 0 || region.parallelSize < 0 ||
        region.serialSize < 0)
        return false;
    const int64_t storedRowEnd = int64_t{stored.parallelOrigin} + stored.parallelSize;
    const int64_t storedColumnEnd = int64_t{stored.serialOrigin} + stored.serialSize;
    const int64_t rowEnd = int64_t{region.parallelOrigin} + region.parallelSize;
    const int64_t columnEnd = int64_t{region.serialOrigin} + region.serialSize;
    return stored.parallelOrigin <= region.parallelOrigin &&
           stored.serialOrigin <= region.serialOrigin && storedRowEnd >= rowEnd &&
           storedColumnEnd >= columnEnd;
}

bool calibrationServes(const CalibrationFrame& calibration, const StoredRegion& region)
{
    if (!calibration.pixels || !regionCovers(calibration.region, region))
        return false;
    const int64_t columns = regionColumns(calibration.region);
    const int64_t rows = regionRows(calibration.region);
    // Both are below 2^31, so the product fits.
    return static_cast<uint64_t>(columns * rows) <= calibration.pixelCount;
}

namespace {

// Where a frame of region starts inside a covering calibration frame.
struct Placement {
    const uint16_t* first;  // calibration pixel behind the frame's first pixel
    int64_t rowLength;      // calibration row length
};

Placement place(const CalibrationFrame& calibration, const StoredRegion& region)
{
    const StoredRegion& stored = calibration.region;
    const int64_t rowOffset =
        (int64_t{region.parallelOrigin} - stored.parallelOrigin) / region.parallelBinning;
    const int64_t columnOffset =
        (int64_t{region.serialOrigin} - stored.serialOrigin) / region.serialBinning;
    const int64_t rowLength = regionColumns(stored);
    return Placement{calibration.pixels + rowOffset * rowLength + columnOffset, rowLength};
}

// trunc(dark x scale) for the sum with the bias; large or undefined products are held to a
// range that the limit to the level count cuts anyway.
inline int64_t scaledDark(uint16_t dark, double scale)
{
    const double x = static_cast<double>(dark) * scale;
    if (std::isnan(x))
        return 0;
    return static_cast<int64_t>(std::clamp(x, -1.0e12, 1.0e12));
}

}  // namespace

bool subtractCalibration(uint16_t* frame, int64_t rowLength, int64_t rows,
                         const StoredRegion& frameRegion, const CalibrationFrame& bias,
                         const CalibrationFrame& dark, double darkScale, int levels)
{
    if (!frame || levels < 1 || rowLength < 0 || rows < 0)
        return false;
    cpu::clearUpperVectorState();
    if (rowLength != regionColumns(frameRegion) || rows != regionRows(frameRegion))
        return false;
    if (!calibrationServes(bias, frameRegion) || !calibrationServes(dark, frameRegion))
        return false;

    const Placement b = place(bias, frameRegion);
    const Placement d = place(dark, frameRegion);
    const int64_t top = std::min<int64_t>(levels - 1, 0xFFFF);
    for (int64_t r = 0; r < rows; ++r) {
        uint16_t* pixel = frame + r * rowLength;
        const uint16_t* biasRow = b.first + r * b.rowLength;
        const uint16_t* darkRow = d.first + r * d.rowLength;
        for (int64_t c = 0; c < rowLength; ++c) {
            const int64_t amount =
                std::clamp<int64_t>(biasRow[c] + scaledDark(darkRow[c], darkScale), 0, top);
            pixel[c] = pixel[c] > amount ? static_cast<uint16_t>(pixel[c] - amount) : 0;
        }
    }
    return true;
}

}  // namespace calib
