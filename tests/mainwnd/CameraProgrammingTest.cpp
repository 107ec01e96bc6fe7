// Programming the camera from an experiment half, checked against the simulator's call log.
#include "support/ProgramFixture.h"
#include "support/RunStateTestAccess.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "mainwnd/MainFrame.h"

#include <cmath>
#include <limits>

namespace {

using camlib::SimCall;

// Simulated camera with two readout ports: the first has two speeds, the second one. The setpoint
// range of -5000 to 2000 is in the hundredths that SetSetpoint receives.
const char* kBenchCamera =
    "camera Bench Camera\n"
    "chip BC-640\n"
    "size 640 480\n"
    "setpoint-range -5000 2000\n"
    "mult-gain 1 1000 5\n"
    "port Normal\n"
    "speed 100 12 8 4 1-3\n"
    "speed 1000 16 4 1 1,2\n"
    "port Second\n"
    "speed 200 14 6 2 1-2\n";

class CameraProgrammingTest : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = kBenchCamera;
        return o;
    }

    // Runs after the fixture has opened the camera. It fills both halves with different values and
    // then empties the call log, so each test's log begins with its own calls.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(app()->m_bCameraOpen);
        // Distinct values in the two halves, so that a mixed-up half shows.
        ExperimentRecord& e = app()->m_activeExperiment;
        // Every per-half array is indexed 0 for Acquire and 1 for Focus.
        const int acquire = 0, focus = 1;
        e.readoutPort[acquire] = 1;   e.readoutPort[focus] = 0;
        e.speedIndex[acquire] = 0;    e.speedIndex[focus] = 1;
        e.gainIndex[acquire] = 2;     e.gainIndex[focus] = 1;
        e.adcOffset[acquire] = 555;   e.adcOffset[focus] = 444;
        e.shutterCloseDelay[acquire] = 12;  e.shutterCloseDelay[focus] = 22;
        e.shutterOpenDelay[acquire] = 11;   e.shutterOpenDelay[focus] = 21;
        e.shutterOpenMode[acquire] = 2;     e.shutterOpenMode[focus] = 0;
        e.clearCount[acquire] = 3;    e.clearCount[focus] = 1;
        e.clearingMode[acquire] = 2;  e.clearingMode[focus] = 0;
        e.clockingMode[acquire] = 1;  e.clockingMode[focus] = 0;
        // Sent in hundredths: -25.009 gives -2500.9, which reaches the camera as -2500 (the
        // fraction is dropped toward zero, not rounded to -2501).
        e.setPoint[acquire] = -25.009; e.setPoint[focus] = 10.0;
        e.multiplicationGain[acquire] = 300; e.multiplicationGain[focus] = 7;
        sim().clearCallLog();
    }

    // Calls after the set-up, as (name, args without the handle).
    std::vector<std::pair<std::string, std::vector<int64_t>>> calls() const
    {
        std::vector<std::pair<std::string, std::vector<int64_t>>> out;
        for (const SimCall& c : sim().callLog()) {
            // The first argument is the camera handle and is dropped; a call with no arguments
            // gives an empty list.
            std::vector<int64_t> args(c.args.begin() + (c.args.empty() ? 0 : 1), c.args.end());
            out.emplace_back(c.name, args);
        }
        return out;
    }
};

TEST_F(CameraProgrammingTest, AcquireHalfIsSentInOrderAndRecorded)
{
    CMainFrame* frame = mainFrame();
    // The gain-changed flag is set so that a successful apply can be seen to clear it.
    app()->SetGainChanged(true);
    // The offset the camera held before the apply. GetAdcOffset reads it, and it replaces the
    // half's 555.
    const int16_t cameraOffset = app()->m_camera.adcOffset;
    ASSERT_TRUE(frame->ApplyCameraSettings(SettingsAcquire));

    std::vector<std::string> names;
    for (const auto& c : calls())
        names.push_back(c.first);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "SetParam", "SetSpeedIndex", "SetGainIndex", "GetAdcOffset",
                         "SetShutterCloseDelay", "SetShutterOpenDelay", "SetShutterOpenMode",
                         "SetClearCount", "SetClearingMode", "SetClockingMode", "SetSetpoint",
                         "SetAdcOffset", "SetParam"}));
    // Thirteen calls: the port, nine settings, the offset read, the offset write and the
    // multiplication gain. The read at index 3 has no argument checked.
    const auto log = calls();
    ASSERT_EQ(log.size(), 13u);
    // For SetParam only the parameter id is checked, not its value.
    EXPECT_EQ(log[0].second.at(0), int64_t(ParamReadoutPort));
    EXPECT_EQ(log[1].second, std::vector<int64_t>{0});
    EXPECT_EQ(log[2].second, std::vector<int64_t>{2});
    EXPECT_EQ(log[4].second, std::vector<int64_t>{12});
    EXPECT_EQ(log[5].second, std::vector<int64_t>{11});
    EXPECT_EQ(log[6].second, std::vector<int64_t>{2});
    EXPECT_EQ(log[7].second, std::vector<int64_t>{3});
    EXPECT_EQ(log[8].second, std::vector<int64_t>{2});
    EXPECT_EQ(log[9].second, std::vector<int64_t>{1});
    EXPECT_EQ(log[10].second, std::vector<int64_t>{-2500});
    // The offset written back is the one the camera holds, and the half now records it.
    EXPECT_EQ(log[11].second, std::vector<int64_t>{cameraOffset});
    EXPECT_EQ(app()->m_activeExperiment.adcOffset[0], cameraOffset);
    EXPECT_EQ(app()->m_activeExperiment.adcOffset[1], 444);
    EXPECT_EQ(log[12].second.at(0), int64_t(ParamMultiplicationGain));

    const CameraState& cam = app()->m_camera;
    // The port comes from the Acquire half (1). The camera's speed and gain arrays are indexed by
    // port, so slot 1 holds the half's 0 and 2.
    EXPECT_EQ(cam.currentPort, 1);
    EXPECT_EQ(cam.speedIndex[1], 0);
    EXPECT_EQ(cam.gainIndex[1], 2);
    EXPECT_EQ(app()->GainChanged(), 0);
    // The camera now holds the Acquire half; the half the sheet edits is left alone.
    EXPECT_TRUE(frame->CameraHoldsHalf(SettingsAcquire));
    EXPECT_FALSE(frame->CameraHoldsHalf(SettingsFocus));
    // Applying a half does not change which half the settings sheet edits.
    EXPECT_EQ(app()->SettingsMode(), SettingsNone);
}

TEST_F(CameraProgrammingTest, FocusHalfTakesTheSecondValues)
{
    ASSERT_TRUE(mainFrame()->ApplyCameraSettings(SettingsFocus));
    // The same thirteen calls, now carrying the Focus half's values, for example the close delay
    // of 22 instead of 12.
    const auto log = calls();
    ASSERT_EQ(log.size(), 13u);
    EXPECT_EQ(log[1].second, std::vector<int64_t>{1});    // speed
    EXPECT_EQ(log[4].second, std::vector<int64_t>{22});   // close delay
    EXPECT_EQ(log[10].second, std::vector<int64_t>{1000}); // 10.0 degrees
    EXPECT_EQ(app()->m_camera.currentPort, 0);
    EXPECT_TRUE(mainFrame()->CameraHoldsHalf(SettingsFocus));
}

// A simulator call made to fail, and the warning the apply must show for it.
struct Refusal {
    const char* call;
    const char* message;
};

class RefusedSettingTest : public CameraProgrammingTest,
                           public ::testing::WithParamInterface<Refusal> {};

// Each step is checked separately. The refused call must be the last one logged, so nothing after
// it is sent, and the camera must not count as holding the half.
TEST_P(RefusedSettingTest, ShowsItsOwnMessageAndStopsThere)
{
    const Refusal r = GetParam();
    sim().failCall(r.call, 3006);
    messages().expect(r.message, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
    EXPECT_FALSE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    ASSERT_FALSE(sim().callLog().empty());
    EXPECT_EQ(sim().callLog().back().name, r.call);
    EXPECT_FALSE(sim().callLog().back().ok);
    EXPECT_FALSE(mainFrame()->CameraHoldsHalf(SettingsAcquire));
}

// The offset read and the offset write share one message.
INSTANTIATE_TEST_SUITE_P(
    Steps, RefusedSettingTest,
    ::testing::Values(
        Refusal{"SetSpeedIndex", "Error setting camera speed. Try a different setting."},
        Refusal{"SetGainIndex", "Error setting camera gain. Try a different setting."},
        Refusal{"GetAdcOffset", "Error setting ADC offset."},
        Refusal{"SetShutterCloseDelay", "Error setting shutter close delay."},
        Refusal{"SetShutterOpenDelay", "Error setting shutter open delay."},
        Refusal{"SetShutterOpenMode", "Error setting shutter open mode."},
        Refusal{"SetClearCount", "Error setting clear count."},
        Refusal{"SetClearingMode", "Error setting clearing mode."},
        Refusal{"SetClockingMode", "Error setting clocking mode."},
        Refusal{"SetSetpoint", "Error setting temperature setpoint."},
        Refusal{"SetAdcOffset", "Error setting ADC offset."}));

TEST_F(CameraProgrammingTest, RefusedMultiplicationGainIsReported)
{
    // A refused gain leaves the gain-changed flag set, unlike the successful apply, which clears
    // it.
    sim().failCall("SetParam", 3006, 2);   // the port goes through, the gain does not
    messages().expect("Error setting avalanche gain.");
    app()->SetGainChanged(true);
    EXPECT_FALSE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    EXPECT_EQ(app()->GainChanged(), 1);
}

TEST_F(CameraProgrammingTest, RefusedPortIsNotReported)
{
    // Only the first SetParam, the port, is refused. The apply still succeeds with no message, and
    // currentPort still takes the half's 1.
    sim().failCall("SetParam", 3006, 1);
    EXPECT_TRUE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    EXPECT_EQ(app()->m_camera.currentPort, 1);
}

TEST_F(CameraProgrammingTest, Error2014OnTheAdcOffsetPassesSilently)
{
    // Both offset calls fail with the ignorable code. The apply still runs through to the final
    // SetParam, with each offset call made once.
    sim().failCall("GetAdcOffset", camlib::kErrorAdcOffsetIgnorable);
    sim().failCall("SetAdcOffset", camlib::kErrorAdcOffsetIgnorable);
    EXPECT_TRUE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    std::vector<std::string> names = sim().callNames();
    EXPECT_EQ(names.back(), "SetParam");
    EXPECT_EQ(sim().callCount("SetSetpoint"), 1);
    EXPECT_EQ(sim().callCount("SetAdcOffset"), 1);
    // Nothing was read, so the half keeps its own offset and sends it.
    EXPECT_EQ(app()->m_activeExperiment.adcOffset[0], 555);
    for (const SimCall& c : sim().callLog()) {
        if (c.name == "SetAdcOffset") {
            EXPECT_EQ(c.args.back(), 555);
        }
    }
}

TEST_F(CameraProgrammingTest, NothingIsSentWhileARunGoesOn)
{
    // While a focus run is going on, the apply reports success but sends nothing. The mode is set
    // back to idle before the checks.
    qvtest::setMode(*app(), ModeFocus);
    EXPECT_TRUE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    qvtest::setMode(*app(), ModeIdle);
    EXPECT_TRUE(sim().callLog().empty());
    EXPECT_FALSE(mainFrame()->CameraHoldsHalf(SettingsAcquire));
}

TEST_F(CameraProgrammingTest, PortOutsideTheCameraNeverIndexesTheRecord)
{
    // Port 9 is outside the bench camera's two ports. The speed call is refused, so the apply
    // stops before currentPort is changed.
    app()->m_activeExperiment.readoutPort[0] = 9;
    const CameraState before = app()->m_camera;
    sim().failCall("SetSpeedIndex", 3006);
    messages().expect("Error setting camera speed. Try a different setting.");
    EXPECT_FALSE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    EXPECT_EQ(app()->m_camera.currentPort, before.currentPort);
    EXPECT_EQ(sim().callLog()[0].args.back(), 9);   // still passed to the camera
}

TEST_F(CameraProgrammingTest, ChoosingAnExperimentMakesTheCameraProgrammedAgain)
{
    ASSERT_TRUE(mainFrame()->ApplyCameraSettings(SettingsAcquire));
    // Choosing another experiment from the list clears the record of which half the camera holds.
    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 1));
    EXPECT_FALSE(mainFrame()->CameraHoldsHalf(SettingsAcquire));
    EXPECT_EQ(app()->SettingsMode(), SettingsNone);
}

TEST_F(CameraProgrammingTest, ExperimentCompletedFromTheCamera)
{
    // Starts from a zeroed record. Zoom is set away from 1.0 so that an overwrite shows; binning
    // and exposure are set so that keeping them shows. completeFromCamera must come back as 0.
    ExperimentRecord r{};
    r.zoom[0] = 0.5;
    r.zoom[1] = 1.5;
    r.serialBinning[0] = 4;
    r.completeFromCamera = 1;
    r.exposureTime[0] = 3.5;
    mainFrame()->SetExperimentCameraDefaults(r);
    const CameraState& cam = app()->m_camera;
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(r.serialSize[m], 640);
        EXPECT_EQ(r.parallelSize[m], 480);
        EXPECT_EQ(r.zoom[m], 1.0);          // a chip below 700 by 700
        EXPECT_EQ(r.regionChoice[m], 6);
        EXPECT_EQ(r.readoutPort[m], cam.currentPort);
        // The camera keeps its setpoint in hundredths, so the record receives it in degrees.
        EXPECT_DOUBLE_EQ(r.setPoint[m], cam.setpoint * 0.01);
        EXPECT_EQ(r.multiplicationGain[m], cam.multGainCurrent);
    }
    EXPECT_EQ(r.serialBinning[0], 4);       // not a "253" chip: binning kept
    EXPECT_EQ(r.exposureTime[0], 3.5);
    EXPECT_EQ(r.completeFromCamera, 0);
}

}  // namespace
