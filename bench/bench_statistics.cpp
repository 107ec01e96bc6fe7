// Frame statistics (histogram, mean, levels, peak, saturation) beside memcpy of the same frame,
// for 1, 4 and 16 megapixel frames of 12- and 16-bit camera data and flat frames of one count
// (of 4096 and of 65536 levels), with the ratio to the floor of the histogram of the same levels
// in its leanest form (one, two or four sets of counts, the fastest for the frame), timed on the
// thread CPU clock in rounds interleaved with the floor.
#include "document/ImageStatistics.h"

#include "Floor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

enum class Scene { Camera12, Camera16, Flat, Flat16 };

// A frame like a camera gives: bias plus a smooth scene plus noise, or one flat level, in memory
// of the kind the program's frame has.
cpu::PixelVector<uint16_t> makeFrame(int side, Scene scene)
{
    cpu::PixelVector<uint16_t> frame(size_t(side) * size_t(side));
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 12.0);
    const double top = scene == Scene::Camera16 ? 65535.0 : 4095.0;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double v = scene == Scene::Flat16 ? 0.45 * 65535.0 : 600.0;
            if (scene == Scene::Camera12 || scene == Scene::Camera16)
                v += 0.6 * top * (x + y) / (2.0 * side) + noise(random);
            frame[size_t(y) * size_t(side) + size_t(x)] =
                uint16_t(std::clamp(v, 0.0, top));
        }
    return frame;
}

int sideOf(int64_t megapixels)
{
    return megapixels == 1 ? 1024 : megapixels == 4 ? 2048 : 4096;
}

void BM_Memcpy(benchmark::State& state)
{
    const int side = sideOf(state.range(0));
    const cpu::PixelVector<uint16_t> frame = makeFrame(side, Scene::Camera12);
    cpu::PixelVector<uint16_t> copy(frame.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.data(), frame.size() * 2);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()) * 2);
}

void statistics(benchmark::State& state, Scene scene, int32_t levels)
{
    const int side = sideOf(state.range(0));
    const cpu::PixelVector<uint16_t> frame = makeFrame(side, scene);
    std::vector<int32_t> histogram(static_cast<size_t>(levels));
    const HistogramParams params{100, false};
    floorbench::LeanHistogram floor(levels);
    floorbench::runInterleaved(
        state, [&] { floor.run(frame.data(), int64_t(frame.size())); },
        [&] {
            FrameStatistics s = computeHistogram(frame.data(), side, side, histogram, params);
            benchmark::DoNotOptimize(s);
            benchmark::ClobberMemory();
        });
    state.counters["floor_ways"] = floor.ways();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()) * 2);
}

// The straightforward form: a test per pixel and a double-precision running sum.
void plainStatistics(benchmark::State& state, Scene scene, int32_t levels)
{
    const int side = sideOf(state.range(0));
    const cpu::PixelVector<uint16_t> frame = makeFrame(side, scene);
    std::vector<int32_t> histogram(static_cast<size_t>(levels));
    const HistogramParams params{100, false};
    floorbench::LeanHistogram floor(levels);
    floorbench::runInterleaved(
        state, [&] { floor.run(frame.data(), int64_t(frame.size())); },
        [&] {
            std::fill(histogram.begin(), histogram.end(), 0);
            double sum = 0;
            for (uint16_t v : frame) {
                if (v < levels)
                    ++histogram[v];
                sum += v;
            }
            FrameStatistics s = levelsFromHistogram(histogram, int64_t(frame.size()), params);
            s.mean = int32_t(sum / double(frame.size()));
            benchmark::DoNotOptimize(s);
            benchmark::ClobberMemory();
        });
    state.counters["floor_ways"] = floor.ways();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()) * 2);
}

void BM_Statistics12Bit(benchmark::State& state) { statistics(state, Scene::Camera12, 4096); }
void BM_Statistics16Bit(benchmark::State& state) { statistics(state, Scene::Camera16, 65536); }
void BM_StatisticsFlat(benchmark::State& state) { statistics(state, Scene::Flat, 4096); }
void BM_StatisticsFlat16Bit(benchmark::State& state) { statistics(state, Scene::Flat16, 65536); }
void BM_PlainStatistics12Bit(benchmark::State& state) { plainStatistics(state, Scene::Camera12, 4096); }
void BM_PlainStatistics16Bit(benchmark::State& state) { plainStatistics(state, Scene::Camera16, 65536); }
void BM_PlainStatisticsFlat(benchmark::State& state) { plainStatistics(state, Scene::Flat, 4096); }
void BM_PlainStatisticsFlat16Bit(benchmark::State& state) { plainStatistics(state, Scene::Flat16, 65536); }

}  // namespace

BENCHMARK(BM_Memcpy)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Statistics12Bit)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Statistics16Bit)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatisticsFlat)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StatisticsFlat16Bit)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainStatistics12Bit)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainStatistics16Bit)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainStatisticsFlat)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainStatisticsFlat16Bit)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
