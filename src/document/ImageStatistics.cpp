#include "document/ImageStatistics.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Up to four counts for every 16-bit value, the pixels in turn counted in each (a line apart
// beyond the first 65536, so that the counts of one value do not share their place in a page):
// the per-pixel work is that of a plain histogram, and neighbours of the same value (the common
// case in a camera image) do not wait on each other's increment. The sum and the levels at or
// above the histogram size come from the counts afterwards. All zero between measurements: a
// measurement clears the counts it read, so none is filled beforehand.
constexpr size_t kSetStride = 65536 + 16;
constexpr int kSets = 4;

uint32_t* countScratch()
{
    thread_local std::vector<uint32_t> counts(kSets * kSetStride);
    return counts.data();
}

// The smallest and largest count seen.
struct CountRange {
    uint32_t lo = 65535, hi = 0;
};

// One increment per pixel into `counts`. A function of its own from a 64-byte boundary, so that
// the speed of so short a loop does not hang on where it falls in the code.
[[gnu::noinline, gnu::aligned(64)]] void countIntoOneSet(const uint16_t* frame, int64_t n,
                                                         uint32_t* counts)
{
    for (int64_t i = 0; i < n; ++i)
        ++counts[frame[i]];
}

// Counts the n pixels into `Sets` of the sets in turn; returns the smallest and largest count.
template <int Sets>
[[gnu::noinline, gnu::aligned(64)]] CountRange countIntoSets(const uint16_t* frame, int64_t n,
                                                             uint32_t* sets)
{
    static_assert(Sets == 2 || Sets == 4);
    uint32_t* const a = sets;
    uint32_t* const b = sets + kSetStride;
    uint32_t* const c = sets + (Sets - 2) * kSetStride;
    uint32_t* const d = sets + (Sets - 1) * kSetStride;
    CountRange range;
    int64_t i = 0;
#if defined(__SSE2__)
    // The smallest and largest eight at a time beside the counting, as signed values moved by
    // 0x8000 (the order of the unsigned ones).
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    __m128i most = _mm_set1_epi16(int16_t(0x8000)), least = _mm_set1_epi16(0x7fff);
    for (; i + 8 <= n; i += 8) {
        const __m128i v =
            _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i)), flip);
        most = _mm_max_epi16(most, v);
        least = _mm_min_epi16(least, v);
        // With two sets c is a and d is b.
        ++a[frame[i]];
        ++b[frame[i + 1]];
        ++c[frame[i + 2]];
        ++d[frame[i + 3]];
        ++a[frame[i + 4]];
        ++b[frame[i + 5]];
        ++c[frame[i + 6]];
        ++d[frame[i + 7]];
    }
    if (i > 0) {
        alignas(16) uint16_t high[8], low[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(high), _mm_xor_si128(most, flip));
        _mm_store_si128(reinterpret_cast<__m128i*>(low), _mm_xor_si128(least, flip));
        range.hi = *std::max_element(high, high + 8);
        range.lo = *std::min_element(low, low + 8);
    }
#endif
    for (; i < n; ++i) {
        const uint32_t v = frame[i];
        range.lo = std::min(range.lo, v);
        range.hi = std::max(range.hi, v);
        ++a[v];
    }
    return range;
}

// Four sets as countIntoSets, for frames whose pixels often repeat their neighbours: a group of
// eight that all repeat the value before them is only counted, and its pixels are added to that
// value's count when the run ends.
[[gnu::noinline, gnu::aligned(64)]] CountRange countRunsIntoFourSets(const uint16_t* frame,
                                                                     int64_t n, uint32_t* sets)
{
#if defined(__SSE2__)
    uint32_t* const a = sets;
    uint32_t* const b = sets + kSetStride;
    uint32_t* const c = sets + 2 * kSetStride;
    uint32_t* const d = sets + 3 * kSetStride;
    CountRange range;
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    __m128i most = _mm_set1_epi16(int16_t(0x8000)), least = _mm_set1_epi16(0x7fff);
    uint32_t runValue = frame[0], run = 0;
    __m128i runs = _mm_set1_epi16(int16_t(runValue));
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(raw, runs)) == 0xFFFF) {
            run += 8;
            continue;
        }
        const __m128i v = _mm_xor_si128(raw, flip);
        most = _mm_max_epi16(most, v);
        least = _mm_min_epi16(least, v);
        a[runValue] += run;
        run = 0;
        ++a[frame[i]];
        ++b[frame[i + 1]];
        ++c[frame[i + 2]];
        ++d[frame[i + 3]];
        ++a[frame[i + 4]];
        ++b[frame[i + 5]];
        ++c[frame[i + 6]];
        ++d[frame[i + 7]];
        runValue = frame[i + 7];
        runs = _mm_set1_epi16(int16_t(runValue));
    }
    a[runValue] += run;
    alignas(16) uint16_t high[8], low[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(high), _mm_xor_si128(most, flip));
    _mm_store_si128(reinterpret_cast<__m128i*>(low), _mm_xor_si128(least, flip));
    // The groups only counted hold the first pixel's value or that of a group seen.
    range.hi = std::max<uint32_t>(*std::max_element(high, high + 8), i > 0 ? frame[0] : 0);
    range.lo = std::min<uint32_t>(*std::min_element(low, low + 8), i > 0 ? frame[0] : 65535);
    for (; i < n; ++i) {
        const uint32_t v = frame[i];
        range.lo = std::min(range.lo, v);
        range.hi = std::max(range.hi, v);
        ++a[v];
    }
    return range;
#else
    return countIntoSets<4>(frame, n, sets);
#endif
}

// Whether pixels of the frame often repeat the value of one or two before them, in 64 runs of
// 16 pixels spread over it: in a single set of counts each such pixel waits on the increment of
// the one before.
bool valuesRepeatOften(const uint16_t* frame, int64_t n)
{
    constexpr int64_t kRuns = 64, kRun = 16;
    if (n < kRun)
        return false;
    int64_t repeats = 0, looks = 0;
    for (int64_t r = 0; r < kRuns; ++r) {
        const uint16_t* run = frame + (n - kRun) * r / (kRuns - 1);
        for (int64_t k = 2; k < kRun; ++k) {
            repeats += run[k] == run[k - 1] || run[k] == run[k - 2];
            ++looks;
        }
    }
    return 4 * repeats >= looks;
}

constexpr uint32_t kBlock = 16;  // counts in a 64-byte line

// Whether any of the 16 counts from c holds a pixel.
inline bool anyCountIn(const uint32_t* c)
{
    uint32_t any = 0;
    for (uint32_t k = 0; k < kBlock; ++k)
        any |= c[k];
    return any != 0;
}

// The smallest and largest of the 65536 values with a count, a line at a time over the empty
// ones; `c` holds at least one count.
uint32_t firstCounted(const uint32_t* c)
{
    uint32_t v = 0;
    while (v + kBlock < 65536 && !anyCountIn(c + v))
        v += kBlock;
    while (v < 65535 && c[v] == 0)
        ++v;
    return v;
}

uint32_t lastCounted(const uint32_t* c)
{
    uint32_t v = 65536 - kBlock;
    while (v > 0 && !anyCountIn(c + v))
        v -= kBlock;
    v += kBlock - 1;
    while (v > 0 && c[v] == 0)
        --v;
    return v;
}

// The sum of v x c[v] for v from lo to hi, exact in 64 bits.
uint64_t weightedSum(const uint32_t* c, uint32_t lo, uint32_t hi)
{
    uint64_t sum = 0;
    uint32_t v = lo;
#if defined(__SSE2__)
    // Four values at a time: products of the even and of the odd lanes, 32 by 32 bits into 64.
    __m128i sums = _mm_setzero_si128();
    __m128i values = _mm_setr_epi32(int32_t(v), int32_t(v + 1), int32_t(v + 2), int32_t(v + 3));
    for (; v + 4 <= hi + 1; v += 4) {
        const __m128i counts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + v));
        sums = _mm_add_epi64(sums, _mm_mul_epu32(values, counts));
        sums = _mm_add_epi64(sums, _mm_mul_epu32(_mm_srli_epi64(values, 32),
                                                 _mm_srli_epi64(counts, 32)));
        values = _mm_add_epi32(values, _mm_set1_epi32(4));
    }
    alignas(16) uint64_t lanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
    sum = lanes[0] + lanes[1];
#endif
    for (; v <= hi; ++v)
        sum += uint64_t(v) * c[v];
    return sum;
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

HistogramWays histogramWaysFor(const uint16_t* frame, int64_t n, int32_t levels)
{
    if (valuesRepeatOften(frame, n))
        return HistogramWays::Four;
    return levels < 65536 ? HistogramWays::Two : HistogramWays::One;
}

FrameStatistics computeHistogram(const uint16_t* frame, int32_t width, int32_t height,
                                 std::span<int32_t> histogram, const HistogramParams& params)
{
    return computeHistogram(frame, width, height, histogram, params, HistogramWays::Automatic);
}

FrameStatistics computeHistogram(const uint16_t* frame, int32_t width, int32_t height,
                                 std::span<int32_t> histogram, const HistogramParams& params,
                                 HistogramWays ways)
{
    const int32_t levels = static_cast<int32_t>(histogram.size());
    const int64_t n = (width > 0 && height > 0 && frame) ? int64_t(width) * height : 0;
    if (n == 0 || levels == 0) {
        std::fill(histogram.begin(), histogram.end(), 0);
        return levelsFromHistogram(histogram, 0, params);
    }
    cpu::clearUpperVectorState();

    // The sum is exact in 64 bits and so is its conversion (n × 65535 < 2^53): the same mean
    // as a double-precision running sum.
    auto measured = [&](uint32_t lo, uint32_t hi, uint64_t sum) {
        FrameStatistics s = levelsInRange(histogram, n, params, int32_t(lo), int32_t(hi));
        s.mean = int32_t(double(sum) / double(n));
        return s;
    };

    // A frame of fewer pixels than counts is counted straight into the histogram: the sum comes
    // from the pixels, and only the levels between its smallest and largest count are walked.
    if (n < 65536) {
        std::fill(histogram.begin(), histogram.end(), 0);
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
        return measured(lo, hi, sum);
    }

    if (ways == HistogramWays::Automatic)
        ways = histogramWaysFor(frame, n, levels);

    // One set: a histogram with a level for every count is counted into directly; a smaller one
    // goes through the first of the sets of counts.
    if (ways == HistogramWays::One && levels >= 65536) {
        std::fill(histogram.begin(), histogram.end(), 0);
        uint32_t* h = reinterpret_cast<uint32_t*>(histogram.data());
        countIntoOneSet(frame, n, h);
        const uint32_t lo = firstCounted(h), hi = lastCounted(h);
        return measured(lo, hi, weightedSum(h, lo, hi));
    }

    uint32_t* const sets = countScratch();
    CountRange range;
    if (ways == HistogramWays::One) {
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t v = frame[i];
            range.lo = std::min(range.lo, v);
            range.hi = std::max(range.hi, v);
            ++sets[v];
        }
    } else if (ways == HistogramWays::Two) {
        range = countIntoSets<2>(frame, n, sets);
    } else {
        range = countRunsIntoFourSets(frame, n, sets);
    }
    const uint32_t lo = range.lo, hi = range.hi;
    // Only the values from the smallest count to the largest are read, and cleared for the next
    // measurement; counts at or above the histogram size enter the mean only.
    const uint32_t kept = uint32_t(levels);
    // The levels outside them hold nothing.
    std::fill(histogram.begin(), histogram.begin() + std::min(lo, kept), 0);
    std::fill(histogram.begin() + std::min(hi + 1, kept), histogram.end(), 0);
    uint32_t* const a = sets;
    uint32_t* const b = sets + kSetStride;
    uint32_t* const c = sets + 2 * kSetStride;
    uint32_t* const d = sets + 3 * kSetStride;
    uint64_t sum = 0;
    uint32_t v = lo;
    for (; v <= hi && v < kept; ++v) {
        const uint32_t count = a[v] + b[v] + c[v] + d[v];
        sum += uint64_t(v) * count;
        histogram[v] = int32_t(count);
        a[v] = b[v] = c[v] = d[v] = 0;
    }
    for (; v <= hi; ++v) {
        sum += uint64_t(v) * (a[v] + b[v] + c[v] + d[v]);
        a[v] = b[v] = c[v] = d[v] = 0;
    }
    return measured(lo, hi, sum);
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
