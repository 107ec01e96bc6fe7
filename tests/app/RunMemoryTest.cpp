// Long runs keep the program's memory flat: the simulated library's call log costs nothing
// unless a test switches it on, a switched-on log stays bounded, and what each frame of a long
// exposure makes and ends (its progress window) is given back while the run goes on.
#include "support/ProgramFixture.h"
#include "support/MemoryInUse.h"
#include "app/RunTestSupport.h"

#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "framework/Pump.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// A small chip, so that the frames cost little.
const char* kSmallCamera =
    "camera Small\n"
    "size 64 48\n"
    "port Normal\n"
    "speed 100 16 5 1 1\n";

constexpr double kFrameSeconds = 0.002;
constexpr long kWarmUpFrames = 60;
constexpr long kLastFrame = 260;
constexpr size_t kFlatBytes = 256 * 1024;
// Calls the library takes after the warm-up before a run ends: an unbounded log grows by about
// 100 bytes a call, well beyond kFlatBytes.
constexpr uint64_t kCallsMeasured = 6000;
// The run's clock is driven: each pass of the test's timer moves it by this part of a frame, so
// that the polls a frame takes, and with them the frames the calls need, are the same on a quiet
// machine and a loaded one.
constexpr int kPollsPerFrame = 25;

struct MemoryCase {
    const char* name;
    int command;
    bool circular;
    size_t logLimit;
};

class RunMemoryTest : public qvtest::ProgramFixture,
                      public ::testing::WithParamInterface<MemoryCase> {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = kSmallCamera;
        o.fixedFrameTime = kFrameSeconds;
        o.drivenClock = true;
        o.callLogLimit = GetParam().logLimit;
        return o;
    }

    struct Measure {
        size_t memoryAtWarmUp = 0, memoryAtEnd = 0, logAtWarmUp = 0, logAtEnd = 0;
        uint64_t callsAtWarmUp = 0, callsAtEnd = 0;
        long framesAtWarmUp = 0, framesAtEnd = 0;
        bool stopped = false;
    };

    // Runs the case's command for at least kLastFrame frames and kCallsMeasured calls after the
    // warm-up, measuring after the warm-up (once a bounded log is full) and at the end.
    Measure run()
    {
        CVantorApp& vantor = *app();
        runtest::useQuickRawImages(vantor.m_activeExperiment);
        // Frames come as the camera's fixed frame time has them, not after an exposure.
        for (int h = 0; h < 2; ++h)
            vantor.m_activeExperiment.exposureTime[h] = 0.0;
        half(vantor.m_activeExperiment.circularBuffer, SettingsFocus) = GetParam().circular ? 1 : 0;
        Measure m;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (m.stopped)
                return;
            advanceClock(kFrameSeconds / kPollsPerFrame);
            const size_t limit = GetParam().logLimit;
            const bool logSettled = limit == 0 || limit == SIZE_MAX ||
                                    sim().harness().callLogSize() >= limit;
            if (m.memoryAtWarmUp == 0 && vantor.m_nImageCounter >= kWarmUpFrames && logSettled) {
                m.memoryAtWarmUp = qvtest::memoryInUse();
                m.logAtWarmUp = sim().harness().callLogSize();
                m.callsAtWarmUp = sim().harness().callsEntered();
                m.framesAtWarmUp = vantor.m_nImageCounter;
            } else if (m.memoryAtWarmUp != 0 && vantor.m_nImageCounter >= kLastFrame &&
                       sim().harness().callsEntered() >= m.callsAtWarmUp + kCallsMeasured) {
                m.memoryAtEnd = qvtest::memoryInUse();
                m.logAtEnd = sim().harness().callLogSize();
                m.callsAtEnd = sim().harness().callsEntered();
                m.framesAtEnd = vantor.m_nImageCounter;
                m.stopped = true;
                vantor.dispatchCommand(GetParam().command);
            }
        });
        timer.start(0);
        EXPECT_TRUE(runCommand(GetParam().command));
        timer.stop();
        EXPECT_TRUE(m.stopped);
        std::printf("memory in use %zu -> %zu bytes, call log %zu -> %zu calls, calls %llu -> %llu, "
                    "frames %ld -> %ld\n",
                    m.memoryAtWarmUp, m.memoryAtEnd, m.logAtWarmUp, m.logAtEnd,
                    (unsigned long long)m.callsAtWarmUp, (unsigned long long)m.callsAtEnd,
                    m.framesAtWarmUp, m.framesAtEnd);
        runtest::expectRunEnded(vantor, mainFrame());
        return m;
    }
};

TEST_P(RunMemoryTest, HeapStaysFlatOverALongRun)
{
    const Measure m = run();
    ASSERT_GT(m.memoryAtWarmUp, 0u);
    const size_t limit = GetParam().logLimit;
    EXPECT_LE(m.logAtEnd, limit);
    if (limit == 0) {
        EXPECT_EQ(m.logAtEnd, 0u);
    }
    const long long growth = (long long)m.memoryAtEnd - (long long)m.memoryAtWarmUp;
    EXPECT_LT(growth, (long long)kFlatBytes)
        << "memory " << m.memoryAtWarmUp << " -> " << m.memoryAtEnd << " bytes, log " << m.logAtWarmUp
        << " -> " << m.logAtEnd << " calls";
}

// Off as in the program, and bounded as the test fixtures keep it (a limit the run fills).
INSTANTIATE_TEST_SUITE_P(
    Runs, RunMemoryTest,
    ::testing::Values(MemoryCase{"ScanLogOff", cmd::Scan, false, 0},
                      MemoryCase{"CircularFocusLogOff", cmd::Focus, true, 0},
                      MemoryCase{"ScanLogBounded", cmd::Scan, false, 2000},
                      MemoryCase{"CircularFocusLogBounded", cmd::Focus, true, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// The measurement sees a log that grows: an unbounded log (as the library kept it before)
// makes the heap grow with the run.
class RunMemorySensitivity : public RunMemoryTest {};

TEST_P(RunMemorySensitivity, AnUnboundedLogShowsAsGrowth)
{
    const Measure m = run();
    EXPECT_GE(m.logAtEnd, m.logAtWarmUp + kCallsMeasured);
    EXPECT_GT((long long)m.memoryAtEnd - (long long)m.memoryAtWarmUp, (long long)kFlatBytes)
        << "log " << m.logAtWarmUp << " -> " << m.logAtEnd << " calls";
}

INSTANTIATE_TEST_SUITE_P(Runs, RunMemorySensitivity,
                         ::testing::Values(MemoryCase{"ScanLogUnbounded", cmd::Scan, false, SIZE_MAX},
                                           MemoryCase{"CircularFocusLogUnbounded", cmd::Focus,
                                                      true, SIZE_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

// Exposures long enough for the progress window: each frame of Scan and Video makes one and
// ends it, and a run of any length gives every one of them back as it goes.
struct LongExposureCase {
    const char* name;
    int command;
    bool circular;
    double exposure;     // seconds
    bool progress;       // each frame shows the progress window
};

constexpr long kLongWarmUpFrames = 3;
// Frames measured after the warm-up: a progress window kept a frame (well over 100 KB with its
// backing store) would add up far beyond kFlatBytes.
constexpr long kLongMeasuredFrames = 24;
// Each pass of the test's timer moves the driven clock by this much.
constexpr double kLongTickSeconds = 0.05;

bool progressWindowShown()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == QLatin1String("Acquiring Image"))
            return true;
    return false;
}

class LongExposureMemoryTest : public qvtest::ProgramFixture,
                               public ::testing::WithParamInterface<LongExposureCase> {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o = qvtest::ProgramOptions::timedOnDrivenClock();
        o.camerasFile = kSmallCamera;
        o.callLogLimit = 0;
        return o;
    }
};

TEST_P(LongExposureMemoryTest, MemoryStaysFlatFrameAfterFrame)
{
    const LongExposureCase c = GetParam();
    CVantorApp& vantor = *app();
    runtest::useQuickRawImages(vantor.m_activeExperiment);
    for (int h = 0; h < 2; ++h)
        vantor.m_activeExperiment.exposureTime[h] = c.exposure;
    half(vantor.m_activeExperiment.circularBuffer, SettingsFocus) = c.circular ? 1 : 0;
    // Video takes the camera's settings as they are.
    vantor.m_camera.exposureTime = c.exposure;

    // Focus and Scan count their first image as number 1, Video from 0.
    const long first = c.command == cmd::Video ? 0 : 1;
    size_t memoryAtWarmUp = 0, memoryAtEnd = 0;
    int pendingAtWarmUp = -1, pendingAtEnd = -1;
    bool progressSeen = false, stopped = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (stopped)
            return;
        advanceClock(kLongTickSeconds);
        progressSeen = progressSeen || progressWindowShown();
        const long frames = vantor.m_nImageCounter - first;
        if (pendingAtWarmUp < 0 && frames >= kLongWarmUpFrames) {
            memoryAtWarmUp = qvtest::memoryInUse();
            pendingAtWarmUp = fw::pendingDestructionCount();
        } else if (pendingAtWarmUp >= 0 && frames >= kLongWarmUpFrames + kLongMeasuredFrames) {
            memoryAtEnd = qvtest::memoryInUse();
            pendingAtEnd = fw::pendingDestructionCount();
            stopped = true;
            vantor.dispatchCommand(c.command);
        }
    });
    timer.start(0);
    EXPECT_TRUE(runCommand(c.command));
    timer.stop();
    ASSERT_TRUE(stopped);
    runtest::expectRunEnded(vantor, mainFrame());
    std::printf("memory in use %zu -> %zu bytes, waiting for destruction %d -> %d\n",
                memoryAtWarmUp, memoryAtEnd, pendingAtWarmUp, pendingAtEnd);

    EXPECT_EQ(progressSeen, c.progress);
    EXPECT_EQ(pendingAtEnd, pendingAtWarmUp);
    const long long growth = (long long)memoryAtEnd - (long long)memoryAtWarmUp;
    EXPECT_LT(growth, (long long)kFlatBytes)
        << "memory " << memoryAtWarmUp << " -> " << memoryAtEnd << " bytes over "
        << kLongMeasuredFrames << " frames";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LongExposureMemoryTest,
    ::testing::Values(LongExposureCase{"ScanOneAndAHalfSeconds", cmd::Scan, false, 1.5, true},
                      LongExposureCase{"ScanTwoSeconds", cmd::Scan, false, 2.0, true},
                      LongExposureCase{"VideoOneAndAHalfSeconds", cmd::Video, false, 1.5, true},
                      LongExposureCase{"FocusOneAndAHalfSeconds", cmd::Focus, false, 1.5, false},
                      LongExposureCase{"CircularFocusOneAndAHalfSeconds", cmd::Focus, true, 1.5,
                                       false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
