#pragma once
// The memory-bound floor of each task, measured in the same run as the task itself, so that a
// benchmark reports its time as a ratio ("xFloor") that noise from other work on the machine
// leaves mostly alone.
#include "cpu/PixelMemory.h"
#include "display/ColourPixel.h"

#include <benchmark/benchmark.h>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

namespace floorbench {

// The colour floors' loops are functions of their own, each from a 64-byte boundary, so that their
// speed does not move with the code around them (it moved by a fifth from one build to another).

// Three histogram increments per colour pixel.
[[gnu::noinline, gnu::aligned(64)]] inline void colourHistogramPass(const Rgb48Pixel* p, int64_t n,
                                                                   int32_t* r, int32_t* g,
                                                                   int32_t* b)
{
    std::fill_n(r, 65536, 0);
    std::fill_n(g, 65536, 0);
    std::fill_n(b, 65536, 0);
    for (int64_t i = 0; i < n; ++i) {
        ++r[p[i].red];
        ++g[p[i].green];
        ++b[p[i].blue];
    }
    benchmark::DoNotOptimize(r);
}

// Three byte-table lookups per colour pixel into one 0x00RRGGBB value.
[[gnu::noinline, gnu::aligned(64)]] inline void colourLookupPass(const Rgb48Pixel* p, int64_t n,
                                                                const uint8_t* r, const uint8_t* g,
                                                                const uint8_t* b, uint32_t* out)
{
    for (int64_t i = 0; i < n; ++i)
        out[i] = uint32_t(r[p[i].red]) << 16 | uint32_t(g[p[i].green]) << 8 | b[p[i].blue];
    benchmark::DoNotOptimize(out);
}

// Buffers for the colour floor of n pixels (tables of 65536 entries, so no value is out of range).
// The display values go to memory of the kind the view's display bitmap has.
struct ColourFloor {
    std::vector<int32_t> hist[3];
    std::vector<uint8_t> lut[3];
    cpu::PixelVector<uint32_t> out;
    explicit ColourFloor(int64_t n) : out(size_t(n))
    {
        for (int c = 0; c < 3; ++c) {
            hist[c].assign(65536, 0);
            lut[c].resize(65536);
            for (size_t v = 0; v < 65536; ++v)
                lut[c][v] = uint8_t(v >> 4);
        }
    }
    // Three histogram passes plus three table lookups per pixel.
    void histogramsAndLookups(const Rgb48Pixel* p, int64_t n)
    {
        colourHistogramPass(p, n, hist[0].data(), hist[1].data(), hist[2].data());
        lookups(p, n);
    }
    void lookups(const Rgb48Pixel* p, int64_t n)
    {
        colourLookupPass(p, n, lut[0].data(), lut[1].data(), lut[2].data(), out.data());
    }
};

// The least memory traffic of a colour update of n pixels: each mosaic count read once and a
// colour pixel written for it with three histogram increments, then each colour pixel read and
// its display value written through three byte tables. The colour pixels live in memory of the
// kind the document's colour buffer has.
struct ColourUpdateFloor {
    ColourFloor tables;
    cpu::PixelVector<Rgb48Pixel> rgb;
    explicit ColourUpdateFloor(int64_t n) : tables(n), rgb(size_t(n)) {}
    [[gnu::noinline, gnu::aligned(64)]] void run(const uint16_t* mosaic, int64_t n)
    {
        int32_t* r = tables.hist[0].data();
        int32_t* g = tables.hist[1].data();
        int32_t* b = tables.hist[2].data();
        std::fill_n(r, 65536, 0);
        std::fill_n(g, 65536, 0);
        std::fill_n(b, 65536, 0);
        Rgb48Pixel* out = rgb.data();
        for (int64_t i = 0; i < n; ++i) {
            const uint16_t v = mosaic[i];
            out[i] = Rgb48Pixel{v, v, v};
            ++r[v];
            ++g[v];
            ++b[v];
        }
        benchmark::DoNotOptimize(out);
        tables.lookups(out, n);
    }
};

// CPU time of the calling thread: work of other processes on the machine does not enter it.
inline double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double threadSecondsOf(const std::function<void()>& f)
{
    const double t0 = threadSeconds();
    f();
    return threadSeconds() - t0;
}

// Median, least and greatest of a set of values.
struct Spread {
    double median = 0.0, low = 0.0, high = 0.0;
};

inline Spread spreadOf(std::vector<double> v)
{
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    s.low = v.front();
    s.high = v.back();
    return s;
}

// Rounds of a task and its floor, set by QV_BENCH_ROUNDS (15 when unset).
inline int benchRounds()
{
    const char* text = std::getenv("QV_BENCH_ROUNDS");
    const int rounds = text ? std::atoi(text) : 15;
    return std::max(rounds, 1);
}

struct Interleaved {
    Spread ratio;         // task / floor of the same round
    Spread taskSeconds;
    Spread floorSeconds;
};

// After one untimed run of each, times the floor and the task back to back in every round on the
// thread CPU clock, the one going first alternating, so that both meet the same load; the ratio
// of each round is taken from its own pair.
inline Interleaved interleave(const std::function<void()>& floor, const std::function<void()>& task,
                              int rounds)
{
    floor();
    task();
    std::vector<double> ratios, taskTimes, floorTimes;
    for (int k = 0; k < rounds; ++k) {
        double f, t;
        if (k % 2 == 0) {
            f = threadSecondsOf(floor);
            t = threadSecondsOf(task);
        } else {
            t = threadSecondsOf(task);
            f = threadSecondsOf(floor);
        }
        taskTimes.push_back(t);
        floorTimes.push_back(f);
        ratios.push_back(f > 0.0 ? t / f : 0.0);
    }
    return Interleaved{spreadOf(ratios), spreadOf(taskTimes), spreadOf(floorTimes)};
}

// Runs interleave once as the benchmark's only iteration and reports the task's median time,
// the floor's, and the ratio with its spread (least and greatest of the rounds).
inline Interleaved runInterleaved(benchmark::State& state, const std::function<void()>& floor,
                                  const std::function<void()>& task)
{
    Interleaved r;
    for (auto _ : state) {
        r = interleave(floor, task, benchRounds());
        state.SetIterationTime(r.taskSeconds.median);
    }
    state.counters["floor_ms"] = r.floorSeconds.median * 1e3;
    state.counters["xFloor"] = r.ratio.median;
    state.counters["xFloor_lo"] = r.ratio.low;
    state.counters["xFloor_hi"] = r.ratio.high;
    return r;
}

// The least work of a bias and dark correction of n pixels, in place: each frame pixel less the
// sum of its bias and dark pixel, going to 0 rather than below. One streaming pass over the frame
// and both calibration frames, an add and a saturating subtract per vector, in the widest
// vectors the processor has.
#if defined(__x86_64__)
[[gnu::noinline, gnu::aligned(64)]] __attribute__((target("avx2"))) inline void
subtractAndClampAvx2(uint16_t* p, const uint16_t* bias, const uint16_t* dark, int64_t n)
{
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dark + i));
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + i),
                            _mm256_subs_epu16(v, _mm256_add_epi16(b, d)));
    }
    for (; i < n; ++i) {
        const uint16_t amount = uint16_t(bias[i] + dark[i]);
        p[i] = p[i] > amount ? uint16_t(p[i] - amount) : uint16_t(0);
    }
}
#endif

[[gnu::noinline, gnu::aligned(64)]] inline void subtractAndClampPlain(uint16_t* p, const uint16_t* bias,
                                                                     const uint16_t* dark, int64_t n)
{
    for (int64_t i = 0; i < n; ++i) {
        const uint16_t amount = uint16_t(bias[i] + dark[i]);
        p[i] = p[i] > amount ? uint16_t(p[i] - amount) : uint16_t(0);
    }
}

inline void subtractAndClampPass(uint16_t* p, const uint16_t* bias, const uint16_t* dark, int64_t n)
{
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        subtractAndClampAvx2(p, bias, dark, n);
    else
#endif
        subtractAndClampPlain(p, bias, dark, n);
    benchmark::DoNotOptimize(p);
}

// As interleave, for a floor and a task that change their data in place: `prepare` lays the
// data afresh, untimed, before every timed call of either.
inline Interleaved interleaveFresh(const std::function<void()>& prepare,
                                   const std::function<void()>& floor,
                                   const std::function<void()>& task, int rounds)
{
    auto fresh = [&](const std::function<void()>& f) {
        prepare();
        return threadSecondsOf(f);
    };
    fresh(floor);
    fresh(task);
    std::vector<double> ratios, taskTimes, floorTimes;
    for (int k = 0; k < rounds; ++k) {
        double f, t;
        if (k % 2 == 0) {
            f = fresh(floor);
            t = fresh(task);
        } else {
            t = fresh(task);
            f = fresh(floor);
        }
        taskTimes.push_back(t);
        floorTimes.push_back(f);
        ratios.push_back(f > 0.0 ? t / f : 0.0);
    }
    return Interleaved{spreadOf(ratios), spreadOf(taskTimes), spreadOf(floorTimes)};
}

// runInterleaved over interleaveFresh.
inline Interleaved runInterleavedFresh(benchmark::State& state, const std::function<void()>& prepare,
                                       const std::function<void()>& floor,
                                       const std::function<void()>& task)
{
    Interleaved r;
    for (auto _ : state) {
        r = interleaveFresh(prepare, floor, task, benchRounds());
        state.SetIterationTime(r.taskSeconds.median);
    }
    state.counters["floor_ms"] = r.floorSeconds.median * 1e3;
    state.counters["xFloor"] = r.ratio.median;
    state.counters["xFloor_lo"] = r.ratio.low;
    state.counters["xFloor_hi"] = r.ratio.high;
    return r;
}

// The mono floor. Its loops are functions of their own from a 64-byte boundary, as the colour
// floors' are.

// One increment per pixel into `levels` counts, cleared first.
[[gnu::noinline, gnu::aligned(64)]] inline void histogramPass(const uint16_t* p, int64_t n,
                                                             int32_t* hist, int32_t levels)
{
    std::fill_n(hist, levels, 0);
    for (int64_t i = 0; i < n; ++i)
        ++hist[p[i]];
}

// One increment per pixel into two or four sets of counts `stride` apart, neighbouring pixels in
// different sets, so that pixels of one value do not wait on each other's increment.
[[gnu::noinline, gnu::aligned(64)]] inline void twoWayPass(const uint16_t* p, int64_t n,
                                                          int32_t* sets, size_t stride)
{
    int32_t* a = sets;
    int32_t* b = sets + stride;
    int64_t i = 0;
    for (; i + 2 <= n; i += 2) {
        ++a[p[i]];
        ++b[p[i + 1]];
    }
    if (i < n)
        ++a[p[i]];
}

[[gnu::noinline, gnu::aligned(64)]] inline void fourWayPass(const uint16_t* p, int64_t n,
                                                           int32_t* sets, size_t stride)
{
    int32_t* a = sets;
    int32_t* b = sets + stride;
    int32_t* c = sets + 2 * stride;
    int32_t* d = sets + 3 * stride;
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        ++a[p[i]];
        ++b[p[i + 1]];
        ++c[p[i + 2]];
        ++d[p[i + 3]];
    }
    for (; i < n; ++i)
        ++a[p[i]];
}

// hist[v] := the sum of the sets' counts of v, and the sets cleared, for v below `levels`.
template <int Ways>
[[gnu::noinline, gnu::aligned(64)]] void sumSets(int32_t* hist, int32_t* sets, size_t stride,
                                                 int32_t levels)
{
    for (int32_t v = 0; v < levels; ++v) {
        int32_t sum = 0;
        for (int k = 0; k < Ways; ++k) {
            sum += sets[size_t(k) * stride + size_t(v)];
            sets[size_t(k) * stride + size_t(v)] = 0;
        }
        hist[v] = sum;
    }
}

// The histogram of a frame whose counts all lie below `levels`, in the leanest of three forms:
// one set of counts, or two or four sets summed afterwards (kept all zero between passes: the
// sum clears what it reads). Which is fastest hangs on the frame and the processor, so the first
// pass times each in interleaved rounds and keeps the one of the least median.
class LeanHistogram {
public:
    explicit LeanHistogram(int32_t levels)
        : levels_(levels), stride_(size_t(levels) + 16), hist_(size_t(levels)), sets_(4 * stride_)
    {
    }

    void run(const uint16_t* p, int64_t n)
    {
        if (ways_ == 0)
            choose(p, n);
        runWays(ways_, p, n);
    }

    // 0 until the first pass has chosen.
    int ways() const { return ways_; }
    const std::vector<int32_t>& histogram() const { return hist_; }

private:
    void runWays(int ways, const uint16_t* p, int64_t n)
    {
        switch (ways) {
        case 1: histogramPass(p, n, hist_.data(), levels_); break;
        case 2:
            twoWayPass(p, n, sets_.data(), stride_);
            sumSets<2>(hist_.data(), sets_.data(), stride_, levels_);
            break;
        default:
            fourWayPass(p, n, sets_.data(), stride_);
            sumSets<4>(hist_.data(), sets_.data(), stride_, levels_);
            break;
        }
        benchmark::DoNotOptimize(hist_.data());
        benchmark::ClobberMemory();
    }

    void choose(const uint16_t* p, int64_t n)
    {
        // The forms count only below `levels`, and must agree.
        if (std::any_of(p, p + n, [this](uint16_t v) { return v >= levels_; })) {
            std::fprintf(stderr, "a floor of %d levels was given a count above them\n", levels_);
            std::abort();
        }
        constexpr int kForms[3] = {1, 2, 4};
        runWays(1, p, n);
        const std::vector<int32_t> oneWay = hist_;
        for (int ways : {2, 4}) {
            runWays(ways, p, n);
            if (hist_ != oneWay) {
                std::fprintf(stderr, "the %d-way histogram differs from the one-way one\n", ways);
                std::abort();
            }
        }
        std::vector<double> times[3];
        for (int round = 0; round < 9; ++round)
            for (int k = 0; k < 3; ++k) {
                const int form = (k + round) % 3;
                times[form].push_back(threadSecondsOf([&] { runWays(kForms[form], p, n); }));
            }
        int best = 0;
        for (int form = 1; form < 3; ++form)
            if (spreadOf(times[form]).median < spreadOf(times[best]).median)
                best = form;
        ways_ = kForms[best];
    }

    int32_t levels_;
    size_t stride_;
    std::vector<int32_t> hist_;
    std::vector<int32_t> sets_;
    int ways_ = 0;
};

// One display value per pixel from a 65536-entry table.
[[gnu::noinline, gnu::aligned(64)]] inline void lookupPass(const uint16_t* p, int64_t n,
                                                          const uint32_t* table, uint32_t* out)
{
    for (int64_t i = 0; i < n; ++i)
        out[i] = table[p[i]];
}

// The same, written past the caches in whole 64-byte lines, four values to a store, each loaded
// straight into a vector register (as the program writes a bitmap of 1 MB and more).
[[gnu::noinline, gnu::aligned(64)]] inline void streamedLookupPass(const uint16_t* p, int64_t n,
                                                                  const uint32_t* table,
                                                                  uint32_t* out)
{
    int64_t i = 0;
#if defined(__SSE2__)
    for (; i < n && reinterpret_cast<uintptr_t>(out + i) % 16 != 0; ++i)
        out[i] = table[p[i]];
    for (; i + 4 <= n; i += 4) {
        const __m128i a = _mm_cvtsi32_si128(int(table[p[i]]));
        const __m128i b = _mm_cvtsi32_si128(int(table[p[i + 1]]));
        const __m128i c = _mm_cvtsi32_si128(int(table[p[i + 2]]));
        const __m128i d = _mm_cvtsi32_si128(int(table[p[i + 3]]));
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d)));
    }
    _mm_sfence();
#endif
    for (; i < n; ++i)
        out[i] = table[p[i]];
}

// The least work of a mono display update of n pixels: the histogram of `levels` levels in its
// leanest form, then one display value per pixel from a 65536-entry table, stored as the program
// stores a bitmap of that size. The display values go to memory of the kind the view's display
// bitmap has.
struct MonoFloor {
    LeanHistogram histogram;
    std::vector<uint32_t> table = std::vector<uint32_t>(65536);
    cpu::PixelVector<uint32_t> out;
    explicit MonoFloor(int64_t n, int32_t levels = 65536) : histogram(levels), out(size_t(n))
    {
        for (size_t v = 0; v < table.size(); ++v)
            table[v] = uint32_t(v >> 4) * 0x010101u;
    }
    // Bitmaps of 1 MB and more are written past the caches.
    static bool streams(int64_t n) { return n * 4 >= (int64_t(1) << 20); }
    void lookup(const uint16_t* p, int64_t n)
    {
        if (streams(n))
            streamedLookupPass(p, n, table.data(), out.data());
        else
            lookupPass(p, n, table.data(), out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    // The first call also chooses the histogram's form.
    void histogramAndLookup(const uint16_t* p, int64_t n)
    {
        histogram.run(p, n);
        lookup(p, n);
    }
};

}  // namespace floorbench
