#include "document/ImageStatistics.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One count for every 16-bit value: the per-pixel work is that of a plain histogram, and the sum
// and the levels at or above the histogram size come from the counts afterwards.
std::vector<uint32_t>& countScratch()
{
    thread_local std::vector<uint32_t> counts(65536);
    return counts;
}

}  // namespace

int32_t histogramLevels(int32_t cameraLevels)
{
    return std::clamp(cameraLevels, kMinHistogramLevels, kMaxHistogramLevels);
}

int64_t histogramClipCount(int64_t pixelCount, const HistogramParams& params)
{
    return params.scaling5to95 ? (2 * pixelCount) / 100 : params.badPixelCount;
}

namespace {

// The levels of a histogram whose counts all lie in first .. last: the levels outside hold none
// and are not walked.
FrameStatistics levelsInRange(std::span<const int32_t> histogram, int64_t pixelCount,
                              const HistogramParams& params, int32_t first, int32_t last)
{
    FrameStatistics s;
    const int32_t levels = static_cast<int32_t>(histogram.size());
    if (levels == 0)
        return s;
    const int64_t clip = histogramClipCount(pixelCount, params);
    const int64_t bad = params.badPixelCount;

    s.highLevel = 0;
    s.peak = 0;
    s.lowLevel = levels - 1;

    // Downward: the peak is the first level with at least the bad-pixel count at or above it,
    // found only as far as the scan goes before the clip count stops it.
    int64_t total = 0;
    for (int32_t level = std::min(levels - 1, last); level >= 1; --level) {
        const int32_t count = histogram[level];
        if (count == 0)
            continue;
        total += count;
        if (total >= bad && s.peak < level)
            s.peak = level;
        if (total >= clip) {
            s.highLevel = level;
            break;
        }
    }

    total = 0;
    for (int32_t level = std::max(0, first); level <= levels - 2; ++level) {
        const int32_t count = histogram[level];
        if (count == 0)
            continue;
        total += count;
        if (total >= clip) {
            s.lowLevel = level;
            break;
        }
    }

    s.saturated = histogram[levels - 1] > pixelCount / 10;
    return s;
}

}  // namespace

FrameStatistics levelsFromHistogram(std::span<const int32_t> histogram, int64_t pixelCount,
                                    const HistogramParams& params)
{
    return levelsInRange(histogram, pixelCount, params, 0, int32_t(histogram.size()) - 1);
}

FrameStatistics computeHistogram(const uint16_t* frame, int32_t width, int32_t height,
                                 std::span<int32_t> histogram, const HistogramParams& params)
{
    const int32_t levels = static_cast<int32_t>(histogram.size());
    std::fill(histogram.begin(), histogram.end(), 0);
    const int64_t n = (width > 0 && height > 0 && frame) ? int64_t(width) * height : 0;
    if (n == 0 || levels == 0)
        return levelsFromHistogram(histogram, 0, params);
    cpu::clearUpperVectorState();

    // A frame of fewer pixels than counts is counted straight into the histogram: the sum comes
    // from the pixels, and only the levels between its smallest and largest count are walked.
    if (n < 65536) {
        uint64_t sum = 0;
        uint32_t lo = 65535, hi = 0;
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t v = frame[i];
            sum += v;
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            if (v < uint32_t(levels))
                ++histogram[v];
        }
        FrameStatistics s = levelsInRange(histogram, n, params, int32_t(lo), int32_t(hi));
        s.mean = int32_t(double(sum) / double(n));
        return s;
    }

    std::vector<uint32_t>& counts = countScratch();
    std::fill(counts.begin(), counts.end(), 0u);
    uint32_t* c = counts.data();
    for (int64_t i = 0; i < n; ++i)
        ++c[frame[i]];
    uint64_t sum = 0;
    for (uint32_t v = 0; v < 65536; ++v)
        sum += uint64_t(v) * c[v];
    // Counts at or above the histogram size enter the mean only.
    const int32_t kept = std::min(levels, 65536);
    for (int32_t level = 0; level < kept; ++level)
        histogram[level] = int32_t(c[level]);

    FrameStatistics s = levelsFromHistogram(histogram, n, params);
    // The sum is exact in 64 bits and so is its conversion (n × 65535 < 2^53): the same mean
    // as a double-precision running sum.
    s.mean = int32_t(double(sum) / double(n));
    return s;
}

PixelRect regionInFrame(int32_t serialOrigin, int32_t serialSize, int32_t serialBinning,
                        int32_t parallelOrigin, int32_t parallelSize, int32_t parallelBinning,
                        int32_t frameSerialOrigin, int32_t frameParallelOrigin)
{
    const int64_t sb = std::max(serialBinning, 1);
    const int64_t pb = std::max(parallelBinning, 1);
    auto narrow = [](int64_t v) {
        return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
    };
    PixelRect r;
    r.x = narrow((int64_t(serialOrigin) - frameSerialOrigin) / sb);
    r.y = narrow((int64_t(parallelOrigin) - frameParallelOrigin) / pb);
    r.width = narrow(serialSize / sb);
    r.height = narrow(parallelSize / pb);
    return r;
}

RegionStats computeRegionMinMax(const uint16_t* frame, const uint16_t* rgb, int32_t rowLength,
                                int32_t rows, PixelRect region)
{
    RegionStats s;
    if (!frame || rowLength <= 0 || rows <= 0 || region.width <= 0 || region.height <= 0)
        return s;
    const int64_t x0 = std::max<int64_t>(region.x, 0);
    const int64_t y0 = std::max<int64_t>(region.y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(region.x) + region.width, rowLength);
    const int64_t y1 = std::min<int64_t>(int64_t(region.y) + region.height, rows);
    if (x0 >= x1 || y0 >= y1)
        return s;

    uint32_t monoMin = s.monoMin, monoMax = s.monoMax;
    for (int64_t y = y0; y < y1; ++y) {
        const uint16_t* row = frame + y * rowLength;
        for (int64_t x = x0; x < x1; ++x) {
            const uint32_t v = row[x];
            monoMin = std::min(monoMin, v);
            monoMax = std::max(monoMax, v);
        }
    }
    s.monoMin = monoMin;
    s.monoMax = monoMax;
    if (!rgb)
        return s;

    uint32_t lo[3] = {s.redMin, s.greenMin, s.blueMin};
    uint32_t hi[3] = {s.redMax, s.greenMax, s.blueMax};
    for (int64_t y = y0; y < y1; ++y) {
        const uint16_t* row = rgb + 3 * y * rowLength;
        for (int64_t x = x0; x < x1; ++x) {
            for (int c = 0; c < 3; ++c) {
                const uint32_t v = row[3 * x + c];
                lo[c] = std::min(lo[c], v);
                hi[c] = std::max(hi[c], v);
            }
        }
    }
    s.redMin = lo[0];
    s.redMax = hi[0];
    s.greenMin = lo[1];
    s.greenMax = hi[1];
    s.blueMin = lo[2];
    s.blueMax = hi[2];
    return s;
}
