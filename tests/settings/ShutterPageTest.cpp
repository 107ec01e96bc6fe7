// The Shutter page: its starting values from the camera, the shutter buttons and the camera
// calls they make (none while a run goes on), what enables Apply and what Apply stores.
#include "PageTestSupport.h"

#include "resources/templates/ShutterTemplate.h"
#include "support/RunStateTestAccess.h"

#include <QTimer>

using namespace res;
using namespace sheettest;
using namespace pagetest;

namespace {

// Fixture with two helpers: one writes the same shutter settings into both halves of the active
// experiment record, the other lists the shutter states passed to the logged AbortExposure calls.
class ShutterPageTest : public PageFixture {
protected:
    // Writes indices 0 and 1 alike, so whichever half the page loads sees these values.
    // shutterFlag is set to 1 here, and the Apply test later expects shutterFlag[0] to read 0.
    void setHalf(int openDelay, int closeDelay, int mode)
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        for (int i = 0; i < 2; ++i) {
            e.shutterOpenDelay[i] = openDelay;
            e.shutterCloseDelay[i] = closeDelay;
            e.shutterOpenMode[i] = mode;
            e.shutterFlag[i] = 1;
        }
    }
    // Returns argument 1 of each AbortExposure call logged from position `from` on, in call order.
    // Argument 0 is the camera handle (checked in the button test). at(1) throws if a logged call
    // has fewer than two arguments.
    std::vector<int64_t> abortStates(size_t from) const
    {
        std::vector<int64_t> states;
        for (const auto& c : callsSince(from, "AbortExposure"))
            states.push_back(c.args.at(1));
        return states;
    }
};

}  // namespace

TEST_F(ShutterPageTest, TheFirstShowReadsTheCameraAndClosesTheShutter)
{
    setHalf(100, 200, 0);
    // Only calls logged after this position count, so calls made by the fixture's setup are
    // ignored.
    const size_t from = sim().callLog().size();
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // Read from the camera, each setting on its own, then closed.
    const auto names = [&] {
        std::vector<std::string> n;
        const auto& log = sim().callLog();
        for (size_t i = from; i < log.size(); ++i)
            if (log[i].name.find("Shutter") != std::string::npos || log[i].name == "AbortExposure")
                n.push_back(log[i].name);
        return n;
    }();
    EXPECT_EQ(names, (std::vector<std::string>{"GetShutterOpenMode", "GetShutterCloseDelay",
                                               "GetShutterOpenDelay", "AbortExposure"}));
    EXPECT_EQ(abortStates(from), (std::vector<int64_t>{ShutterStateClose}));
    CPropShutter& s = shutterPage();
    // The camera's settings are the starting values; the show loads the half's over them.
    EXPECT_EQ(s.m_nStartOpenDelay, 20);
    EXPECT_EQ(s.m_nStartCloseDelay, 30);
    EXPECT_EQ(s.m_nStartOpenMode, 2);
    EXPECT_EQ(s.itemText(IDC_SHUTTER_OPEN_DELAY), "100");
    EXPECT_EQ(s.itemText(IDC_SHUTTER_CLOSE_DELAY), "200");
    EXPECT_EQ(s.itemText(IDC_SHUTTER_OPEN_MODE), "Never");

    // A later show reads nothing from the camera and leaves the shutter alone.
    const size_t again = sim().callLog().size();
    // The page has already been shown once, so this second show must neither read the shutter nor
    // close it.
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    EXPECT_TRUE(abortStates(again).empty());
    EXPECT_TRUE(callsSince(again, "GetShutterOpenMode").empty());

    // A camera switch reads the new camera and closes its shutter.
    const size_t atSwitch = sim().callLog().size();
    // After the switch the start values are the new camera's 0 and 1. The one close call carries
    // OddCamera as its first argument.
    switchTo(OddCamera);
    EXPECT_EQ(s.m_nStartOpenDelay, 0);
    EXPECT_EQ(s.m_nStartOpenMode, 1);
    const auto closes = callsSince(atSwitch, "AbortExposure");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].args, (std::vector<int64_t>{OddCamera, ShutterStateClose}));
}

TEST_F(ShutterPageTest, AFailedReadFallsBackWithoutAMessage)
{
    // Both reads fail with code 3006. The expected fallbacks, open mode 1 and open delay 0, match
    // the start values the no-camera test expects.
    sim().failCall("GetShutterOpenMode", 3006);
    sim().failCall("GetShutterOpenDelay", 3006);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropShutter& s = shutterPage();
    EXPECT_EQ(s.m_nStartOpenMode, 1);
    EXPECT_EQ(s.m_nStartOpenDelay, 0);
    // The close delay still reads 30 although its neighbours fail, so each read succeeds or fails
    // by itself.
    EXPECT_EQ(s.m_nStartCloseDelay, 30) << "read on its own";
    EXPECT_TRUE(messages().shown().empty());
}

TEST_F(ShutterPageTest, WithoutACameraNothingIsCalledAndTheDefaultsAreTheStart)
{
    // With the camera marked closed, the start values are the defaults (delays 0, mode 1) and
    // neither button reaches the camera.
    app()->m_bCameraOpen = 0;
    const size_t from = sim().callLog().size();
    ASSERT_TRUE(runCommand(cmd::Exposure));
    CPropShutter& s = shutterPage();
    EXPECT_EQ(s.m_nStartOpenDelay, 0);
    EXPECT_EQ(s.m_nStartCloseDelay, 0);
    EXPECT_EQ(s.m_nStartOpenMode, 1);
    sheet().setActivePage(CCamPropSht::PageShutter);
    click(s, IDC_SHUTTER_OPEN);
    click(s, IDC_SHUTTER_CLOSE);
    EXPECT_TRUE(callsSince(from, "AbortExposure").empty());
    EXPECT_TRUE(callsSince(from, "GetShutterOpenMode").empty());
    app()->m_bCameraOpen = 1;
}

TEST_F(ShutterPageTest, TheButtonsOpenAndCloseTheShutterAndAFailureIsReported)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    sheet().setActivePage(CCamPropSht::PageShutter);
    CPropShutter& s = shutterPage();
    // Apply is cleared first, so the check below sees only what the two clicks do.
    sheet().enableButton(CCamPropSht::IdApply, false);   // whatever the show's loading did
    const size_t from = sim().callLog().size();
    click(s, IDC_SHUTTER_OPEN);
    click(s, IDC_SHUTTER_CLOSE);
    // One click gives one call each, in click order: open, then close.
    EXPECT_EQ(abortStates(from), (std::vector<int64_t>{ShutterStateOpen, ShutterStateClose}));
    for (const auto& c : callsSince(from, "AbortExposure"))
        EXPECT_EQ(c.args.at(0), app()->m_camera.handle);
    EXPECT_FALSE(applyEnabled()) << "the buttons change no setting";

    // Once AbortExposure fails with 3005, the open button must show this message with no icon. A
    // pending count of 0 means it was shown.
    sim().failCall("AbortExposure", 3005);
    messages().expect("Error unable to set shutter state.", fw::MsgIcon::None);
    click(s, IDC_SHUTTER_OPEN);
    EXPECT_EQ(messages().pending(), 0u);
}

TEST_F(ShutterPageTest, WhatEnablesApplyAndWhatApplyStores)
{
    // These equal the simulated camera's 20, 30 and 2, so the starting values and the half agree
    // before any edit.
    setHalf(20, 30, 2);   // the camera's own settings
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    baselineApply();
    CPropShutter& s = shutterPage();
    sheet().setActivePage(CCamPropSht::PageShutter);
    // Leaving a box or choosing a mode equal to the starting value is no change.
    leave(s, IDC_SHUTTER_OPEN_DELAY);
    leave(s, IDC_SHUTTER_CLOSE_DELAY);
    choose(s, IDC_SHUTTER_OPEN_MODE, 2);
    EXPECT_FALSE(applyEnabled());
    choose(s, IDC_SHUTTER_OPEN_MODE, 3);
    EXPECT_TRUE(applyEnabled());
    choose(s, IDC_SHUTTER_OPEN_MODE, 2);
    // Choosing mode 2 again after 3 leaves Apply enabled; only pressing Apply turns it off again.
    EXPECT_TRUE(applyEnabled()) << "the comparisons only ever enable";
    pressApply();
    // Typing enables at once, whatever the value.
    type(s, IDC_SHUTTER_OPEN_DELAY, "20");
    EXPECT_FALSE(applyEnabled()) << "the same text is no change";
    // "020" is the number 20 already shown, yet it enables Apply, so typing is judged on the text
    // and not on the number.
    type(s, IDC_SHUTTER_OPEN_DELAY, "020");
    EXPECT_TRUE(applyEnabled());
    type(s, IDC_SHUTTER_OPEN_DELAY, "150");
    // 65535 is the largest delay accepted; 65536 is refused below.
    type(s, IDC_SHUTTER_CLOSE_DELAY, "65535");
    choose(s, IDC_SHUTTER_OPEN_MODE, 4);
    pressApply();
    // The expected record is the earlier snapshot with three int32 fields overwritten at offsets
    // 400, 408 and 416. Every other byte must be unchanged; the loop names the first byte that
    // differs.
    std::string expected = recordBefore;
    put<int32_t>(expected, 400, 150);     // open delay
    put<int32_t>(expected, 408, 65535);   // close delay
    put<int32_t>(expected, 416, 4);       // open mode
    const std::string after = bytesOf(app()->m_activeExperiment);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(uint8_t(after[i]), uint8_t(expected[i])) << "byte " << i;
    // Apply changes only the experiment record, never the camera's.
    EXPECT_EQ(cameraBytes(app()->m_camera), cameraBefore);
    EXPECT_EQ(app()->m_activeExperiment.shutterFlag[0], 0);
    // The applied values are the new starting values.
    EXPECT_EQ(s.m_nStartOpenDelay, 150);
    EXPECT_EQ(s.m_nStartCloseDelay, 65535);
    EXPECT_EQ(s.m_nStartOpenMode, 4);

    // A delay outside 0 to 65535 is refused and nothing is stored.
    type(s, IDC_SHUTTER_CLOSE_DELAY, "65536");
    messages().expect("Please enter an integer between 0 and 65535.");
    const std::string stored = bytesOf(app()->m_activeExperiment);
    pressApply();
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), stored);
    EXPECT_TRUE(applyEnabled());
}

// The buttons while a Focus run goes on: the camera is not called.
class ShutterDuringRunTest : public PageFixture {
protected:
    // Turns on drivenClock at a time scale of 1.0; the tick in the test below calls advanceClock.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o = PageFixture::programOptions();
        o.drivenClock = true;
        o.timeScale = 1.0;
        return o;
    }
};

TEST_F(ShutterDuringRunTest, TheButtonsDoNothingWhileARunGoesOn)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    // The camera and both halves get the same 64 x 48 region at origin 0 and binning 1, with a
    // 0.05 exposure for the Focus half.
    app()->m_camera.region = CameraRegion{0, 64, 1, 0, 48, 1};
    for (int i = 0; i < 2; ++i) {
        e.regionChoice[i] = 5;
        e.serialOrigin[i] = e.parallelOrigin[i] = 0;
        e.serialSize[i] = 64;
        e.parallelSize[i] = 48;
        e.serialBinning[i] = e.parallelBinning[i] = 1;
    }
    half(e.exposureTime, SettingsFocus) = 0.05;
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    sheet().setActivePage(CCamPropSht::PageShutter);
    CPropShutter& s = shutterPage();

    // stage goes 0 (waiting), 1 (clicking), 2 (done). abortsDuring starts at 1, so if the clicks
    // never run, the check for 0 fails instead of passing.
    int stage = 0;
    size_t from = 0;
    size_t abortsDuring = 1;
    QTimer tick;
    // An interval of 0 fires the timer on each pass of the event loop, and each pass advances the
    // clock by 0.02.
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        advanceClock(0.02);
        // The clicks happen only once Focus mode has counted at least two images, so they fall
        // inside a running Focus.
        if (app()->Mode() != ModeFocus || app()->m_nImageCounter < 2)
            return;
        if (stage == 0) {
            stage = 1;
            from = sim().callLog().size();
            static_cast<QAbstractButton*>(s.control(IDC_SHUTTER_OPEN))->click();
            static_cast<QAbstractButton*>(s.control(IDC_SHUTTER_CLOSE))->click();
            abortsDuring = callsSince(from, "AbortExposure").size();
            qvtest::setMode(*app(), ModeIdle);   // as the second press of Focus does
            stage = 2;
        }
    });
    tick.start();
    ASSERT_TRUE(runCommand(cmd::Focus));
    // Waits up to 20000 ms for the clicks to finish and for the program to be idle and Ready
    // again.
    ASSERT_TRUE(pumpUntil([&] { return stage == 2 && app()->Mode() == ModeIdle && app()->Ready(); },
                          std::chrono::milliseconds(20000)));
    tick.stop();
    EXPECT_EQ(abortsDuring, 0u) << "no shutter call during the run";
    EXPECT_TRUE(messages().shown().empty()) << "and no message";
    // Once the run is over the button works again.
    const size_t after = sim().callLog().size();
    click(s, IDC_SHUTTER_OPEN);
    // Once the run has ended, a single open click gives exactly one AbortExposure, carrying the
    // open state.
    const auto calls = callsSince(after, "AbortExposure");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args.at(1), ShutterStateOpen);
}
