// The colour display path (interpolation, automatic levels, tables, render) for mosaics of 1, 4
// and 16 megapixels, the render also at camera rows of even and odd lengths, beside memcpy of the
// same bytes; each kernel also reports its ratio to the
// floor of its task (three histogram increments and three byte-table lookups per pixel).
#include "display/ColourDemosaic.h"
#include "display/ColourLevels.h"
#include "display/ColourRender.h"
#include "BenchVectorPath.h"
#include "Floor.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace colour;

namespace {

constexpr int kLevels = 4096;

struct Scene {
    ColourGeometry g;
    CameraRegion region{};
    // The frame, colour buffer and bitmap in memory of the kind the program's have.
    cpu::PixelVector<uint16_t> frame;
    cpu::PixelVector<Rgb48Pixel> rgb;
    std::vector<int32_t> hist[3];
    std::vector<uint8_t> lut[3];
    cpu::PixelVector<uint32_t> bits;
    ColourHalfSettings half;
    DisplaySettings display{};
    ColourAppState app;

    // A camera frame of rows of `width` pixels, `height` of them, shown at `orientation` (the
    // display's width and height exchanged at odd codes).
    Scene(int width, int height, int orientation)
    {
        const bool turned = orientation & 1;
        g.nWidth = turned ? height : width;
        g.nHeight = turned ? width : height;
        g.nOrientation = orientation;
        g.nHistogramSize = kLevels;
        const size_t n = size_t(width) * size_t(height);
        frame.resize(n);
        std::mt19937 rng(3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const MosaicColour c = mosaicColourAt(x, y);
                const int base = c == MosaicColour::Red ? 1800 : c == MosaicColour::Green ? 2400 : 900;
                frame[size_t(y) * size_t(width) + size_t(x)] =
                    uint16_t(base + (x * 3 + y * 5) % 700 + rng() % 64);
            }
        rgb.resize(n);
        bits.resize(n);
        for (auto& h : hist)
            h.resize(kLevels);
        for (auto& t : lut)
            t.resize(kLevels);
        display.brightness = display.contrast = display.saturation = 50;
        app.dRedGreenRatio = 0.83;
        app.dBlueRedRatio = 0.52;
        app.dBlueGreenRatio = 0.427;
    }

    // One colour display update of an acquired mosaic.
    void update()
    {
        const ColourMeans means = demosaicFrame(g, region, frame.data(), rgb.data(),
                                                {hist[0].data(), hist[1].data(), hist[2].data()});
        const AutoColourLevels lv =
            autoScaleColour(g, {hist[0].data(), hist[1].data(), hist[2].data()}, half, display, app);
        DisplaySettings s = display;
        applyLevels(lv, s);
        buildColourLuts(s, half, kLevels, {lut[0].data(), lut[1].data(), lut[2].data()});
        ColourRenderInputs in;
        in.settings = s;
        in.means = means;
        in.luts = {lut[0].data(), lut[1].data(), lut[2].data()};
        renderColour(g, in, rgb.data(), bits.data());
    }
};

int sideOf(int64_t megapixels) { return megapixels == 1 ? 1024 : megapixels == 4 ? 2048 : 4096; }

void BM_ColourDisplayPath(benchmark::State& state)
{
    Scene scene(sideOf(state.range(0)), sideOf(state.range(0)), int(state.range(1)));
    scene.update();
    const int64_t n = int64_t(scene.rgb.size());
    floorbench::ColourFloor floor(n);
    floorbench::runInterleaved(
        state, [&] { floor.histogramsAndLookups(scene.rgb.data(), n); },
        [&] {
            scene.update();
            benchmark::DoNotOptimize(scene.bits.data());
            benchmark::ClobberMemory();
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(scene.frame.size()) * 2);
}

void BM_Demosaic(benchmark::State& state)
{
    Scene scene(sideOf(state.range(0)), sideOf(state.range(0)), 0);
    scene.update();
    const int64_t n = int64_t(scene.rgb.size());
    floorbench::ColourFloor floor(n);
    // The interpolation's floor: its three histogram increments per pixel.
    floorbench::runInterleaved(
        state,
        [&] {
            floorbench::colourHistogramPass(scene.rgb.data(), n, floor.hist[0].data(),
                                            floor.hist[1].data(), floor.hist[2].data());
        },
        [&] {
            demosaicFrame(scene.g, scene.region, scene.frame.data(), scene.rgb.data(),
                          {scene.hist[0].data(), scene.hist[1].data(), scene.hist[2].data()});
            benchmark::ClobberMemory();
        });
}

// The render of a scene against three byte-table lookups a pixel, at the tint given.
void renderAgainstItsFloor(benchmark::State& state, Scene& scene, int32_t tint)
{
    scene.update();
    ColourRenderInputs in;
    in.settings = scene.display;
    in.settings.tint = tint;
    in.means = {2000, 2600, 1100};
    in.luts = {scene.lut[0].data(), scene.lut[1].data(), scene.lut[2].data()};
    const int64_t n = int64_t(scene.rgb.size());
    floorbench::ColourFloor floor(n);
    // The render's floor: three byte-table lookups per pixel.
    floorbench::runInterleaved(
        state, [&] { floor.lookups(scene.rgb.data(), n); },
        [&] {
            renderColour(scene.g, in, scene.rgb.data(), scene.bits.data());
            benchmark::ClobberMemory();
        });
}

// Arguments: megapixels, orientation code.
void BM_Render(benchmark::State& state)
{
    Scene scene(sideOf(state.range(0)), sideOf(state.range(0)), int(state.range(1)));
    renderAgainstItsFloor(state, scene, 0);
}

// Camera frames with rows of even and of odd lengths: 1392 x 1038, 2048 x 2044, 1391 x 1037,
// 1391 x 1038, 1001 x 999 and 4095 x 4097.
constexpr int kFrameSizes[][2] = {{1392, 1038}, {2048, 2044}, {1391, 1037},
                                  {1391, 1038}, {1001, 999},  {4095, 4097}};

// Arguments: frame (index into kFrameSizes), orientation code, tint in degrees.
void BM_RenderFrame(benchmark::State& state)
{
    const auto& size = kFrameSizes[state.range(0)];
    state.SetLabel(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    Scene scene(size[0], size[1], int(state.range(1)));
    renderAgainstItsFloor(state, scene, int32_t(state.range(2)));
}

// memcpy of the mosaic's bytes (2 per pixel) and of the display bitmap's bytes (4 per pixel).
void BM_Memcpy(benchmark::State& state)
{
    const size_t pixels = size_t(sideOf(state.range(0))) * sideOf(state.range(0));
    const size_t bytes = pixels * size_t(state.range(1));
    std::vector<char> src(bytes, 1), dst(bytes, 0);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

}  // namespace

BENCHMARK(BM_ColourDisplayPath)->ArgsProduct({{1, 4, 16}, {0, 1}})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Demosaic)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Render)->ArgsProduct({{1, 4, 16}, {0, 1, 2, 3, 4, 5, 6, 7}})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 30}})
    ->ArgNames({"frame", "code", "tint"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->ArgsProduct({{1, 4, 16}, {2, 4}})->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchpath::limitVectorPathFromEnvironment();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
