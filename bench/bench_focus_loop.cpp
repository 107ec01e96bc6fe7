// The Focus loop on the 1392 x 1040 simulated mono camera, run by the Focus command in the
// whole program (offscreen or on the display given): frames shown a second and processor time
// per frame shown. The camera's first speed is made fast (1 ns a pixel, a read-out of 1.4 ms).
// Headline: the program's default Focus settings (circular buffer, 50 % zoom) at zero exposure
// with the simulated camera's clock running, so that every frame takes its read-out time.
// Diagnostics (labelled): the loop without the circular buffer, and both with the camera's clock
// stopped (every frame instant). Beside them: the waits of a long exposure and of a long
// read-out, with the idle program's processor time and wake-ups for comparison. The corrected
// loop: the same headline settings with bias and dark correction on (the calibration frames
// taken by the program itself on the first run), at binning 1 and 2 (1392 x 1040 and 696 x 520),
// interleaved with the same loop with the correction's call skipped. With --colour the program
// runs on the simulated colour camera (whose Focus image is colour only when corrected; raw it is
// shown grey, so that the raw loop is not the same loop).
#include "BenchProgram.h"

#include "program/VantorApp.h"
#include "camera/CameraAccess.h"
#include "camera/CameraReadout.h"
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
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "Floor.h"


#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

CVantorApp* g_app = nullptr;
camlib::SimCameraLibrary* g_sim = nullptr;
ExperimentRecord g_defaults{};   // the experiment as the program started with it

CMainFrame* mainFrame() { return dynamic_cast<CMainFrame*>(g_app->mainWindow()); }

CVantorDoc* activeDocument()
{
    CMainFrame* f = mainFrame();
    return f ? dynamic_cast<CVantorDoc*>(f->activeDocument()) : nullptr;
}

// The Focus half: the whole chip at the binning given (1 unless said), no exposure, raw or
// corrected, the zoom and buffer as the program's default experiment has them (the buffer
// switched off for the diagnostics); the window of the first run is reused by the next ones so
// that a run is the loop alone.
void prepareFocusHalf(bool circular, int binning = 1, ImageType type = ImageRaw)
{
    ExperimentRecord& e = g_app->m_activeExperiment;
    const SettingsHalf h = SettingsFocus;
    half(e.imageType, h) = type;
    half(e.autoExposure, h) = 0;
    half(e.exposureTime, h) = 0.0;
    half(e.exposureMode, h) = ExposureTimed;
    // Each case sets the buffer itself: a diagnostic without it runs before the next case.
    half(e.circularBuffer, h) = circular ? half(g_defaults.circularBuffer, h) : 0;
    half(e.reuseWindow, h) = 1;
    half(e.rotation, h) = 0;
    half(e.serialOrigin, h) = half(e.parallelOrigin, h) = 0;
    half(e.serialBinning, h) = half(e.parallelBinning, h) = binning;
    half(e.serialSize, h) = g_app->m_camera.ccdWidth;
    half(e.parallelSize, h) = g_app->m_camera.ccdHeight;
}

// Processor time of the calling thread and of the whole process, in seconds.
struct Usage {
    double thread = 0.0, process = 0.0;
    static Usage now()
    {
        Usage u;
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        u.thread = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        u.process = double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
        return u;
    }
};

// Voluntary context switches so far (each rest a thread ends is one): of every thread of the
// process, and of the main thread alone; threads that ended since are not counted.
struct WakeUps {
    long all = 0, main = 0;
};
WakeUps voluntaryWakeUps()
{
    WakeUps w;
    const QString self = QString::number(getpid());
    QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) {
                const long n = line.mid(24).trimmed().toLong();
                w.all += n;
                if (task == self)
                    w.main += n;
            }
    }
    return w;
}

// Processor time of the process and its threads' voluntary wake-ups at one moment.
struct WaitSample {
    double process = 0.0, thread = 0.0;
    WakeUps wakeUps;
    std::chrono::steady_clock::time_point at;
    static WaitSample now()
    {
        WaitSample w;
        w.wakeUps = voluntaryWakeUps();
        const Usage u = Usage::now();
        w.process = u.process;
        w.thread = u.thread;
        w.at = std::chrono::steady_clock::now();
        return w;
    }
};

// Core share and wake-ups a second between two samples.
void reportWindow(benchmark::State& state, const WaitSample& from, const WaitSample& to)
{
    const double seconds = std::chrono::duration<double>(to.at - from.at).count();
    state.counters["coreShare"] = (to.process - from.process) / seconds;
    state.counters["mainCoreShare"] = (to.thread - from.thread) / seconds;
    state.counters["wakeUps/s"] = double(to.wakeUps.all - from.wakeUps.all) / seconds;
    state.counters["mainWakeUps/s"] = double(to.wakeUps.main - from.wakeUps.main) / seconds;
}

// A run numbers its frames afresh: the counter starts at this value and goes up by one for
// every new frame shown.
constexpr long kFirstFrameNumber = 1;

// One Focus run of `frames` new frames, stopped by the Focus command given again; returns the
// new frames the run showed. With skipCorrection the correction's call is skipped from the
// first dispatch of the run on (the run itself still asks for it, and keeps a colour image
// colour).
long focusRun(long frames, bool skipCorrection = false)
{
    QTimer stop;
    const long target = kFirstFrameNumber + frames;
    bool given = false;
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (skipCorrection && g_app->Mode() == ModeFocus)
            g_app->m_bApplyCorrection = 0;
        if (!given && g_app->Mode() == ModeFocus && g_app->m_nImageCounter >= target) {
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
CVantorDoc* focusWindow(bool circular, int binning = 1, ImageType type = ImageRaw)
{
    g_app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    prepareFocusHalf(circular, binning, type);
    focusRun(2);
    CVantorDoc* doc = activeDocument();
    if (!doc || doc->m_nFrames != (circular ? 3 : 1) ||
        doc->m_nWidth != g_app->m_camera.ccdWidth / binning)
        return nullptr;
    return doc;
}

constexpr long kFramesPerRun = 100;

void BM_FocusLoop(benchmark::State& state)
{
    const bool circular = state.range(0) != 0;
    const bool timed = state.range(1) != 0;
    CVantorDoc* doc = focusWindow(circular);
    if (!doc) {
        state.SkipWithError("no Focus window of the chip's size");
        return;
    }
    if (doc->m_nFrames != 3 && circular) {
        state.SkipWithError("the default Focus settings use no circular buffer");
        return;
    }
    long counted = 0;
    const uint64_t generatedBefore = g_sim->framesGenerated();
    g_sim->setTimeScale(timed ? 1.0 : 0.0);
    const Usage before = Usage::now();
    const auto wallStart = std::chrono::steady_clock::now();
    for (auto _ : state) {
        counted += focusRun(kFramesPerRun);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const Usage after = Usage::now();
    g_sim->setTimeScale(0.0);
    const uint64_t generated = g_sim->framesGenerated() - generatedBefore;
    const double shown = double(std::max(counted, 1L));
    state.SetLabel(circular && timed ? "headline: program defaults, camera clock running"
                   : timed           ? "diagnostic: no circular buffer, camera clock running"
                                     : "diagnostic: camera clock stopped");
    state.counters["framesShown/s"] = double(counted) / wall;
    state.counters["cpuMs/frame"] = (after.thread - before.thread) * 1e3 / shown;
    state.counters["coreShare"] = (after.process - before.process) / wall;
    // Frames the simulated camera made for each frame shown (its own cost is part of a pass).
    state.counters["cameraFrames/shown"] = double(generated) / shown;
}
BENCHMARK(BM_FocusLoop)->ArgNames({"circular", "timed"})->Args({1, 1})->Args({0, 1})->Args({1, 0})->Args({0, 0})->Unit(benchmark::kMillisecond)->UseRealTime();

bool g_colourCamera = false;

// The headline loop (program defaults, camera clock running, zero exposure) with bias and dark
// correction at binning 1 or 2, in runs of 100 frames interleaved with runs of the same loop in
// the same window with the correction's call skipped (the run still asks for the correction, so
// a colour image stays colour), the one going first alternating: frames shown a second and
// processor time per frame shown of each (medians of the runs), and the corrected rate over the
// other, run by run (median, least and greatest).
void BM_CorrectedFocusLoop(benchmark::State& state)
{
    const int binning = int(state.range(0));
    CVantorDoc* doc = focusWindow(true, binning, ImageNormal);
    if (!doc) {
        state.SkipWithError("no Focus window of the binned chip's size");
        return;
    }
    if (g_app->m_pBias.empty() || g_app->m_pDark.empty() || !g_app->m_bApplyCorrection) {
        state.SkipWithError("no correction: the calibration frames were not taken");
        return;
    }
    if (doc->m_bColor != (g_colourCamera ? 1 : 0)) {
        state.SkipWithError("the corrected Focus image is not of the camera's kind");
        return;
    }
    struct RunTimes {
        std::vector<double> rate, cpuMs;
    } corrected, skipped;
    std::vector<double> ratios;
    auto timedRun = [](bool skip, RunTimes& into) {
        const Usage before = Usage::now();
        const auto start = std::chrono::steady_clock::now();
        const long shown = focusRun(kFramesPerRun, skip);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Usage after = Usage::now();
        const double rate = double(shown) / wall;
        into.rate.push_back(rate);
        into.cpuMs.push_back((after.thread - before.thread) * 1e3 / double(std::max(shown, 1L)));
        return rate;
    };
    g_sim->setTimeScale(1.0);
    int round = 0;
    for (auto _ : state) {
        double on, off;
        if (round++ % 2 == 0) {
            on = timedRun(false, corrected);
            off = timedRun(true, skipped);
        } else {
            off = timedRun(true, skipped);
            on = timedRun(false, corrected);
        }
        ratios.push_back(off > 0.0 ? on / off : 0.0);
    }
    g_sim->setTimeScale(0.0);
    state.SetLabel(std::string(g_colourCamera ? "colour " : "mono ") + std::to_string(doc->m_nWidth) +
                   " x " + std::to_string(doc->m_nHeight));
    const floorbench::Spread ratio = floorbench::spreadOf(ratios);
    state.counters["framesShown/s"] = floorbench::spreadOf(corrected.rate).median;
    state.counters["cpuMs/frame"] = floorbench::spreadOf(corrected.cpuMs).median;
    state.counters["skipped_framesShown/s"] = floorbench::spreadOf(skipped.rate).median;
    state.counters["skipped_cpuMs/frame"] = floorbench::spreadOf(skipped.cpuMs).median;
    state.counters["xSkipped"] = ratio.median;
    state.counters["xSkipped_lo"] = ratio.low;
    state.counters["xSkipped_hi"] = ratio.high;
}
BENCHMARK(BM_CorrectedFocusLoop)->ArgName("binning")->Arg(1)->Arg(2)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's own idle timer runs in these cases, as it does when a user runs the program.
struct IdleTimerRunning {
    IdleTimerRunning() { g_app->startIdleTimer(); }
    ~IdleTimerRunning() { g_app->stopIdleTimer(); }
};

// The measured stretch of a wait: from 0.5 s after the command to 0.5 s before the exposure
// ends, taken by timers that fire inside the wait's rests.
constexpr int kWindowStartMs = 500;
constexpr int kWindowEndMs = 2500;

// The idle program: its event loop, measured over the same stretch as the waits.
void BM_IdleProgram(benchmark::State& state)
{
    IdleTimerRunning idle;
    for (auto _ : state) {
        WaitSample from, to;
        QEventLoop loop;
        QTimer::singleShot(kWindowStartMs, [&] { from = WaitSample::now(); });
        QTimer::singleShot(kWindowEndMs, [&] {
            to = WaitSample::now();
            loop.quit();
        });
        loop.exec();
        reportWindow(state, from, to);
    }
}
BENCHMARK(BM_IdleProgram)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One Acquire of the whole chip, waited for by the program: a 3 s exposure read out at 1 ns a
// pixel (range 0), or no exposure read out at 500 kHz (range 1: a 2.9 s read-out). The counters
// cover the wait alone (0.5 s to 2.5 s after the command); the whole command is timed apart.
void BM_AcquireWait(benchmark::State& state)
{
    const bool longReadout = state.range(0) != 0;
    g_app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    ExperimentRecord& e = g_app->m_activeExperiment;
    const SettingsHalf h = SettingsAcquire;
    half(e.imageType, h) = ImageRaw;
    half(e.autoExposure, h) = 0;
    half(e.sequenceFrames, h) = 1;
    half(e.reuseWindow, h) = 0;
    half(e.saveOnClose, h) = 0;
    half(e.exposureMode, h) = ExposureTimed;
    half(e.exposureTime, h) = longReadout ? 0.0 : 3.0;
    half(e.readoutPort, h) = longReadout ? 1 : 0;   // 500 kHz: the second port's first speed
    half(e.speedIndex, h) = 0;
    half(e.gainIndex, h) = 1;
    half(e.serialOrigin, h) = half(e.parallelOrigin, h) = 0;
    half(e.serialBinning, h) = half(e.parallelBinning, h) = 1;
    half(e.serialSize, h) = g_app->m_camera.ccdWidth;
    half(e.parallelSize, h) = g_app->m_camera.ccdHeight;
    mainFrame()->m_nProgrammedHalf = SettingsNone;
    g_sim->setTimeScale(1.0);
    IdleTimerRunning idle;
    for (auto _ : state) {
        WaitSample from, to;
        bool inWait = true;
        QTimer::singleShot(kWindowStartMs, [&] {
            inWait = inWait && fw::pumpDepth() > 0;
            from = WaitSample::now();
        });
        QTimer::singleShot(kWindowEndMs, [&] {
            inWait = inWait && fw::pumpDepth() > 0;
            to = WaitSample::now();
        });
        const Usage before = Usage::now();
        const auto wallStart = std::chrono::steady_clock::now();
        g_app->dispatchCommand(cmd::Acquire);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const Usage after = Usage::now();
        if (!inWait || to.wakeUps.all == 0) {
            state.SkipWithError("the measured stretch was not inside the wait");
            break;
        }
        reportWindow(state, from, to);
        state.counters["commandCoreShare"] = (after.process - before.process) / wall;
        g_app->closeAllDocuments();
        fw::pumpAll();
        fw::runPendingDestruction();
    }
    g_sim->setTimeScale(0.0);
    mainFrame()->m_nProgrammedHalf = SettingsNone;
    state.SetLabel(longReadout ? "no exposure, 2.9 s read-out" : "3 s exposure");
}
BENCHMARK(BM_AcquireWait)->ArgName("longReadout")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A minute of Focus at the program's default Focus settings and camera speed.
void BM_FocusMinute(benchmark::State& state)
{
    g_app->closeAllDocuments();
    fw::pumpAll();
    fw::runPendingDestruction();
    g_app->m_activeExperiment = g_defaults;
    g_sim->setTimeScale(1.0);
    IdleTimerRunning idle;
    for (auto _ : state) {
        QTimer stop;
        stop.setSingleShot(true);
        QObject::connect(&stop, &QTimer::timeout, [] { g_app->dispatchCommand(cmd::Focus); });
        // A shorter run for a quick look: QV_FOCUS_RUN_MS milliseconds.
        const char* length = std::getenv("QV_FOCUS_RUN_MS");
        stop.start(length ? std::max(1000, std::atoi(length)) : 60000);
        const WaitSample before = WaitSample::now();
        const uint64_t madeBefore = g_sim->framesGenerated();
        g_app->dispatchCommand(cmd::Focus);
        const WaitSample after = WaitSample::now();
        reportWindow(state, before, after);
        const double seconds = std::chrono::duration<double>(after.at - before.at).count();
        // The run's counter starts at 1 and counts each frame shown.
        state.counters["framesShown/s"] = double(g_app->m_nImageCounter - 1) / seconds;
        state.counters["cameraFrames/s"] = double(g_sim->framesGenerated() - madeBefore) / seconds;
        // The exposure the run ended with (the automatic exposure's choice when the half asks
        // for it) and the frames a second the camera can give at it.
        state.counters["exposure_s"] = g_app->m_camera.exposureTime;
        state.counters["cameraCanGive/s"] = 1.0 / std::max(CamFrameSeconds(g_app->m_camera), 1e-9);
    }
    g_sim->setTimeScale(0.0);
}
BENCHMARK(BM_FocusMinute)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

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
    const floorbench::Interleaved r = floorbench::runInterleaved(
        state, [&] { floor.histogramAndLookup(doc->m_pFrame, n); },
        [&] {
            doc->m_nState = DocAcquired;
            doc->UpdateDisplay();
            if (stage >= 1)
                doc->updateAllViews();
            if (stage >= 2)
                fw::pumpAll();
            benchmark::DoNotOptimize(doc->m_nState);
        });
    state.counters["updates/s"] = r.taskSeconds.median > 0.0 ? 1.0 / r.taskSeconds.median : 0.0;
}
BENCHMARK(BM_FocusDisplayUpdate)->ArgName("stage")->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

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
    cpu::PixelVector<uint16_t> frame(bytes / 2 + 1);
    CameraLibrary& lib = cameraLibrary();
    int16_t status = 0;
    uint32_t done = 0;
    // The frame's floor: a copy of its bytes.
    cpu::PixelVector<uint16_t> copy(frame.size());
    const floorbench::Interleaved r = floorbench::runInterleaved(
        state,
        [&] {
            std::memcpy(copy.data(), frame.data(), frame.size() * 2);
            benchmark::ClobberMemory();
        },
        [&] {
            if (dirty)
                dirtyUpperState();
            lib.StartSequence(cam.handle, frame.data());
            lib.GetFinalStatus(cam.handle, &status, &done);
            benchmark::DoNotOptimize(frame.data());
        });
    state.counters["frames/s"] = r.taskSeconds.median > 0.0 ? 1.0 / r.taskSeconds.median : 0.0;
}
BENCHMARK(BM_CameraFrame)->ArgName("dirtyUpper")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// memcpy of one frame of the chip (2 bytes a pixel), in memory of the kind the program's frame
// has.
void BM_MemcpyFrame(benchmark::State& state)
{
    const size_t bytes = size_t(g_app->m_camera.ccdWidth) * g_app->m_camera.ccdHeight * 2;
    cpu::PixelVector<uint8_t> from(bytes, 7), to(bytes);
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
    // --colour: the simulated colour camera (the second of the set) instead of the mono one.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--colour") == 0) {
            g_colourCamera = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    const int camera = g_colourCamera ? 1 : 0;
    QTemporaryDir programDir, configDir;
    benchprogram::prepareEnvironment(programDir, configDir);
    QApplication qt(argc, argv);
    camlib::SimCameraSet cameras = camlib::builtInCameras();
    cameras.cameras.at(size_t(camera)).ports.at(0).speeds.at(0).pixelTime = 1;   // a fast read-out
    benchprogram::Program program(std::move(cameras), camera);
    g_sim = program.sim();
    g_app = program.app();
    if (!program.cameraOpen() || g_app->m_camera.ccdWidth != 1392 || g_app->m_camera.ccdHeight != 1040) {
        std::fprintf(stderr, "no 1392 x 1040 camera open\n");
        return 1;
    }
    g_defaults = g_app->m_activeExperiment;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
