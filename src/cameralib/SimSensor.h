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

// Chips up to this size keep their scene whole (4 bytes a pixel).
constexpr int64_t kKeptScenePixels = int64_t(4) << 20;

class SimSensor {
public:
    // The scene is kept whole for chips of at most `keptPixels` pixels.
    explicit SimSensor(const SimCameraDescription& desc, int64_t keptPixels = kKeptScenePixels);

    // Writes regionWidth x regionHeight counts to `out`. The frame number seeds the noise. A
    // frame without charge (no light and no dark current reach the pixels) is read noise alone,
    // read from the pool of noise at little more than the cost of a copy.
    void makeFrame(const SimExposure& e, uint64_t frameNumber, uint16_t* out) const;

    // Electrons per second falling on the chip pixels of row y (behind their colour filters),
    // columns 0 to width - 1: from the kept scene, or worked out into `scratch`.
    const float* fluxRow(int y, float* scratch) const;
    // Bytes the scene keeps: the whole chip's flux for chips up to kKeptScenePixels, else none
    // (rows are worked out when a frame reads them).
    size_t keptSceneBytes() const { return kept_.size() * sizeof(float); }

private:
    // A soft blob or a star: its weights along each axis over its box, and its level per colour.
    struct Spot {
        int x0, x1, y0, y1;
        std::vector<double> ex, ey;
        double level[3];
    };
    void buildPattern(const SimCameraDescription& desc);
    void computeRow(int y, float* row) const;

    int width_, height_;
    bool colour_, flat_;
    double level_[3];          // scene level per colour filter (mono: their mean in each)
    float flatLevel_[3];       // a flat scene's flux per colour filter
    std::vector<Spot> spots_;
    std::vector<float> kept_;  // the whole chip's flux, when kept
    mutable std::vector<float> rows_;             // scratch rows of a binned frame
    mutable ReadNoiseCounts readNoise_;   // counts of the last charge-free frame's model
};

}  // namespace camlib
