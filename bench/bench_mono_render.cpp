// Mono display update (lookup table and render) against memcpy of the frame and of the bitmap.
// The update and its plain form are timed on the thread CPU clock in rounds interleaved with
// their floor, one table lookup per pixel stored as the program stores a bitmap of that size
// (Floor.h), and report the ratio of each round's pair with its spread.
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

// A W x H display bitmap and its camera frame, in memory of the kind the program's frame and
// display bitmap have; the bitmap starts offsetBytes past a 64-byte line.
struct Scene {
    int64_t W, H;
    cpu::PixelVector<uint16_t> frame;
    cpu::PixelVector<uint32_t> storage;
    uint32_t* bits;
    uint32_t greys[mono::kGrayTableSize];
    int greyCount;
    std::vector<uint32_t> lut;

    Scene(int64_t w, int64_t h, int64_t offsetBytes)
        : W(w), H(h), frame(size_t(w * h)), storage(size_t(w * h + 32)), lut(kLevels)
    {
        std::mt19937 rng(7);
        for (auto& v : frame)
            v = uint16_t(rng() % kLevels);
        const uintptr_t at = reinterpret_cast<uintptr_t>(storage.data());
        bits = storage.data() + ((64 - at % 64) % 64 + uintptr_t(offsetBytes)) / 4;
        greyCount = mono::buildDirectGrayTable(greys);
    }
};

const mono::MonoTone kTone{1800, 45, 40, 12};

void setBytes(benchmark::State& state, int64_t pixels)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels * 2);
    state.counters["Mpx"] = double(pixels) / (1 << 20);
}

// Arguments: orientation code, bitmap width and height, bitmap bytes past a 64-byte line.
void BM_MonoUpdate(benchmark::State& state)
{
    const int code = int(state.range(0));
    Scene s(state.range(1), state.range(2), state.range(3));
    floorbench::MonoFloor floor(s.W * s.H);
    // The render's floor: one 65536-entry table lookup per pixel, stored as the program stores a
    // bitmap of that size.
    floorbench::runInterleaved(
        state,
        [&] { floor.lookup(s.frame.data(), s.W * s.H); },
        [&] {
            mono::buildMonoLut(s.lut.data(), kLevels, 100, 3900, s.greys, s.greyCount);
            mono::renderMono(s.frame.data(), s.bits, s.W, s.H, code, s.lut.data(), kLevels, kTone);
            benchmark::DoNotOptimize(s.bits);
            benchmark::ClobberMemory();
        });
    setBytes(state, s.W * s.H);
}

// The straightforward form, pixel by pixel through the index map, for comparison.
void BM_MonoUpdatePlain(benchmark::State& state)
{
    const int code = int(state.range(0));
    Scene s(state.range(1), state.range(2), state.range(3));
    floorbench::MonoFloor floor(s.W * s.H);
    floorbench::runInterleaved(
        state,
        [&] { floor.lookup(s.frame.data(), s.W * s.H); },
        [&] {
            mono::buildMonoLut(s.lut.data(), kLevels, 100, 3900, s.greys, s.greyCount);
            const double K = mono::contrastFactor(kTone.contrast);
            const int64_t B = mono::brightnessOffset(kTone.brightness, kTone.bitDepth);
            const int64_t M = kTone.mean;
            const uint16_t* frame = s.frame.data();
            uint32_t* bits = s.bits;
            const uint32_t* lut = s.lut.data();
            orient::forEachPixel(code, s.W, s.H, [&](int64_t d, int64_t p) {
                int64_t i = M + int64_t(std::trunc(K * double(int64_t(frame[p]) - M))) + B;
                i = i < 0 ? 0 : i > kLevels - 1 ? kLevels - 1 : i;
                bits[d] = lut[i];
            });
            benchmark::DoNotOptimize(s.bits);
            benchmark::ClobberMemory();
        });
    setBytes(state, s.W * s.H);
}

// The parts of the update that do not depend on the frame size.
void BM_MonoLutOnly(benchmark::State& state)
{
    Scene s(1024, 1024, 0);
    for (auto _ : state) {
        mono::buildMonoLut(s.lut.data(), kLevels, 100, 3900, s.greys, s.greyCount);
        benchmark::DoNotOptimize(s.lut.data());
        benchmark::ClobberMemory();
    }
}

void BM_PixelTableOnly(benchmark::State& state)
{
    Scene s(1024, 1024, 0);
    std::vector<uint32_t> table(mono::kPixelTableSize);
    for (auto _ : state) {
        mono::buildMonoPixelTable(table.data(), s.lut.data(), kLevels, kTone);
        benchmark::DoNotOptimize(table.data());
        benchmark::ClobberMemory();
    }
}

void BM_MemcpyFrame(benchmark::State& state)
{
    Scene s(state.range(0), state.range(0), 0);
    cpu::PixelVector<uint16_t> copy(s.frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), s.frame.data(), s.frame.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state, s.W * s.H);
}

void BM_MemcpyBitmap(benchmark::State& state)
{
    Scene s(state.range(0), state.range(0), 0);
    const size_t n = size_t(s.W * s.H);
    cpu::PixelVector<uint32_t> copy(n);
    for (auto _ : state) {
        std::memcpy(copy.data(), s.bits, n * sizeof(uint32_t));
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

// Squares of 1, 4 and 16 megapixels with the bitmap on a line; the default Focus window turned
// (520 x 696), 1038 x 1392 and 2044 x 2048, whose rows start off the lines; and a 4-megapixel
// bitmap starting 16 bytes off a line.
void codesAndSizes(benchmark::internal::Benchmark* b)
{
    struct Shape {
        int64_t W, H, offset;
    };
    const Shape shapes[] = {{1024, 1024, 0}, {2048, 2048, 0}, {4096, 4096, 0}, {520, 696, 0},
                            {1038, 1392, 0}, {2044, 2048, 0}, {2048, 2048, 16}};
    for (const Shape& shape : shapes)
        for (int64_t code : {0, 1, 2, 3, 4, 5, 6, 7})
            b->Args({code, shape.W, shape.H, shape.offset});
    b->ArgNames({"code", "W", "H", "offset"});
}

}  // namespace

BENCHMARK(BM_MonoLutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelTableOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyFrame)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyBitmap)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonoUpdate)->Apply(codesAndSizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonoUpdatePlain)->Apply(codesAndSizes)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
