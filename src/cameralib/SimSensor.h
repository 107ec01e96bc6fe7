#pragma once
// The sensor of a simulated camera: turns a seeded scene into frames of counts, with shot and
// read noise, dark current, bias, binning, saturation and multiplication gain.
#include "cameralib/CameraLibrary.h"
#include "cameralib/SimCameraDescription.h"
#include "cameralib/SimNoise.h"

#include <cstdint>
#include <vector>

namespace camlib {

// Everything that shapes one frame.
struct SimExposure {
    LibraryRegion region{};
    double exposureSeconds = 0.0;
    bool shutterOpen = true;
    double darkRate = 0.0;          // electrons/pixel/s at the chip's temperature
    double aduPerElectron = 1.0;    // conversion at the chosen speed and gain
    double multiplication = 1.0;    // charge multiplication before read-out
    double readNoiseAdu = 0.0;      // read noise in counts
    double bias = 0.0;              // counts added to every pixel
    uint32_t fullWell = 0;          // electrons per chip pixel
    int bitDepth = 16;
    bool noise = true;
};

// Width and height in pixels of a region's image; 0 when the region is empty.
int regionWidth(const LibraryRegion& r);
int regionHeight(const LibraryRegion& r);

// Dark current of the chip at a temperature, electrons/pixel/s.
double darkRate(const SimCameraDescription& desc, double celsius);

// Which colour filter a colour chip has at a chip pixel: 0 red, 1 green, 2 blue.
inline int mosaicChannel(int column, int row)
{
    const bool evenColumn = (column & 1) == 0, evenRow = (row & 1) == 0;
    if (evenColumn && evenRow)
        return 0;
    if (!evenColumn && !evenRow)
        return 2;
    return 1;
}

class SimSensor {
public:
    explicit SimSensor(const SimCameraDescription& desc);

    // Electrons per second falling on a chip pixel (behind its colour filter).
    float flux(int column, int row) const { return flux_[size_t(row) * width_ + column]; }

    // Writes regionWidth x regionHeight counts to `out`. The frame number seeds the noise. A
    // frame without charge (no light and no dark current reach the pixels) is read noise alone,
    // read from the pool of noise at little more than the cost of a copy.
    void makeFrame(const SimExposure& e, uint64_t frameNumber, uint16_t* out) const;

private:
    void buildPattern(const SimCameraDescription& desc);
    void buildFlat(const SimCameraDescription& desc);

    int width_, height_;
    std::vector<float> flux_;
    mutable ReadNoiseCounts readNoise_;   // counts of the last charge-free frame's model
};

}  // namespace camlib
