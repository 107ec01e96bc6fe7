// The display update of an image window, from the document's frame to the display bitmap:
// mono frames of 1, 4 and 16 megapixels in orientation codes 0, 1 and 6, and colour mosaics of
// the same sizes, beside memcpy of the frame and of the bitmap in the same run; each update also
// reports its ratio to its floor (histogram passes and table lookups per pixel).
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "mainwnd/ChildFrame.h"

#include "Floor.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct NextImage {
    int width = 0, height = 0;
    int32_t color = 0;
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
        const size_t n = size_t(g_next.width) * size_t(g_next.height);
        uint32_t seed = 12345;
        for (size_t i = 0; i < n; ++i) {
            seed = seed * 1664525u + 1013904223u;
            m_pFrame[i] = uint16_t(200 + (seed >> 20) % 3000);
        }
        m_acquiredRegion = CameraRegion{0, uint16_t(g_next.width), 1, 0, uint16_t(g_next.height), 1};
    }
};

CVantorApp* g_app = nullptr;
fw::MdiFrame* g_main = nullptr;

CVantorDoc* openImage(int side, int code, bool color)
{
    g_app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    ExperimentRecord& e = g_app->m_activeExperiment;
    for (int h = 0; h < 2; ++h) {
        e.rotation[h] = code & 1;
        e.mirrorY[h] = (code >> 1) & 1;
        e.mirrorX[h] = (code >> 2) & 1;
    }
    g_next = NextImage{side, side, color ? 1 : 0};
    auto* doc = dynamic_cast<CVantorDoc*>(g_app->newDocument());
    g_next = NextImage{};
    return doc;
}

// Side of a square frame of 1, 4 or 16 megapixels.
int sideFor(int64_t megapixels) { return megapixels == 1 ? 1024 : megapixels == 4 ? 2048 : 4096; }

void BM_MonoDisplayUpdate(benchmark::State& state)
{
    const int side = sideFor(state.range(0));
    CVantorDoc* doc = openImage(side, int(state.range(1)), false);
    const int64_t n = int64_t(side) * side;
    floorbench::MonoFloor floor(n);
    floorbench::FloorRatio ratio([&] { floor.histogramAndLookup(doc->m_pFrame, n); });
    for (auto _ : state) {
        doc->m_nState = DocAcquired;
        doc->UpdateDisplay();
        benchmark::DoNotOptimize(doc->m_nState);
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 2);
}
BENCHMARK(BM_MonoDisplayUpdate)
    ->ArgsProduct({{1, 4, 16}, {0, 1, 6}})
    ->Unit(benchmark::kMillisecond);

void BM_ColourDisplayUpdate(benchmark::State& state)
{
    const int side = sideFor(state.range(0));
    CVantorDoc* doc = openImage(side, int(state.range(1)), true);
    doc->m_nState = DocAcquired;
    doc->UpdateDisplay();   // the colour buffer the floor reads
    const int64_t n = int64_t(side) * side;
    floorbench::ColourFloor floor(n);
    floorbench::FloorRatio ratio([&] { floor.histogramsAndLookups(doc->m_pRgb.data(), n); });
    for (auto _ : state) {
        doc->m_nState = DocAcquired;
        doc->UpdateDisplay();
        benchmark::DoNotOptimize(doc->m_nState);
    }
    ratio.report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * side * side * 2);
}
BENCHMARK(BM_ColourDisplayUpdate)->ArgsProduct({{1, 4, 16}, {0, 1}})->Unit(benchmark::kMillisecond);

// memcpy of the frame (2 bytes a pixel) and of the bitmap (4 bytes a pixel).
void BM_MemcpyBytes(benchmark::State& state)
{
    const int side = sideFor(state.range(0));
    const size_t bytes = size_t(side) * size_t(side) * size_t(state.range(1));
    std::vector<uint8_t> from(bytes, 7), to(bytes);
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
    app->m_nMode = ModeIdle;
    app->m_bReady = 1;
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
