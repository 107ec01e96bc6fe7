#include "document/ImageStatistics.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Counting into several tables, one per pixel of a group, keeps runs of equal counts (flat
// frames) from waiting on the previous increment of the same level.
constexpr int kLanes = 4;

// Scratch tables of one thread: kLanes × (levels + 1) counts, the last of each for counts at or
// above the histogram size.
std::vector<uint32_t>& laneScratch()
{
    thread_local std::vector<uint32_t> scratch;
    return scratch;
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

FrameStatistics levelsFromHistogram(std::span<const int32_t> histogram, int64_t pixelCount,
                                    const HistogramParams& params)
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
    for (int32_t level = levels - 1; level >= 1; --level) {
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
    for (int32_t level = 0; level <= levels - 2; ++level) {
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

// Counts every pixel into `lanes` tables of (levels + 1) counts, pixel i into table i % Lanes;
// counts at or above `levels` go to each table's last entry (with Clamp; without it every count
// has its level). Returns the sum of all counts.
template <int Lanes, bool Clamp>
uint64_t countFrame(const uint16_t* frame, int64_t n, uint32_t* lanes, size_t stride,
                    uint32_t levels)
{
    auto index = [levels](uint32_t v) { return Clamp ? std::min(v, levels) : v; };
    uint64_t sums[2] = {0, 0};
    int64_t i = 0;
    for (; i + Lanes <= n; i += Lanes) {
        for (int k = 0; k < Lanes; ++k) {
            const uint32_t v = frame[i + k];
            sums[k & 1] += v;
            ++lanes[size_t(k) * stride + index(v)];
        }
    }
    for (; i < n; ++i) {
        const uint32_t v = frame[i];
        sums[0] += v;
        ++lanes[index(v)];
    }
    return sums[0] + sums[1];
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

    const size_t stride = size_t(levels) + 1;
    std::vector<uint32_t>& lanes = laneScratch();
    lanes.assign(stride * kLanes, 0);
    const uint64_t sum =
        levels >= 65536
            ? countFrame<kLanes, false>(frame, n, lanes.data(), stride, uint32_t(levels))
            : countFrame<kLanes, true>(frame, n, lanes.data(), stride, uint32_t(levels));
    for (int32_t level = 0; level < levels; ++level) {
        uint32_t count = 0;
        for (int k = 0; k < kLanes; ++k)
            count += lanes[size_t(k) * stride + size_t(level)];
        histogram[level] = int32_t(count);
    }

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
