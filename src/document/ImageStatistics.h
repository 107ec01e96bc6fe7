#pragma once
// Measurements of a mono frame: the histogram with mean, display levels, peak and saturation
// (what CVantorDoc::ComputeHistogram stores), and the minima and maxima inside a region (what
// CVantorDoc::ComputeRegionMinMax stores in m_regionStats). Plain functions over the buffers.
#include <cstdint>
#include <span>

// Smallest and largest number of histogram levels.
inline constexpr int32_t kMinHistogramLevels = 4096;
inline constexpr int32_t kMaxHistogramLevels = 65536;

// Histogram size for a camera level count (the camera record's levels of its current port):
// at least 4096 (12-bit, or no camera), at most 65536 (every 16-bit count has its level).
int32_t histogramLevels(int32_t cameraLevels);

struct HistogramParams {
    int32_t badPixelCount = 100;  // CVantorApp::m_nBadPixelCount
    bool scaling5to95 = false;    // the 5 % to 95 % scaling preference of the document's half
};

struct FrameStatistics {
    int32_t mean = 0;       // m_nMean
    int32_t highLevel = 0;  // m_nHighLevel
    int32_t lowLevel = 0;   // m_nLowLevel
    int32_t peak = 0;       // m_nPeak (and m_nPeakFocus or m_nPeakAcquire, by the mode)
    bool saturated = false; // m_bSaturated
};

// Clip count of the display levels for n pixels.
int64_t histogramClipCount(int64_t pixelCount, const HistogramParams& params);

// Measures a frame of width × height counts. `histogram` receives the count per level; its size
// is the number of levels S (m_nHistogramSize). Counts of S or more enter the mean only.
// A frame without pixels gives mean 0, levels 0 and S − 1, peak 0, not saturated.
FrameStatistics computeHistogram(const uint16_t* frame, int32_t width, int32_t height,
                                 std::span<int32_t> histogram, const HistogramParams& params);

// How the pixels are counted: into one set of counts, or into two or four with neighbouring
// pixels in different sets (so that pixels of one value do not wait on each other's increment),
// summed afterwards. Automatic: four sets where a sample of the frame shows pixels repeating the
// value of one or two before them (a flat frame, or one alternating between values); otherwise
// two for a histogram of fewer than 65536 levels (its counts crowd into few values) and one for
// 65536 (more sets over widely spread 16-bit counts crowd the caches). Every way gives the same
// results.
enum class HistogramWays { Automatic, One, Two, Four };

// The way automatic counting takes for a frame of n > 0 pixels and a histogram of `levels` levels.
HistogramWays histogramWaysFor(const uint16_t* frame, int64_t n, int32_t levels);

// computeHistogram with the pixels counted the given way (frames of fewer pixels than counts are
// counted straight into the histogram whatever the way).
FrameStatistics computeHistogram(const uint16_t* frame, int32_t width, int32_t height,
                                 std::span<int32_t> histogram, const HistogramParams& params,
                                 HistogramWays ways);

// The levels, peak and saturation from a filled histogram of `pixelCount` pixels.
FrameStatistics levelsFromHistogram(std::span<const int32_t> histogram, int64_t pixelCount,
                                    const HistogramParams& params);

// Minima and maxima inside a region, in the stored order of m_regionStats.
struct RegionStats {
    uint32_t monoMax = 0;
    uint32_t monoMin = 65536;
    uint32_t redMax = 0;
    uint32_t redMin = 65536;
    uint32_t greenMax = 0;
    uint32_t greenMin = 65536;
    uint32_t blueMax = 0;
    uint32_t blueMin = 65536;
};
static_assert(sizeof(RegionStats) == 32);

// A rectangle of frame pixels.
struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Places a region given in chip pixels inside a frame whose first pixel lies at chip position
// (frameSerialOrigin, frameParallelOrigin): x = (serial origin − frame origin) / serial binning,
// y likewise, width = serial size / serial binning, height = parallel size / parallel binning,
// integer divisions; binnings below 1 count as 1. A frame taken at the chip's origin (or read
// from a file) passes origin 0.
PixelRect regionInFrame(int32_t serialOrigin, int32_t serialSize, int32_t serialBinning,
                        int32_t parallelOrigin, int32_t parallelSize, int32_t parallelBinning,
                        int32_t frameSerialOrigin = 0, int32_t frameParallelOrigin = 0);

// Minima and maxima of the frame's counts (and, when `rgb` is given, of its red, green and blue
// values, three per pixel in that order) inside `region`. The frame holds `rows` rows of
// `rowLength` pixels. The part of the region outside the frame is ignored; an empty part leaves
// the minima at 65536 and the maxima at 0.
RegionStats computeRegionMinMax(const uint16_t* frame, const uint16_t* rgb, int32_t rowLength,
                                int32_t rows, PixelRect region);
