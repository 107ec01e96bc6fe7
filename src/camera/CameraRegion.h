#pragma once
// Regions of the chip: as the camera record holds them, and as stored with calibration frames
// and in raw image headers.
#include <cstdint>

// Six 16-bit values: the image is serialSize / serialBinning wide and
// parallelSize / parallelBinning high.
struct CameraRegion {
    uint16_t serialOrigin;
    uint16_t serialSize;
    uint16_t serialBinning;
    uint16_t parallelOrigin;
    uint16_t parallelSize;
    uint16_t parallelBinning;
};
static_assert(sizeof(CameraRegion) == 12);

// The same region widened without sign, in the stored order.
struct StoredRegion {
    int32_t parallelBinning;
    int32_t serialBinning;
    int32_t parallelOrigin;
    int32_t serialOrigin;
    int32_t parallelSize;
    int32_t serialSize;

    bool operator==(const StoredRegion&) const = default;
};
static_assert(sizeof(StoredRegion) == 24);

inline StoredRegion toStoredRegion(const CameraRegion& r)
{
    return StoredRegion{r.parallelBinning, r.serialBinning, r.parallelOrigin,
                        r.serialOrigin,    r.parallelSize,  r.serialSize};
}
