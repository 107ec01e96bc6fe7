// Mono display update (lookup table and render) against memcpy of the frame and of the bitmap.
#include "display/GrayTable.h"
#include "display/MonoLut.h"
#include "display/MonoRender.h"
#include "display/Orientation.h"

#include "Floor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kLevels = 4096;

struct Scene {
    int64_t W, H;
    std::vector<uint16_t> frame;
    std::vector<uint32_t> bits;
    uint32_t greys[mono::kGrayTableSize];
    int greyCount;
    std::vector<uint32_t> lut;

    explicit Scene(int64_t side) : W(side), H(side), frame(size_t(side * side)),
                                   bits(size_t(side * side)), lut(kLevels)
    {
        std::mt19937 rng(7);
        for (auto& v : frame)
            v = uint16_t(rng() % kLevels);
        greyCount = mono::buildDirectGrayTable(greys);
    }
};

Scene& scene(int64_t side)
{
    static Scene one(1024), four(2048), sixteen(4096);
    return side == 1024 ? one : side == 2048 ? four : sixteen;
}

const mono::MonoTone kTone{1800, 45, 40, 12};

void setBytes(benchmark::State& state, int64_t pixels)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels * 2);
    state.counters["Mpx"] = double(pixels) / (1 << 20);
}

void BM_MonoUpdate(benchmark::State& state)
{
    const int code = int(state.range(0));
    Scene& s = scene(state.range(1));
    floorbench::MonoFloor floor(s.W * s.H);
    // The render's floor: one 65536-entry table lookup per pixel.
    floorbench::FloorRatio ratio(
        [&] { floorbench::lookupPass(s.frame.data(), s.W * s.H, floor.table.data(), floor.out.data()); });
    for (auto _ : state) {
        mono::buildMonoLut(s.lut.data(), kLevels, 100, 3900, s.greys, s.greyCount);
        mono::renderMono(s.frame.data(), s.bits.data(), s.W, s.H, code, s.lut.data(), kLevels,
                         kTone);
        benchmark::DoNotOptimize(s.bits.data());
        benchmark::ClobberMemory();
    }
    ratio.report(state);
    setBytes(state, s.W * s.H);
}

// The straightforward form, pixel by pixel through the index map, for comparison.
void BM_MonoUpdatePlain(benchmark::State& state)
{
    const int code = int(state.range(0));
    Scene& s = scene(state.range(1));
    floorbench::MonoFloor floor(s.W * s.H);
    // The render's floor: one 65536-entry table lookup per pixel.
    floorbench::FloorRatio ratio(
        [&] { floorbench::lookupPass(s.frame.data(), s.W * s.H, floor.table.data(), floor.out.data()); });
    for (auto _ : state) {
        mono::buildMonoLut(s.lut.data(), kLevels, 100, 3900, s.greys, s.greyCount);
        const double K = mono::contrastFactor(kTone.contrast);
        const int64_t B = mono::brightnessOffset(kTone.brightness, kTone.bitDepth);
        const int64_t M = kTone.mean;
        const uint16_t* frame = s.frame.data();
        uint32_t* bits = s.bits.data();
        const uint32_t* lut = s.lut.data();
        orient::forEachPixel(code, s.W, s.H, [&](int64_t d, int64_t p) {
            int64_t i = M + int64_t(std::trunc(K * double(int64_t(frame[p]) - M))) + B;
            i = i < 0 ? 0 : i > kLevels - 1 ? kLevels - 1 : i;
            bits[d] = lut[i];
        });
        benchmark::DoNotOptimize(s.bits.data());
        benchmark::ClobberMemory();
    }
    ratio.report(state);
    setBytes(state, s.W * s.H);
}

// The parts of the update that do not depend on the frame size.
void BM_MonoLutOnly(benchmark::State& state)
{
    Scene& s = scene(1024);
    for (auto _ : state) {
        mono::buildMonoLut(s.lut.data(), kLevels, 100, 3900, s.greys, s.greyCount);
        benchmark::DoNotOptimize(s.lut.data());
        benchmark::ClobberMemory();
    }
}

void BM_PixelTableOnly(benchmark::State& state)
{
    Scene& s = scene(1024);
    std::vector<uint32_t> table(mono::kPixelTableSize);
    for (auto _ : state) {
        mono::buildMonoPixelTable(table.data(), s.lut.data(), kLevels, kTone);
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
}

void BM_MemcpyFrame(benchmark::State& state)
{
    Scene& s = scene(state.range(0));
    std::vector<uint16_t> copy(s.frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), s.frame.data(), s.frame.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, s.W * s.H);
}

void BM_MemcpyBitmap(benchmark::State& state)
{
    Scene& s = scene(state.range(0));
    std::vector<uint32_t> copy(s.bits.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), s.bits.data(), s.bits.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, s.W * s.H);
}

void sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t side : {1024, 2048, 4096})
        b->Arg(side);
}

void codesAndSizes(benchmark::internal::Benchmark* b)
{
    for (int64_t side : {1024, 2048, 4096})
        for (int64_t code : {0, 1, 2, 3, 4, 5, 6, 7})
            b->Args({code, side});
}

}  // namespace

BENCHMARK(BM_MonoLutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelTableOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrame)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyBitmap)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonoUpdate)->Apply(codesAndSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonoUpdatePlain)->Apply(codesAndSizes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
