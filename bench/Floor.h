#pragma once
// The memory-bound floor of each task, measured in the same run as the task itself, so that a
// benchmark reports its time as a ratio ("xFloor") that noise from other work on the machine
// leaves mostly alone.
#include "display/ColourPixel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace floorbench {

// A 16-bit histogram pass: one increment per pixel.
inline void histogramPass(const uint16_t* p, int64_t n, int32_t* hist65536)
{
    std::fill_n(hist65536, 65536, 0);
    for (int64_t i = 0; i < n; ++i)
        ++hist65536[p[i]];
    benchmark::DoNotOptimize(hist65536);
}

// A 65536-entry table lookup pass: one 32-bit display value per pixel.
inline void lookupPass(const uint16_t* p, int64_t n, const uint32_t* table, uint32_t* out)
{
    for (int64_t i = 0; i < n; ++i)
        out[i] = table[p[i]];
    benchmark::DoNotOptimize(out);
}

// Three histogram increments per colour pixel.
inline void colourHistogramPass(const Rgb48Pixel* p, int64_t n, int32_t* r, int32_t* g, int32_t* b)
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
inline void colourLookupPass(const Rgb48Pixel* p, int64_t n, const uint8_t* r, const uint8_t* g,
                             const uint8_t* b, uint32_t* out)
{
    for (int64_t i = 0; i < n; ++i)
        out[i] = uint32_t(r[p[i].red]) << 16 | uint32_t(g[p[i].green]) << 8 | b[p[i].blue];
    benchmark::DoNotOptimize(out);
}

// Buffers for the colour floor of n pixels (tables of 65536 entries, so no value is out of range).
struct ColourFloor {
    std::vector<int32_t> hist[3];
    std::vector<uint8_t> lut[3];
    std::vector<uint32_t> out;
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

struct MonoFloor {
    std::vector<int32_t> hist = std::vector<int32_t>(65536);
    std::vector<uint32_t> table = std::vector<uint32_t>(65536);
    std::vector<uint32_t> out;
    explicit MonoFloor(int64_t n) : out(size_t(n))
    {
        for (size_t v = 0; v < table.size(); ++v)
            table[v] = uint32_t(v >> 4) * 0x010101u;
    }
    void histogramAndLookup(const uint16_t* p, int64_t n)
    {
        histogramPass(p, n, hist.data());
        lookupPass(p, n, table.data(), out.data());
    }
};

inline double secondsOf(const std::function<void()>& f)
{
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Times the floor kernel a few times before and after the benchmark's own loop, and the loop
// itself, and reports the median floor ("floor_ms") and the ratio of one iteration to it.
class FloorRatio {
public:
    explicit FloorRatio(std::function<void()> floorKernel, int samples = 5)
        : floor_(std::move(floorKernel)), samples_(samples)
    {
        sample();
        start_ = std::chrono::steady_clock::now();
    }
    void report(benchmark::State& state)
    {
        const double loop =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        sample();
        std::nth_element(times_.begin(), times_.begin() + times_.size() / 2, times_.end());
        const double floor = times_[times_.size() / 2];
        const double perIteration = state.iterations() > 0 ? loop / double(state.iterations()) : 0.0;
        state.counters["floor_ms"] = floor * 1e3;
        state.counters["xFloor"] = floor > 0.0 ? perIteration / floor : 0.0;
    }
private:
    void sample()
    {
        for (int i = 0; i < samples_; ++i)
            times_.push_back(secondsOf(floor_));
    }
    std::function<void()> floor_;
    int samples_;
    std::vector<double> times_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace floorbench
