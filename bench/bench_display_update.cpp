// The display update of an image window, from the document's frame to the display bitmap, for
// every orientation code, mono and colour, at 1, 4 and 16 megapixels, with 12- and 16-bit data
// (colour also with a tint, mono also on flat frames of one count), mono and colour at frame
// sizes whose turned display rows start off the 64-byte lines, and colour at camera rows of odd
// lengths.
// Each case is timed on the thread CPU clock in rounds interleaved with its floor, the least
// memory traffic of the case (Floor.h), and reports the ratio of each round's pair with its
// spread.
#include "program/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "mainwnd/ChildFrame.h"

#include "BenchVectorPath.h"
#include "Floor.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

struct NextImage {
    int width = 0, height = 0;
    int32_t color = 0;
    int bits = 12;
    bool flat = false;  // every pixel one count
};
NextImage g_next;

// A document holding a synthetic frame, as an acquisition leaves it.
class BenchDoc : public CVantorDoc {
public:
    BenchDoc()
    {
        if (g_next.width <= 0)
            return;
        m_bColor = g_next.color;
        AllocImage(g_next.width, g_next.height, uint32_t(2u * g_next.width * g_next.height));
        // Bias, a smooth scene over most of the data's range, and noise; or one count.
        const int w = g_next.width, h = g_next.height;
        const double top = g_next.bits == 16 ? 65535.0 : 4095.0;
        if (g_next.flat) {
            std::fill_n(m_pFrame, size_t(w) * size_t(h), uint16_t(0.45 * top));
            m_acquiredRegion = CameraRegion{0, uint16_t(w), 1, 0, uint16_t(h), 1};
            return;
        }
        uint32_t seed = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                const double noise = double(seed >> 24) + double((seed >> 8) & 255) - 255.0;
                const double v = 0.05 * top + 0.8 * top * (x + y) / double(w + h) +
                                 noise * top / 4095.0 * 0.1;
                m_pFrame[size_t(y) * size_t(w) + size_t(x)] = uint16_t(std::clamp(v, 0.0, top));
            }
        m_acquiredRegion = CameraRegion{0, uint16_t(g_next.width), 1, 0, uint16_t(g_next.height), 1};
    }
};

// The large buffers of both the program and the floors are pixel memory, advised for 2 MB pages
// in their whole 2 MB parts. With QV_BENCH_HUGE_PAGES set they are also collapsed into such
// pages at once, so that both run on 2 MB pages whatever the system's setting.
bool hugePagesAsked() { return std::getenv("QV_BENCH_HUGE_PAGES") != nullptr; }

void onHugePages(const void* p, size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHuge = uintptr_t(2) << 20;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(kHuge - 1);
    if (!hugePagesAsked() || last <= first)
        return;
    madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void*>(first), last - first, 25);  // collapse now
#else
    (void)p;
    (void)bytes;
#endif
}

template <class V>
void vectorOnHugePages(const V& v)
{
    onHugePages(v.data(), v.size() * sizeof(v[0]));
}

CVantorApp* g_app = nullptr;
fw::MdiFrame* g_main = nullptr;

// A document of a width x height camera frame, shown at orientation code.
CVantorDoc* openImage(int width, int height, int code, bool color, int bits, int32_t tint = 0,
                      bool flat = false)
{
    g_app->m_camera.levels[0] = bits == 16 ? 65536 : 4096;
    g_app->m_camera.ports[0].speeds[0].bitDepth = bits;
    g_app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    ExperimentRecord& e = g_app->m_activeExperiment;
    for (int h = 0; h < 2; ++h) {
        e.rotation[h] = code & 1;
        e.mirrorY[h] = (code >> 1) & 1;
        e.mirrorX[h] = (code >> 2) & 1;
        e.display[h].tint = tint;
    }
    g_next = NextImage{width, height, color ? 1 : 0, bits, flat};
    auto* doc = dynamic_cast<CVantorDoc*>(g_app->newDocument());
    g_next = NextImage{};
    if (doc) {
        vectorOnHugePages(doc->m_pPixels);
        if (!doc->m_pRgb.empty())
            onHugePages(doc->m_pRgb.data(), doc->m_pRgb.size() * sizeof(Rgb48Pixel));
        for (fw::View* view : doc->views())
            if (auto* v = dynamic_cast<CVantorView*>(view))
                vectorOnHugePages(v->m_pDisplayBits);
    }
    return doc;
}

// Side of a square frame of 1, 4 or 16 megapixels.
int sideFor(int64_t megapixels) { return megapixels == 1 ? 1024 : megapixels == 4 ? 2048 : 4096; }

// Arguments from the second on: orientation code, data bits, flat.
void monoDisplayUpdate(benchmark::State& state, int width, int height)
{
    const int bits = int(state.range(2));
    CVantorDoc* doc = openImage(width, height, int(state.range(1)), false, bits, 0,
                                state.range(3) != 0);
    const int64_t n = int64_t(width) * height;
    // The histogram of the document's levels.
    floorbench::MonoFloor floor(n, bits == 16 ? 65536 : 4096);
    vectorOnHugePages(floor.out);
    floorbench::runInterleaved(
        state, [&] { floor.histogramAndLookup(doc->m_pFrame, n); },
        [&] {
            doc->m_nState = DocAcquired;
            doc->UpdateDisplay();
            benchmark::DoNotOptimize(doc->m_nState);
        });
    state.counters["floor_ways"] = floor.histogram.ways();
    state.SetBytesProcessed(int64_t(state.iterations()) * n * 2);
}

// Arguments: megapixels, orientation code, data bits, flat (every pixel one count).
void BM_MonoDisplayUpdate(benchmark::State& state)
{
    const int side = sideFor(state.range(0));
    monoDisplayUpdate(state, side, side);
}
BENCHMARK(BM_MonoDisplayUpdate)
    ->ArgsProduct({{1, 4, 16}, {0, 1, 2, 3, 4, 5, 6, 7}, {12, 16}, {0, 1}})
    ->ArgNames({"MP", "code", "bits", "flat"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Camera frames whose turned display rows start off the 64-byte lines: the default Focus frame
// (the 1392 x 1040 chip at binning 2 x 2) shown 520 x 696, 1038 rows of 1392 shown 1038 x 1392,
// and 2044 rows of 2048 shown 2044 x 2048.
constexpr int kFrameSizes[][2] = {{696, 520}, {1392, 1038}, {2048, 2044}};

// Arguments: frame (index into kFrameSizes), orientation code, data bits, flat.
void BM_MonoDisplayUpdateFrame(benchmark::State& state)
{
    const auto& size = kFrameSizes[state.range(0)];
    state.SetLabel(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    monoDisplayUpdate(state, size[0], size[1]);
}
BENCHMARK(BM_MonoDisplayUpdateFrame)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5, 6, 7}, {12, 16}, {0, 1}})
    ->ArgNames({"frame", "code", "bits", "flat"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Arguments from the second on: orientation code, data bits.
void colourDisplayUpdate(benchmark::State& state, int width, int height, int32_t tint)
{
    CVantorDoc* doc = openImage(width, height, int(state.range(1)), true, int(state.range(2)), tint);
    const int64_t n = int64_t(width) * height;
    floorbench::ColourUpdateFloor floor(n);
    vectorOnHugePages(floor.rgb);
    vectorOnHugePages(floor.tables.out);
    floorbench::runInterleaved(
        state, [&] { floor.run(doc->m_pFrame, n); },
        [&] {
            doc->m_nState = DocAcquired;
            doc->UpdateDisplay();
            benchmark::DoNotOptimize(doc->m_nState);
        });
    state.SetBytesProcessed(int64_t(state.iterations()) * n * 2);
}

// Arguments: megapixels, orientation code, data bits, and the tint in degrees (the colour
// differences turned; without a tint they are only scaled).
void BM_ColourDisplayUpdate(benchmark::State& state)
{
    const int side = sideFor(state.range(0));
    colourDisplayUpdate(state, side, side, int32_t(state.range(3)));
}
BENCHMARK(BM_ColourDisplayUpdate)
    ->ArgsProduct({{1, 4, 16}, {0, 1, 2, 3, 4, 5, 6, 7}, {12, 16}, {0}})
    ->ArgNames({"MP", "code", "bits", "tint"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColourDisplayUpdate)
    ->ArgsProduct({{1, 4, 16}, {0, 1, 2, 3, 4, 5, 6, 7}, {12, 16}, {30}})
    ->ArgNames({"MP", "code", "bits", "tint"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The colour frames: those of kFrameSizes, then camera rows of odd lengths (a region the user
// set, or an odd chip binned): 1391 x 1037, 1391 x 1038, 1001 x 999 and 4095 x 4097.
constexpr int kColourFrameSizes[][2] = {{696, 520},   {1392, 1038}, {2048, 2044}, {1391, 1037},
                                        {1391, 1038}, {1001, 999},  {4095, 4097}};

// Arguments: frame (index into kColourFrameSizes), orientation code, data bits, and the tint in
// degrees.
void BM_ColourDisplayUpdateFrame(benchmark::State& state)
{
    const auto& size = kColourFrameSizes[state.range(0)];
    state.SetLabel(std::to_string(size[0]) + "x" + std::to_string(size[1]));
    colourDisplayUpdate(state, size[0], size[1], int32_t(state.range(3)));
}
BENCHMARK(BM_ColourDisplayUpdateFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1, 2, 3, 4, 5, 6, 7}, {12, 16}, {0, 30}})
    ->ArgNames({"frame", "code", "bits", "tint"})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// memcpy of the frame (2 bytes a pixel) and of the bitmap (4 bytes a pixel), in memory of the
// kind the program's have.
void BM_MemcpyBytes(benchmark::State& state)
{
    const int side = sideFor(state.range(0));
    const size_t bytes = size_t(side) * size_t(side) * size_t(state.range(1));
    cpu::PixelVector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyBytes)
    ->ArgsProduct({{1, 4, 16}, {2, 4}})
    ->ArgNames({"MP", "bytesPerPixel"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    auto app = std::make_unique<CVantorApp>();
    g_app = app.get();
    g_main = new fw::MdiFrame;
    g_main->resize(1400, 1000);
    g_main->show();
    app->setMainWindow(g_main);
    app->setDocTemplate(fw::DocTemplate::make<BenchDoc, CChildFrame, CVantorView>("Image"));
    app->SetReady(true);  // idle from the start, no command in progress
    app->m_camera.levels[0] = 4096;
    app->m_camera.ports[0].speeds[0].bitDepth = 12;
    app->m_nBadPixelCount = 100;
    app->m_dRedGreenRatio = 0.83;
    app->m_dBlueRedRatio = 0.515;
    app->m_dBlueGreenRatio = 0.427;
    ExperimentRecord& e = app->m_activeExperiment;
    for (int h = 0; h < 2; ++h) {
        e.zoom[h] = 1.0;
        e.redChannel[h] = e.greenChannel[h] = e.blueChannel[h] = 1;
        e.display[h].brightness = 50;
        e.display[h].contrast = 50;
        e.display[h].saturation = 50;
    }

    benchmark::Initialize(&argc, argv);
    benchpath::limitVectorPathFromEnvironment();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    app->setMainWindow(nullptr);
    delete g_main;
    fw::runPendingDestruction();
    return 0;
}
