// Ending Focus and Scan runs from outside the loop (Cancel in the progress window, the
// operating-mode window's button, closing the image window or the main window) and an
// exposure, set point or gain changed while they run. After every end the next Acquire works
// as usual.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "program/VantorApp.h"
#include "cameralib/CameraLibrary.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "framework/Dialog.h"
#include "framework/DocTemplate.h"
#include "framework/Pump.h"
#include "framework/ToolBar.h"
#include "mainwnd/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "resources/CommandIds.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "support/RunStateTestAccess.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

size_t documentCount(CVantorApp& app)
{
    return app.docTemplate() ? app.docTemplate()->documents().size() : 0;
}

// The kind of run a case starts.
enum class RunKind { Scan, Focus, FocusCircular };

const char* runName(RunKind r)
{
    switch (r) {
    case RunKind::Scan: return "Scan";
    case RunKind::Focus: return "Focus";
    case RunKind::FocusCircular: return "FocusCircular";
    }
    return "?";
}

int runCommandId(RunKind r) { return r == RunKind::Scan ? cmd::Scan : cmd::Focus; }
SettingsHalf runHalf(RunKind r) { return r == RunKind::Scan ? SettingsAcquire : SettingsFocus; }

// Calls `tick` on every pass of event dispatching while it lives.
class Ticker {
public:
    explicit Ticker(std::function<void()> tick) : tick_(std::move(tick))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick_(); });
        timer_.start(0);
    }

private:
    std::function<void()> tick_;
    QTimer timer_;
};

class RunStopFixture : public qvtest::ProgramFixture {
protected:
    CVantorApp& vantor() { return *app(); }
    ExperimentRecord& experiment() { return vantor().m_activeExperiment; }

    void SetUp() override
    {
        qvtest::ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        runtest::useQuickRawImages(experiment());
    }

    void useRun(RunKind r)
    {
        half(experiment().circularBuffer, SettingsFocus) = r == RunKind::FocusCircular ? 1 : 0;
    }

    // The run is over and nothing of it is left behind.
    void expectEnded() { runtest::expectRunEnded(vantor(), mainFrame()); }

    // Runs `r`; after its third frame `change` is made (and the call log cleared), three frames
    // later the run's own command stops it. False when the run ended before both happened.
    bool runWithChange(RunKind r, const std::function<void()>& change)
    {
        bool changed = false, stopped = false;
        long counterAtChange = 0;
        Ticker tick([&] {
            if (stopped || vantor().m_nImageCounter < 3)
                return;
            if (!changed) {
                change();
                sim().clearCallLog();
                counterAtChange = vantor().m_nImageCounter;
                changed = true;
            } else if (vantor().m_nImageCounter >= counterAtChange + 3) {
                stopped = true;
                vantor().dispatchCommand(runCommandId(r));
            }
        });
        return runCommand(runCommandId(r)) && changed && stopped;
    }

    // The next Acquire makes a complete new image without any message.
    void expectNextAcquireWorks()
    {
        const size_t before = documentCount(vantor());
        sim().clearCallLog();
        ASSERT_TRUE(runCommand(cmd::Acquire));
        EXPECT_EQ(documentCount(vantor()), before + 1);
        ASSERT_NE(activeDocument(), nullptr);
        EXPECT_EQ(activeDocument()->m_nState, DocIdle);
        EXPECT_EQ(vantor().Mode(), ModeIdle);
        EXPECT_EQ(sim().callCount("StartSequence"), 1);
        EXPECT_EQ(sim().callCount("AbortExposure"), 0);
        EXPECT_EQ(vantor().StopRequest(), 0);
        EXPECT_EQ(vantor().QuitRequest(), 0);
    }
};

// --- Cancel in the progress window ------------------------------------------------------

// A visible progress window of a long exposure, if one is up.
fw::Dialog* progressWindow()
{
    for (QWidget* w : QApplication::allWidgets()) {
        auto* d = dynamic_cast<fw::Dialog*>(w);
        if (d && d->isVisible() && d->windowTitle() == "Acquiring Image")
            return d;
    }
    return nullptr;
}

// Exposures that take their time on a clock the test drives, over a small region.
class LongExposureFixture : public RunStopFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        return qvtest::ProgramOptions::timedOnDrivenClock();
    }
    void SetUp() override
    {
        RunStopFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A small region keeps the readout short beside the exposure.
        ExperimentRecord& e = experiment();
        half(e.serialOrigin, SettingsAcquire) = half(e.parallelOrigin, SettingsAcquire) = 0;
        half(e.serialBinning, SettingsAcquire) = half(e.parallelBinning, SettingsAcquire) = 1;
        half(e.serialSize, SettingsAcquire) = 64;
        half(e.parallelSize, SettingsAcquire) = 48;
        half(e.exposureTime, SettingsAcquire) = 2.0;   // long enough for the progress window
    }
};

class ScanCancelTest : public LongExposureFixture, public ::testing::WithParamInterface<int> {};

// Cancel pressed while the image with this number is being exposed: 1 is the first image
// (taken when the window is made), later ones are frames of the loop.
TEST_P(ScanCancelTest, CancelEndsTheScanAfterTheCurrentFrame)
{
    const long cancelAt = GetParam();

    bool cancelled = false;
    bool runaway = false;
    long counterAtCancel = 0;
    Ticker tick([&] {
        advanceClock(0.05);
        if (vantor().Mode() != ModeScan)
            return;
        if (!cancelled && vantor().m_nImageCounter == cancelAt) {
            if (fw::Dialog* w = progressWindow()) {
                auto* cancel = w->controlAs<QPushButton>(fw::IdCancel);
                ASSERT_NE(cancel, nullptr);
                counterAtCancel = vantor().m_nImageCounter;
                cancelled = true;
                cancel->click();
            }
        } else if (cancelled && vantor().m_nImageCounter > counterAtCancel + 3) {
            runaway = true;   // the Cancel was lost: end the run so that the test can fail
            qvtest::setMode(vantor(), ModeIdle);
        }
    });
    ASSERT_TRUE(runCommand(cmd::Scan));
    ASSERT_TRUE(cancelled);
    EXPECT_FALSE(runaway) << "the Scan went on after Cancel";
    // The frame being exposed is completed (and counted when it is a frame of the loop); no
    // further exposure is started.
    EXPECT_LE(vantor().m_nImageCounter, counterAtCancel + 1);
    EXPECT_EQ(progressWindow(), nullptr);
    expectEnded();
    half(experiment().exposureTime, SettingsAcquire) = 0.01;
    expectNextAcquireWorks();
}

INSTANTIATE_TEST_SUITE_P(Images, ScanCancelTest, ::testing::Values(1, 2, 3),
                         [](const auto& info) { return "Image" + std::to_string(info.param); });

using LongScanTest = LongExposureFixture;

TEST_F(LongScanTest, ClosingTheMainWindowAbortsTheExposureBeingWaitedFor)
{
    bool closed = false;
    double closedAt = 0;
    double frameStartedAt = 0;
    long counterAtStart = 0;
    Ticker tick([&] {
        advanceClock(0.05);
        if (vantor().Mode() != ModeScan || closed)
            return;
        if (counterAtStart == 0 && vantor().m_nImageCounter == 2) {
            counterAtStart = 2;   // the first frame of the loop is counted
            frameStartedAt = sim().callCount("StartSequence");
        } else if (counterAtStart == 2 && progressWindow()) {
            closed = true;
            closedAt = sim().callCount("StartSequence");
            sim().clearCallLog();
            mainFrame()->close();
        }
    });
    ASSERT_TRUE(runCommand(cmd::Scan));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closedAt, frameStartedAt + 1);   // closed in the wait for the next one
    // The wait gave up at once: the exposure was aborted and nothing more started.
    EXPECT_EQ(sim().callCount("AbortExposure"), 1);
    EXPECT_EQ(sim().callCount("StartSequence"), 0);
    EXPECT_EQ(vantor().m_nImageCounter, 2);
    EXPECT_TRUE(mainFrame()->isVisible());
    expectEnded();
    half(experiment().exposureTime, SettingsAcquire) = 0.01;
    expectNextAcquireWorks();
}

// --- An exposure changed while the run goes on -------------------------------------------

struct ChangeCase {
    RunKind run;
    int16_t mode;   // the exposure mode the change selects
};

class ExposureChangeTest : public RunStopFixture, public ::testing::WithParamInterface<ChangeCase> {};

bool takesAFrame(const std::string& name)
{
    return name == "StartSequence" || name == "StartContinuous" || name == "GetNewestFrame";
}

// The camera's exposure time argument of a set-up call, or -1 for other calls.
int64_t setupTime(const camlib::SimCall& c)
{
    if (c.name == "SetupSequence" && c.args.size() >= 2)
        return c.args[c.args.size() - 1];
    if (c.name == "SetupContinuous" && c.args.size() >= 3)
        return c.args[c.args.size() - 2];
    return -1;
}

TEST_P(ExposureChangeTest, TakenBeforeTheNextFrame)
{
    const ChangeCase c = GetParam();
    useRun(c.run);
    const SettingsHalf h = runHalf(c.run);
    constexpr double kNewTime = 0.25;

    ASSERT_TRUE(runWithChange(c.run, [&] {
        // What the property sheet's Apply does for a new exposure.
        half(experiment().exposureTime, h) = kNewTime;
        half(experiment().exposureMode, h) = c.mode;
        vantor().SetExposureChanged(true);
    }));

    EXPECT_DOUBLE_EQ(vantor().m_camera.exposureTime, kNewTime);
    EXPECT_EQ(vantor().m_camera.exposureMode, c.mode);
    EXPECT_EQ(vantor().ExposureChanged(), 0);
    const int64_t units = std::llround(kNewTime * vantor().m_camera.unitsPerSecond);
    const std::vector<camlib::SimCall>& log = sim().callLog();
    // The first call after the change that delivers a frame comes after the new time reached
    // the camera, by a new set-up or, for a variable timed exposure, as the time alone.
    size_t firstFrame = log.size(), firstNewTime = log.size();
    for (size_t i = 0; i < log.size(); ++i) {
        const camlib::SimCall& call = log[i];
        const bool newTime =
            setupTime(call) == units ||
            (call.name == "SetParam" && call.args.size() == 3 &&
             call.args[1] == int64_t(ParamVariableExposure) && call.args[2] == units);
        if (newTime && firstNewTime == log.size())
            firstNewTime = i;
        if (takesAFrame(call.name) && firstFrame == log.size())
            firstFrame = i;
    }
    ASSERT_LT(firstNewTime, log.size()) << "the new exposure never reached the camera";
    ASSERT_LT(firstFrame, log.size());
    EXPECT_LT(firstNewTime, firstFrame) << "a frame was taken with the old exposure first";
    if (c.mode == ExposureVariableTimed && c.run != RunKind::FocusCircular) {
        // The time alone goes to the camera; no new set-up.
        EXPECT_EQ(sim().callCount("SetupSequence"), 0);
    }
    expectEnded();
    expectNextAcquireWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExposureChangeTest,
    ::testing::Values(ChangeCase{RunKind::Scan, ExposureTimed}, ChangeCase{RunKind::Focus, ExposureTimed},
                      ChangeCase{RunKind::FocusCircular, ExposureTimed},
                      ChangeCase{RunKind::Scan, ExposureVariableTimed},
                      ChangeCase{RunKind::Focus, ExposureVariableTimed}),
    [](const auto& info) {
        return std::string(runName(info.param.run)) +
               (info.param.mode == ExposureVariableTimed ? "VariableTimed" : "Timed");
    });

// --- A set point or gain changed while the run goes on -----------------------------------

enum class CameraWrite { Setpoint, Gain };

struct WriteCase {
    RunKind run;
    CameraWrite write;
};

const char* writeCall(CameraWrite w) { return w == CameraWrite::Setpoint ? "SetSetpoint" : "SetParam"; }

class CameraWriteChangeTest : public RunStopFixture,
                              public ::testing::WithParamInterface<WriteCase> {
protected:
    // The camera with a multiplication gain.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o = RunStopFixture::programOptions();
        o.profileInts["LAST CAMERA"] = 2;
        return o;
    }
    void SetUp() override
    {
        RunStopFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The loops pass these changes on only while the camera property window exists.
        ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
        ASSERT_NE(mainFrame()->m_pCamPropFrm, nullptr);
    }

    // What the property sheet's Apply leaves for a new set point (-12.34 degrees) or gain (3):
    // the value in its page and in the half, and the change flag.
    void applyChange(CameraWrite w, SettingsHalf h)
    {
        CCamPropSht& sheet = *mainFrame()->m_pCamPropFrm->m_pSheet;
        if (w == CameraWrite::Setpoint) {
            sheet.m_parms.m_dSetpoint = -12.34;
            half(experiment().setPoint, h) = -12.34;
            vantor().SetSetpointChanged(true);
        } else {
            sheet.m_exposure.m_nMultGain = 3;
            half(experiment().multiplicationGain, h) = 3;
            vantor().SetGainChanged(true);
        }
    }
};

TEST_P(CameraWriteChangeTest, AcceptedChangeReachesTheCameraAndTheRunGoesOn)
{
    const WriteCase c = GetParam();
    useRun(c.run);
    ASSERT_TRUE(runWithChange(c.run, [&] { applyChange(c.write, runHalf(c.run)); }));
    EXPECT_EQ(vantor().SetpointChanged(), 0);
    EXPECT_EQ(vantor().GainChanged(), 0);

    const std::vector<camlib::SimCall>& log = sim().callLog();
    size_t write = log.size();
    for (size_t i = 0; i < log.size() && write == log.size(); ++i) {
        const camlib::SimCall& call = log[i];
        if (c.write == CameraWrite::Setpoint && call.name == "SetSetpoint")
            write = i;
        if (c.write == CameraWrite::Gain && call.name == "SetParam" && call.args.size() == 3 &&
            call.args[1] == int64_t(ParamMultiplicationGain))
            write = i;
    }
    ASSERT_LT(write, log.size()) << "the change never reached the camera";
    EXPECT_EQ(log[write].args.back(), c.write == CameraWrite::Setpoint ? -1234 : 3);
    if (c.run == RunKind::FocusCircular) {
        // The circular buffer is stopped for the change and started again after it.
        ASSERT_GT(write, 0u);
        EXPECT_EQ(log[write - 1].name, "StopContinuous");
        bool startedAgain = false;
        for (size_t i = write + 1; i < log.size(); ++i)
            startedAgain = startedAgain || log[i].name == "StartContinuous";
        EXPECT_TRUE(startedAgain);
    } else {
        // A frame-by-frame run takes the change as it goes: no new set-up.
        EXPECT_EQ(sim().callCount("SetupSequence"), 0);
    }
    expectEnded();
}

TEST_P(CameraWriteChangeTest, RefusedChangeEndsTheRunWithItsMessage)
{
    const WriteCase c = GetParam();
    useRun(c.run);
    bool changed = false;
    long counterAtChange = 0;
    Ticker tick([&] {
        if (changed || vantor().m_nImageCounter < 3)
            return;
        sim().failCall(writeCall(c.write), 99, 1);
        applyChange(c.write, runHalf(c.run));
        counterAtChange = vantor().m_nImageCounter;
        changed = true;
    });
    messages().expect(c.write == CameraWrite::Setpoint ? "Error setting temperature setpoint."
                                                       : "Error setting avalanche gain.");
    ASSERT_TRUE(runCommand(runCommandId(c.run)));
    ASSERT_TRUE(changed);
    // The failure ended the run on the frame that took the change.
    EXPECT_EQ(vantor().m_nImageCounter, counterAtChange);
    expectEnded();
    sim().clearFaults();
    expectNextAcquireWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, CameraWriteChangeTest,
    ::testing::Values(WriteCase{RunKind::Scan, CameraWrite::Setpoint},
                      WriteCase{RunKind::Focus, CameraWrite::Setpoint},
                      WriteCase{RunKind::FocusCircular, CameraWrite::Setpoint},
                      WriteCase{RunKind::Scan, CameraWrite::Gain},
                      WriteCase{RunKind::Focus, CameraWrite::Gain},
                      WriteCase{RunKind::FocusCircular, CameraWrite::Gain}),
    [](const auto& info) {
        return std::string(runName(info.param.run)) +
               (info.param.write == CameraWrite::Setpoint ? "Setpoint" : "Gain");
    });

// --- Windows closed and buttons released during the run ---------------------------------

class RunEndTest : public RunStopFixture, public ::testing::WithParamInterface<RunKind> {
protected:
    // Runs the case's command; `end` is called once from inside the run after a few frames.
    // Returns the number of frames counted when `end` was called.
    long runAndEnd(const std::function<void()>& end, int lastFramesAllowed = 2)
    {
        useRun(GetParam());
        bool ended = false, runaway = false;
        long counterAtEnd = 0;
        Ticker tick([&] {
            if (vantor().Mode() == ModeIdle)
                return;
            if (!ended && vantor().m_nImageCounter >= 3) {
                ended = true;
                counterAtEnd = vantor().m_nImageCounter;
                end();
            } else if (ended && vantor().m_nImageCounter > counterAtEnd + lastFramesAllowed) {
                runaway = true;
                qvtest::setMode(vantor(), ModeIdle);
            }
        });
        EXPECT_TRUE(runCommand(runCommandId(GetParam())));
        EXPECT_TRUE(ended);
        EXPECT_FALSE(runaway) << "the run went on";
        return counterAtEnd;
    }
};

TEST_P(RunEndTest, ClosingTheImageWindowEndsTheRunAndTheWindowStays)
{
    CVantorDoc* running = nullptr;
    runAndEnd([&] {
        running = activeDocument();
        mainFrame()->ActiveImageFrame()->OnClose();
    });
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(activeDocument(), running);
    EXPECT_EQ(running->m_nState, DocIdle);
    expectEnded();
    // The second close, now that it is idle, closes it.
    const size_t before = documentCount(vantor());
    mainFrame()->ActiveImageFrame()->OnClose();
    fw::runPendingDestruction();
    EXPECT_EQ(documentCount(vantor()), before - 1);
    expectNextAcquireWorks();
}

TEST_P(RunEndTest, ClosingTheMainWindowEndsTheRunAndKeepsTheProgram)
{
    int32_t quitRaised = 0;
    runAndEnd([&] {
        mainFrame()->close();
        quitRaised = vantor().QuitRequest();
        EXPECT_EQ(vantor().Mode(), ModeIdle);
    });
    EXPECT_EQ(quitRaised, 1);
    EXPECT_TRUE(mainFrame()->isVisible());
    expectEnded();
    expectNextAcquireWorks();
}

TEST_P(RunEndTest, ReleasingThePressedButtonOfTheOperatingModeWindowEndsTheRun)
{
    COpModeDlg* dlg = mainFrame()->m_pOpModeDlg.get();
    ASSERT_NE(dlg, nullptr);
    if (!dlg->hasWindow()) {
        ASSERT_TRUE(dlg->Create());
    }
    const int id = GetParam() == RunKind::Scan ? COpModeDlg::IdScanButton : COpModeDlg::IdFocusButton;
    auto* button = dlg->window()->controlAs<QPushButton>(id);
    ASSERT_NE(button, nullptr);
    bool pressedDuring = false;
    runAndEnd([&] {
        pressedDuring = button->isChecked() && button->isEnabled();
        button->click();
    });
    EXPECT_TRUE(pressedDuring);
    expectEnded();
    // The window shows idle again: every button offered, none pressed.
    for (int b : {COpModeDlg::IdFocusButton, COpModeDlg::IdAcquireButton, COpModeDlg::IdScanButton,
                  COpModeDlg::IdVideoButton}) {
        auto* w = dlg->window()->controlAs<QPushButton>(b);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isEnabled()) << b;
        EXPECT_FALSE(w->isChecked()) << b;
    }
    EXPECT_EQ(button->text().toStdString(), GetParam() == RunKind::Scan ? "&Scan" : "&Focus");
    expectNextAcquireWorks();
}

INSTANTIATE_TEST_SUITE_P(Runs, RunEndTest,
                         ::testing::Values(RunKind::Scan, RunKind::Focus, RunKind::FocusCircular),
                         [](const auto& info) { return std::string(runName(info.param)); });

}  // namespace
