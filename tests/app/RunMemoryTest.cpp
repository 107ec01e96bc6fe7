// Long Scan and circular Focus runs keep the program's memory flat: the simulated library's
// call log costs nothing unless a test switches it on, and a switched-on log stays bounded.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define QV_HEAP_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_HEAP_FROM_SANITIZER 1
#endif
#endif
#ifdef QV_HEAP_FROM_SANITIZER
// The sanitizer's allocator keeps the heap; it reports the bytes in use itself.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes of heap in use now.
size_t heapInUse()
{
#ifdef QV_HEAP_FROM_SANITIZER
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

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
        size_t heapAtWarmUp = 0, heapAtEnd = 0, logAtWarmUp = 0, logAtEnd = 0;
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
            if (m.heapAtWarmUp == 0 && vantor.m_nImageCounter >= kWarmUpFrames && logSettled) {
                m.heapAtWarmUp = heapInUse();
                m.logAtWarmUp = sim().harness().callLogSize();
                m.callsAtWarmUp = sim().harness().callsEntered();
                m.framesAtWarmUp = vantor.m_nImageCounter;
            } else if (m.heapAtWarmUp != 0 && vantor.m_nImageCounter >= kLastFrame &&
                       sim().harness().callsEntered() >= m.callsAtWarmUp + kCallsMeasured) {
                m.heapAtEnd = heapInUse();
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
        std::printf("heap in use %zu -> %zu bytes, call log %zu -> %zu calls, calls %llu -> %llu, "
                    "frames %ld -> %ld\n",
                    m.heapAtWarmUp, m.heapAtEnd, m.logAtWarmUp, m.logAtEnd,
                    (unsigned long long)m.callsAtWarmUp, (unsigned long long)m.callsAtEnd,
                    m.framesAtWarmUp, m.framesAtEnd);
        runtest::expectRunEnded(vantor, mainFrame());
        return m;
    }
};

TEST_P(RunMemoryTest, HeapStaysFlatOverALongRun)
{
    const Measure m = run();
    ASSERT_GT(m.heapAtWarmUp, 0u);
    const size_t limit = GetParam().logLimit;
    EXPECT_LE(m.logAtEnd, limit);
    if (limit == 0) {
        EXPECT_EQ(m.logAtEnd, 0u);
    }
    const long long growth = (long long)m.heapAtEnd - (long long)m.heapAtWarmUp;
    EXPECT_LT(growth, (long long)kFlatBytes)
        << "heap " << m.heapAtWarmUp << " -> " << m.heapAtEnd << " bytes, log " << m.logAtWarmUp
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
    EXPECT_GT((long long)m.heapAtEnd - (long long)m.heapAtWarmUp, (long long)kFlatBytes)
        << "log " << m.logAtWarmUp << " -> " << m.logAtEnd << " calls";
}

INSTANTIATE_TEST_SUITE_P(Runs, RunMemorySensitivity,
                         ::testing::Values(MemoryCase{"ScanLogUnbounded", cmd::Scan, false, SIZE_MAX},
                                           MemoryCase{"CircularFocusLogUnbounded", cmd::Focus,
                                                      true, SIZE_MAX}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
