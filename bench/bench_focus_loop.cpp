// The Focus loop at zero exposure on the 1392 x 1040 simulated mono camera, run by the Focus
// command in the whole program (offscreen): frames shown per second by the continuous and the
// circular-buffer loop, beside the display update of the same frame alone and memcpy of it. The
// camera's first speed is made fast (1 ns a pixel, a read-out of 1.4 ms); the loop runs with
// every exposure instant, and with the read-out taking its time on the program's clock.
// The loop reports its ratio to its floor: the display update of each frame (render, views'
// update, paint) plus memcpy of the frame, timed in the same run.
#include "app/VantorApp.h"
#include "camera/CameraAccess.h"
#include "cameralib/CameraLibrary.h"
#include "cameralib/SimCameraFile.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/Profile.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/SplashWnd.h"
#include "resources/CommandIds.h"
#include "resources/Strings.h"

#include <QApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include "Floor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

CVantorApp* g_app = nullptr;
camlib::SimCameraLibrary* g_sim = nullptr;

// No one answers a box in a benchmark: it is printed and answered with its first button.
class PrintedMessages : public fw::MessageService {
public:
    fw::MsgAnswer show(const fw::MessageRequest& r) override
    {
        std::fprintf(stderr, "message: %s\n", r.text.c_str());
        switch (r.buttons) {
        case fw::MsgButtons::YesNo:
        case fw::MsgButtons::YesNoCancel: return fw::MsgAnswer::No;
        case fw::MsgButtons::RetryCancel: return fw::MsgAnswer::Cancel;
        default: return fw::MsgAnswer::Ok;
        }
    }
};

CMainFrame* mainFrame() { return dynamic_cast<CMainFrame*>(g_app->mainWindow()); }

CVantorDoc* activeDocument()
{
    CMainFrame* f = mainFrame();
    return f ? dynamic_cast<CVantorDoc*>(f->activeDocument()) : nullptr;
}

// The Focus half: the whole chip at binning 1, no exposure, no correction; the window of the
// first run is reused by the next ones so that a run is the loop alone.
void prepareFocusHalf(bool circular)
{
    ExperimentRecord& e = g_app->m_activeExperiment;
    const SettingsHalf h = SettingsFocus;
    half(e.imageType, h) = ImageRaw;
    half(e.autoExposure, h) = 0;
    half(e.exposureTime, h) = 0.0;
    half(e.exposureMode, h) = ExposureTimed;
    half(e.circularBuffer, h) = circular ? 1 : 0;
    half(e.reuseWindow, h) = 1;
    half(e.rotation, h) = 0;
    half(e.zoom, h) = 1.0;
    half(e.serialOrigin, h) = half(e.parallelOrigin, h) = 0;
    half(e.serialBinning, h) = half(e.parallelBinning, h) = 1;
    half(e.serialSize, h) = g_app->m_camera.ccdWidth;
    half(e.parallelSize, h) = g_app->m_camera.ccdHeight;
}

// A run numbers its frames afresh: the counter starts at this value and goes up by one for
// every new frame shown.
constexpr long kFirstFrameNumber = 1;

// One Focus run of `frames` new frames, stopped by the Focus command given again; returns the
// new frames the run showed.
long focusRun(long frames)
{
    QTimer stop;
    const long target = kFirstFrameNumber + frames;
    bool given = false;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (!given && g_app->m_nMode == ModeFocus && g_app->m_nImageCounter >= target) {
            given = true;
            g_app->dispatchCommand(cmd::Focus);
        }
    });
    stop.start(0);
    g_app->dispatchCommand(cmd::Focus);
    fw::runPendingDestruction();
    return g_app->m_nImageCounter - kFirstFrameNumber;
}

// A window of the loop's kind to run in (and to take the display update of).
CVantorDoc* focusWindow(bool circular)
{
    g_app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    prepareFocusHalf(circular);
    focusRun(2);
    CVantorDoc* doc = activeDocument();
    if (!doc || doc->m_nFrames != (circular ? 3 : 1) || doc->m_nWidth != g_app->m_camera.ccdWidth)
        return nullptr;
    return doc;
}

constexpr long kFramesPerRun = 100;

// One display update of the window's frame, with the views' update and the paint it leads to.
void displayUpdate(CVantorDoc* doc)
{
    doc->m_nState = DocAcquired;
    doc->UpdateDisplay();
    doc->updateAllViews();
    fw::pumpAll();
}

// The floor of `frames` passes of the loop: the display update of each frame and a copy of it.
struct LoopFloor {
    CVantorDoc* doc;
    long frames;
    std::vector<uint16_t> copy;
    void operator()()
    {
        const size_t n = size_t(doc->m_nWidth) * size_t(doc->m_nHeight);
        copy.resize(n);
        for (long i = 0; i < frames; ++i) {
            std::memcpy(copy.data(), doc->m_pFrame, n * 2);
            benchmark::ClobberMemory();
            displayUpdate(doc);
        }
    }
};

void BM_FocusLoop(benchmark::State& state)
{
    const bool circular = state.range(0) != 0;
    const bool timed = state.range(1) != 0;
    CVantorDoc* doc = focusWindow(circular);
    if (!doc) {
        state.SkipWithError("no Focus window of the chip's size");
        return;
    }
    long counted = 0;
    floorbench::FloorRatio ratio(LoopFloor{doc, kFramesPerRun, {}}, 3);
    const uint64_t generatedBefore = g_sim->framesGenerated();
    g_sim->setTimeScale(timed ? 1.0 : 0.0);
    for (auto _ : state) {
        counted += focusRun(kFramesPerRun);
    }
    g_sim->setTimeScale(0.0);
    const uint64_t generated = g_sim->framesGenerated() - generatedBefore;
    ratio.report(state);
    state.counters["framesShown/s"] = benchmark::Counter(double(counted), benchmark::Counter::kIsRate);
    state.counters["framesPerRun"] = double(counted) / double(state.iterations());
    // Frames the simulated camera made (its own cost is part of every pass).
    state.counters["cameraFrames"] = double(generated);
}
BENCHMARK(BM_FocusLoop)->ArgNames({"circular", "timed"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond)->UseRealTime();

// The display part of one pass alone, on the frame the loop left in the window: the render;
// with range 1 the views' update as well; with range 2 also the paint it leads to.
void BM_FocusDisplayUpdate(benchmark::State& state)
{
    CVantorDoc* doc = focusWindow(false);
    if (!doc) {
        state.SkipWithError("no Focus window of the chip's size");
        return;
    }
    const int64_t stage = state.range(0);
    const int64_t n = int64_t(doc->m_nWidth) * doc->m_nHeight;
    floorbench::MonoFloor floor(n);
    floorbench::FloorRatio ratio([&] { floor.histogramAndLookup(doc->m_pFrame, n); });
    for (auto _ : state) {
        doc->m_nState = DocAcquired;
        doc->UpdateDisplay();
        if (stage >= 1)
            doc->updateAllViews();
        if (stage >= 2)
            fw::pumpAll();
        benchmark::DoNotOptimize(doc->m_nState);
    }
    ratio.report(state);
    state.counters["updates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FocusDisplayUpdate)->ArgName("stage")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// Leaves the upper halves of the 256-bit registers dirty, as a 256-bit store without vzeroupper
// in another library does (a fill routine of the GUI toolkit in every paint, for one).
#if defined(__x86_64__)
void dirtyUpperState()
{
    asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
}
bool canDirtyUpperState() { return __builtin_cpu_supports("avx"); }
#else
void dirtyUpperState() {}
bool canDirtyUpperState() { return false; }
#endif

// The simulated camera alone: one frame of the chip made and delivered, as each pass of the
// loop asks for it; with range 1 after the upper vector state was left dirty before each frame,
// as the paint of the loop leaves it.
void BM_CameraFrame(benchmark::State& state)
{
    const bool dirty = state.range(0) != 0;
    if (dirty && !canDirtyUpperState()) {
        state.SkipWithError("no 256-bit registers on this processor");
        return;
    }
    g_app->closeAllDocuments();
    fw::runPendingDestruction();
    CameraState& cam = g_app->m_camera;
    cam.region = CameraRegion{0, cam.ccdWidth, 1, 0, cam.ccdHeight, 1};
    cam.exposureTime = 0.0;
    cam.exposureMode = ExposureTimed;
    uint32_t bytes = 0;
    if (!CamSetupExposure(&cam, &bytes, 1, false)) {
        state.SkipWithError("set-up refused");
        return;
    }
    std::vector<uint16_t> frame(bytes / 2 + 1);
    CameraLibrary& lib = cameraLibrary();
    int16_t status = 0;
    uint32_t done = 0;
    // The frame's floor: a copy of its bytes.
    std::vector<uint16_t> copy(frame.size());
    floorbench::FloorRatio ratio([&] {
        std::memcpy(copy.data(), frame.data(), frame.size() * 2);
        benchmark::ClobberMemory();
    });
    for (auto _ : state) {
        if (dirty)
            dirtyUpperState();
        lib.StartSequence(cam.handle, frame.data());
        lib.GetFinalStatus(cam.handle, &status, &done);
        benchmark::DoNotOptimize(frame.data());
    }
    ratio.report(state);
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CameraFrame)->ArgName("dirtyUpper")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// memcpy of one frame of the chip (2 bytes a pixel).
void BM_MemcpyFrame(benchmark::State& state)
{
    const size_t bytes = size_t(g_app->m_camera.ccdWidth) * g_app->m_camera.ccdHeight * 2;
    std::vector<uint8_t> from(bytes, 7), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // A private program folder and profile.
    QTemporaryDir programDir, configDir;
    setenv("QVIMAGE_PROGRAM_DIR", programDir.path().toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit().constData(), 1);

    QApplication qt(argc, argv);
    QApplication::setApplicationName("QV Image");
    res::registerStrings();
    fw::Profile::setRegistryKey("QVImageV052");
    fw::Profile::writeInt("QV IMAGE PARAMETERS", "LAST CAMERA", 0);

    PrintedMessages messages;
    fw::setMessageService(&messages);
    fw::Dialog::setModalRunner([](fw::Dialog& d) {
        std::fprintf(stderr, "dialog cancelled: %s\n", d.windowTitle().toLocal8Bit().constData());
        return int(fw::IdCancel);
    });
    camlib::SimCameraSet cameras = camlib::builtInCameras();
    cameras.cameras.at(0).ports.at(0).speeds.at(0).pixelTime = 1;   // a fast read-out
    auto sim = std::make_unique<camlib::SimCameraLibrary>(std::move(cameras));
    sim->setTimeScale(0.0);   // every exposure is instant
    g_sim = sim.get();
    setCameraLibrary(g_sim);

    auto app = std::make_unique<CVantorApp>();
    g_app = app.get();
    if (!app->InitInstance()) {
        std::fprintf(stderr, "the program refused to start\n");
        return 1;
    }
    if (CSplashWnd::instance())
        CSplashWnd::instance()->HideSplash();
    QPointer<CMainFrame> frame = mainFrame();
    frame->stopTimer(TimerStartup);
    frame->OnTimer(TimerStartup);   // the camera comes up now
    fw::runPendingDestruction();
    if (CSplashWnd::instance())
        CSplashWnd::instance()->HideSplash();
    if (!app->m_bCameraOpen || app->m_camera.ccdWidth != 1392 || app->m_camera.ccdHeight != 1040) {
        std::fprintf(stderr, "no 1392 x 1040 camera open (%d x %d)\n", app->m_camera.ccdWidth,
                     app->m_camera.ccdHeight);
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    app->closeAllDocuments();
    fw::runPendingDestruction();
    app->ExitInstance();
    fw::runPendingDestruction();
    if (frame)   // the exit may have destroyed it already
        delete frame.data();
    app->setMainWindow(nullptr);
    fw::runPendingDestruction();
    QCoreApplication::processEvents();
    fw::runPendingDestruction();
    app.reset();
    setCameraLibrary(nullptr);
    fw::setMessageService(nullptr);
    fw::Dialog::setModalRunner(nullptr);
    return 0;
}
