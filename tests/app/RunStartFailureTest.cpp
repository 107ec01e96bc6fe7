// A run whose camera start fails ends at once, in every loop, with the one message the failure
// gives: no loop that waits for frames that never come, no second start, no time-out. A window
// made for the run, which has no image to show, closes with it; a reused window keeps its image.
#include "support/ProgramFixture.h"
#include "support/RunStateTestAccess.h"
#include "support/ScopedPixelMemoryFaults.h"
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "framework/Clock.h"
#include "framework/DocTemplate.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

double clockSeconds()
{
    const fw::Clock& c = fw::clock();
    return double(c.counter()) / double(c.frequency());
}

struct StartFailureCase {
    const char* name;
    int command;        // Focus, Scan or Video
    int circular;       // the Focus half's circular buffer
    bool reuse;         // the run goes on in the window of an earlier run
    const char* start;  // the start call that fails, once
};

class RunStartFailureTest : public runtest::QuickRunTest<StartFailureCase> {
protected:
    // Runs the case's command with the clock moving 20 ms a pass. `stopAfter` frames counted,
    // the command is given again; a run still going after `limit` seconds is ended by the test
    // and reported. Returns the seconds the run took on the driven clock.
    double drive(long stopAfter, double limit, bool& runaway)
    {
        const double start = clockSeconds();
        const long counterAtStart = app()->m_nImageCounter;
        bool stopped = false;
        runaway = false;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            advanceClock(0.02);
            if (app()->Mode() == ModeIdle || stopped || runaway)
                return;
            if (clockSeconds() - start > limit) {
                runaway = true;
                qvtest::setMode(*app(), ModeIdle);
            } else if (stopAfter > 0 && app()->m_nImageCounter - counterAtStart >= stopAfter) {
                stopped = true;
                app()->dispatchCommand(GetParam().command);
            }
        });
        timer.start(0);
        EXPECT_TRUE(runCommand(GetParam().command));
        return clockSeconds() - start;
    }

    std::vector<fw::Document*> documents() const { return app()->docTemplate()->documents(); }
};

TEST_P(RunStartFailureTest, EndsAtOnceWithTheOneMessage)
{
    const StartFailureCase c = GetParam();
    bool runaway = false;
    if (c.reuse) {
        // The window of an earlier run of the same kind, to go on in.
        drive(2, 5.0, runaway);
        ASSERT_FALSE(runaway);
        ASSERT_NE(activeDocument(), nullptr);
        half(app()->m_activeExperiment.reuseWindow, c.command == cmd::Scan ? SettingsAcquire
                                                                           : SettingsFocus) = 1;
    }
    CVantorDoc* earlier = activeDocument();
    std::vector<uint16_t> earlierFrame;
    if (earlier)
        earlierFrame.assign(earlier->m_pFrame,
                            earlier->m_pFrame + size_t(earlier->m_nWidth) * earlier->m_nHeight);

    sim().clearCallLog();
    sim().failCall(c.start, 3100, 1);
    messages().expect("Cannot start exposure\n\nZETRA error code = 3100", fw::MsgIcon::Error);
    // Far less than the time a frame may take before the circular loop gives up on it.
    const double limit = 1.0;
    ASSERT_LT(limit, app()->m_camera.readoutAllowance + app()->m_camera.exposureTime);
    const double took = drive(0, limit, runaway);
    messages().verify();
    sim().clearFaults();

    EXPECT_FALSE(runaway) << "the run went on after its start failed";
    EXPECT_LT(took, limit);
    // The start was tried once and never again; no frame was counted (the command counts the
    // first image of Focus and Scan as number 1).
    EXPECT_EQ(sim().callCount(c.start), 1);
    EXPECT_EQ(app()->m_nImageCounter, c.command == cmd::Video ? 0 : 1);
    if (c.reuse) {
        // The window it went on in stays as it was.
        EXPECT_EQ(documents(), std::vector<fw::Document*>{earlier});
        ASSERT_EQ(activeDocument(), earlier);
        EXPECT_EQ(std::vector<uint16_t>(earlier->m_pFrame, earlier->m_pFrame + earlierFrame.size()),
                  earlierFrame);
    } else {
        // No window is left of the run.
        EXPECT_TRUE(documents().empty());
    }
    runtest::expectRunEnded(*app(), mainFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Loops, RunStartFailureTest,
    ::testing::Values(
        StartFailureCase{"FocusCircular", cmd::Focus, 1, false, "StartContinuous"},
        StartFailureCase{"Focus", cmd::Focus, 0, false, "StartSequence"},
        StartFailureCase{"Scan", cmd::Scan, 0, false, "StartSequence"},
        StartFailureCase{"Video", cmd::Video, 0, false, "StartSequence"},
        StartFailureCase{"FocusCircularReused", cmd::Focus, 1, true, "StartContinuous"},
        StartFailureCase{"FocusReused", cmd::Focus, 0, true, "StartSequence"},
        StartFailureCase{"ScanReused", cmd::Scan, 0, true, "StartSequence"}),
    [](const auto& info) { return std::string(info.param.name); });

// A first image that could not be allocated: the message, no camera start, and no window left
// that could never show anything.
struct AllocationFailureCase {
    const char* name;
    int command;    // Focus or Scan
    int circular;   // the Focus half's circular buffer
};

using RunAllocationFailureTest = runtest::QuickRunTest<AllocationFailureCase>;

TEST_P(RunAllocationFailureTest, EndsTheRunAndLeavesNoWindow)
{
    const AllocationFailureCase c = GetParam();
    sim().clearCallLog();
    messages().expect("Error: could not allocate image memory", fw::MsgIcon::Error);
    {
        // The 64 x 48 frame buffer (6 KB a frame) finds no room.
        qvtest::ScopedPixelMemoryFaults noRoom({.refuseFrom = 4096});
        EXPECT_TRUE(runCommand(c.command));
    }
    messages().verify();
    EXPECT_EQ(sim().callCount("StartSequence") + sim().callCount("StartContinuous"), 0);
    EXPECT_TRUE(app()->docTemplate()->documents().empty());
    EXPECT_EQ(mainFrame()->m_nImageWindows, 0);
    runtest::expectRunEnded(*app(), mainFrame());

    // The next run has its window again.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        advanceClock(0.02);
        if (app()->Mode() != ModeIdle && app()->m_nImageCounter >= 2)
            app()->dispatchCommand(c.command);
    });
    timer.start(0);
    EXPECT_TRUE(runCommand(c.command));
    timer.stop();
    EXPECT_EQ(app()->docTemplate()->documents().size(), 1u);
    runtest::expectRunEnded(*app(), mainFrame());
}

INSTANTIATE_TEST_SUITE_P(
    Loops, RunAllocationFailureTest,
    ::testing::Values(AllocationFailureCase{"Focus", cmd::Focus, 0},
                      AllocationFailureCase{"FocusCircular", cmd::Focus, 1},
                      AllocationFailureCase{"Scan", cmd::Scan, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
