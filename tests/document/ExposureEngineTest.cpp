// The exposure wait on the simulated camera with the clock moved by the test: progress window,
// timeout, stop, quit and Cancel, and the failure texts with the library's codes.
#include "DocTestSupport.h"
#include "support/RunStateTestAccess.h"

#include "cameralib/SimCameraLibrary.h"
#include "framework/MdiFrame.h"
#include "mainwnd/MainFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>

namespace {

using doctest::EveryPump;

// The progress window while it is shown, else null.
QWidget* progressWindow()
{
    // Only a visible top-level widget titled "Acquiring Image" counts, so a progress window that
    // is hidden or already destroyed reads as absent.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == "Acquiring Image")
            return w;
    return nullptr;
}

// Returns the text of the first child label that ends in a percent sign, or an empty string when
// no label does; the tests compare it with texts such as "49%".
QString progressText(QWidget* w)
{
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->text().endsWith('%'))
            return l->text();
    return {};
}

// Each test gets a fresh document on the driven clock, timed exposures and a readout allowance of
// 1.5 s, which the timeout test adds to each frame's exposure time.
class ExposureWaitTest : public doctest::TimedDocFixture {
protected:
    void SetUp() override
    {
        doctest::TimedDocFixture::SetUp();
        doc = makeDocument();
        cam().exposureMode = ExposureTimed;
        cam().readoutAllowance = 1.5;
    }
    CameraState& cam() { return app()->m_camera; }
    // Sets up and starts frames x seconds; the camera then never finishes by itself.
    void startHanging(int32_t frames, double seconds)
    {
        doc->m_nFrames = frames;
        cam().exposureTime = seconds;
        // Both steps must succeed before polling is made to hang, so every wait that follows can
        // end only through stop, quit, Cancel, a failure or the timeout.
        ASSERT_TRUE(doc->SetupExposure(true));
        ASSERT_TRUE(doc->StartExposure());
        sim().setPollingHangs(true);
    }
    // Owned by the fixture and replaced in each SetUp through makeDocument.
    std::unique_ptr<CVantorDoc> doc;
};

TEST_F(ExposureWaitTest, SingleSecondShowsNoProgressWindow)
{
    // One frame of 1 s, stopped at 0.9 s: at no pass may a progress window be seen, and a stop
    // still ends the wait with success while the camera is told to abort.
    startHanging(1, 1.0);
    bool windowSeen = false;
    EveryPump tick([&] {
        windowSeen = windowSeen || progressWindow() != nullptr;
        advanceClock(0.05);
        if (now() >= 0.9)
            app()->SetStopRequest(true);
    });
    EXPECT_TRUE(doc->WaitForExposure());
    EXPECT_FALSE(windowSeen);
    EXPECT_GE(sim().callCount("AbortExposure"), 1);
}

TEST_F(ExposureWaitTest, ThreeHalfSecondFramesShowProgressAt49PercentAfterThreeQuarters)
{
    startHanging(3, 0.5);
    QString seen;
    bool ownControlsDisabled = false;
    bool toolWindowsUntouched = true;
    EveryPump tick([&] {
        QWidget* w = progressWindow();
        if (!w)
            return;
        ownControlsDisabled = !mainFrame()->mdiArea()->isEnabled();
        toolWindowsUntouched = toolWindowsUntouched && mainFrame()->isEnabled();
        // The window moves at most ten times a second: the clock goes to three quarters in one
        // step, so that the window's first move is the one at 0.75 s.
        if (now() < 0.75 - 1e-9) {
            // Jumps the clock to 0.75 s on the first pass that shows the window; later passes
            // leave the clock alone, so the wait runs on a still clock until the text reads 49%
            // and the test stops it.
            advanceClock(0.75 - now());
        } else if (progressText(w) == "49%") {
            seen = progressText(w);
            app()->SetStopRequest(true);
        }
    });
    EXPECT_TRUE(doc->WaitForExposure());
    EXPECT_EQ(seen.toStdString(), "49%");
    EXPECT_TRUE(ownControlsDisabled);
    EXPECT_TRUE(toolWindowsUntouched);
    // Gone, and the main window's own controls usable again.
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(mainFrame()->mdiArea()->isEnabled());
}

TEST_F(ExposureWaitTest, TimedSequenceTimesOutAfterAllowancePlusExposurePerFrame)
{
    // Three hanging 2 s frames with the clock moved 0.1 s on each pump; the wait must give up on
    // its own.
    startHanging(3, 2.0);
    double shownAt = -1;
    messages()
        .expect("TIMEOUT: data collection took too long\n\nZETRA error code = 125",
                fw::MsgIcon::Error)
        .whileShown([&] { shownAt = now(); });
    EveryPump tick([&] { advanceClock(0.1); });
    // A timeout makes the wait fail, aborts the exposure and removes the progress window.
    EXPECT_FALSE(doc->WaitForExposure());
    messages().verify();
    // (1.5 + 2.0) x 3 = 10.5 s: not before, and within the pass after it (each pass moves
    // the clock a few ticks of 0.1 s while it dispatches events).
    EXPECT_GT(shownAt, 10.5);
    EXPECT_LE(shownAt, 11.0);
    EXPECT_GE(sim().callCount("AbortExposure"), 1);
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(ExposureWaitTest, UntimedModesWaitWithoutLimit)
{
    // Each round clears the hang left by the round before it, starts again and switches to the
    // untimed mode after the start; the clock passes 120 s one second at a time, and only the stop
    // ends the wait.
    for (ExposureMode mode : {ExposureBulb, ExposureTriggerFirst}) {
        SCOPED_TRACE(int(mode));
        sim().setPollingHangs(false);
        startHanging(1, 2.0);
        cam().exposureMode = int16_t(mode);
        const double start = now();
        EveryPump tick([&] {
            advanceClock(1.0);
            if (now() - start > 120.0)
                app()->SetStopRequest(true);
        });
        EXPECT_TRUE(doc->WaitForExposure());
        EXPECT_GT(now() - start, 120.0);
        // Cleared so that the next round, and the tests after it, do not begin with a stop
        // pending.
        app()->SetStopRequest(false);
    }
}

TEST_F(ExposureWaitTest, QuitRequestAbortsAndIsConsumed)
{
    startHanging(1, 10.0);
    EveryPump tick([&] {
        advanceClock(0.5);
        if (now() >= 3.0)
            app()->SetQuitRequest(true);
    });
    const int aborts = sim().callCount("AbortExposure");
    // Unlike a stop, a quit makes the wait fail; it is consumed back to 0 and causes exactly one
    // more abort, long before the 10 s exposure would end.
    EXPECT_FALSE(doc->WaitForExposure());
    EXPECT_EQ(app()->QuitRequest(), 0);
    EXPECT_EQ(sim().callCount("AbortExposure"), aborts + 1);
    EXPECT_LT(now(), 10.0);
}

TEST_F(ExposureWaitTest, CompletedExposureEndsTheWaitWithSuccess)
{
    // Without the hang the simulated camera completes: two 0.5 s frames end no earlier than 1 s
    // and before the 1.5 s allowance per frame would add up to a timeout.
    doc->m_nFrames = 2;
    cam().exposureTime = 0.5;
    ASSERT_TRUE(doc->SetupExposure(true));
    ASSERT_TRUE(doc->StartExposure());
    EveryPump tick([&] { advanceClock(0.1); });
    EXPECT_TRUE(doc->WaitForExposure());
    EXPECT_GE(now(), 1.0);
    EXPECT_LT(now(), 1.0 + 1.5 * 2);
}

TEST_F(ExposureWaitTest, CancelDuringLongAcquisitionLeavesTheImageAcquired)
{
    // Sets the acquire half of the experiment, so the whole Acquire command runs one 30 s timed
    // frame instead of the separate setup, start and wait calls.
    half(app()->m_activeExperiment.exposureTime, SettingsAcquire) = 30.0;
    half(app()->m_activeExperiment.exposureMode, SettingsAcquire) = ExposureTimed;
    qvtest::setMode(*app(), ModeAcquire);
    doc->m_nFrames = 1;
    bool clicked = false;
    EveryPump tick([&] {
        advanceClock(0.5);
        QWidget* w = progressWindow();
        // Clicks Cancel once, only after 5 s of driven clock and while the window shows; clicked
        // keeps later passes from clicking again.
        if (w && now() > 5.0 && !clicked) {
            for (QPushButton* b : w->findChildren<QPushButton*>())
                if (b->text() == "Cancel") {
                    b->click();
                    clicked = true;
                }
        }
    });
    doc->AcquireImage(true);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(doc->m_nState, DocAcquired);
    EXPECT_EQ(app()->StopRequest(), 1);   // the command reports the abort and clears it
    EXPECT_LT(now(), 30.0);
    EXPECT_EQ(progressWindow(), nullptr);
    // Clears the stop and returns to idle so that later tests do not begin with either.
    app()->SetStopRequest(false);
    qvtest::setMode(*app(), ModeIdle);
}

// Each failing library step is shown once with its text and the library's code.
struct FailureCase {
    // Name of the simulated library call that is made to fail.
    const char* call;
    const char* text;
};

class ExposureFailureTest : public ExposureWaitTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ExposureFailureTest, ShowsTextWithLibraryCode)
{
    const FailureCase c = GetParam();
    doc->m_nFrames = 1;
    cam().exposureTime = 0.2;
    sim().failCall(c.call, 3333);
    messages().expect(std::string(c.text) + "\n\nZETRA error code = 3333", fw::MsgIcon::Error);
    EveryPump tick([&] { advanceClock(0.05); });
    // The && chain stops at the first step that fails, so exactly one message is expected
    // whichever step is made to fail.
    const bool ok = doc->SetupExposure(true) && doc->StartExposure() && doc->WaitForExposure();
    messages().verify();
    EXPECT_FALSE(ok);
    EXPECT_EQ(doc->m_bFailureShown, 1);
    // Not taken for a stop, so that no second report follows.
    EXPECT_EQ(app()->StopRequest(), 0);
}

// One instance per failing step, named after the failing call by the lambda below.
INSTANTIATE_TEST_SUITE_P(Steps, ExposureFailureTest,
                         ::testing::Values(FailureCase{"SetupSequence", "Cannot setup exposure"},
                                           FailureCase{"StartSequence", "Cannot start exposure"},
                                           FailureCase{"PollStatus", "Error during data collection 0"}),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.call);
                         });

TEST_F(ExposureWaitTest, FinalStatusOfFailureIsReported)
{
    doc->m_nFrames = 1;
    // A zero exposure time, so the frame is due at once and the failing final status is what the
    // wait meets.
    cam().exposureTime = 0.0;
    ASSERT_TRUE(doc->SetupExposure(true));
    ASSERT_TRUE(doc->StartExposure());
    sim().setFinalStatusFails(true);
    EveryPump tick([&] { advanceClock(0.05); });
    // Read before the wait so that the expected text can be built: it carries the acquired byte
    // count and the library's last error code.
    const int16_t code = sim().GetLastErrorCode();
    const uint32_t bytes = doc->m_nAcquireBytes;
    messages().expect("Error during data collection " + std::to_string(bytes) +
                          "\n\nZETRA error code = " + std::to_string(code),
                      fw::MsgIcon::Error);
    EXPECT_FALSE(doc->WaitForExposure());
    messages().verify();
    // Reset so that the fault does not reach later tests.
    sim().setFinalStatusFails(false);
}

}  // namespace
