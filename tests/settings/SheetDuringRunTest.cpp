// The camera property window while a Focus run goes on: what Apply changes reaches the running
// loop between two frames, the region stays the running loop's own.
#include "SheetTestSupport.h"

#include "cameralib/SimCameraLibrary.h"
#include "document/DocTestSupport.h"
#include "document/VantorDoc.h"
#include "resources/templates/ExposureTemplate.h"
#include "resources/templates/ParmsTemplate.h"
#include "resources/templates/RegionTemplate.h"

using namespace res;
using namespace sheettest;

namespace {

using doctest::EveryPump;

// Runs Focus while the property window is open and records, at the moment of the action, the
// running document, its pixel buffer and byte count. At the end of the run it records the camera
// region, so a test can compare them with what it saw before the Apply.
class SheetDuringFocusTest : public SheetFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        // The pump tick below advances this clock by 0.02 s each time, so frames arrive as the
        // test pumps.
        qvtest::ProgramOptions o = qvtest::ProgramOptions::timedOnDrivenClock();
        o.callLogLimit = camlib::kTestCallLogLimit;   // these tests read the library's calls
        return o;
    }
    void SetUp() override
    {
        SheetFixture::SetUp();
        // prepareRun is kept apart from SetUp, so the gain test can call it again after selecting
        // another camera.
        prepareRun();
    }
    // A small region and a quick manual Focus exposure.
    void prepareRun()
    {
        ExperimentRecord& e = app()->m_activeExperiment;
        qvtest::setMode(*app(), ModeIdle);
        // The camera record matches the experiment region set below: 64 by 48 at origin 0 with
        // binning 1.
        app()->m_camera.region = CameraRegion{0, 64, 1, 0, 48, 1};
        // Both halves get the same region, binning, rotation and manual exposure, so either half
        // gives the same frames.
        for (int i = 0; i < 2; ++i) {
            e.serialOrigin[i] = 0;
            e.parallelOrigin[i] = 0;
            e.serialSize[i] = 64;
            e.parallelSize[i] = 48;
            e.serialBinning[i] = 1;
            e.parallelBinning[i] = 1;
            e.rotation[i] = 0;
            e.autoExposure[i] = 0;
        }
        // No circular buffer, raw images and a new window each run, with a 0.05 s timed exposure.
        half(e.circularBuffer, SettingsFocus) = 0;
        half(e.imageType, SettingsFocus) = ImageRaw;
        half(e.reuseWindow, SettingsFocus) = 0;
        half(e.exposureTime, SettingsFocus) = 0.05;
        half(e.exposureMode, SettingsFocus) = ExposureTimed;
    }

    // Runs Focus; `during` acts on the running loop once its window is up, the run then goes on
    // for `framesAfter` frames and ends.
    void runFocus(const std::function<void()>& during, int framesAfter = 3)
    {
        // The stages are: 0 waits for the run, 1 has acted and counts frames, 2 has stopped the
        // run.
        int stage = 0;
        int32_t counterAtAction = 0;
        EveryPump tick([&] {
            advanceClock(0.02);
            // Pumps before the Focus loop has an allocated document do nothing, so the action
            // never sees a half-built run.
            if (app()->Mode() != ModeFocus || !activeDocument() || !activeDocument()->m_bAllocated)
                return;
            // Waits for two frames, so the action falls between frames of a loop that is already
            // running.
            if (stage == 0 && app()->m_nImageCounter >= 2) {
                stage = 1;
                // These are taken before during(), so they hold the buffer and size the loop used
                // before any Apply.
                runningDoc = activeDocument();
                bufferBefore = runningDoc->m_pPixels.data();
                bytesBefore = runningDoc->m_nAcquireBytes;
                during();
                // The counter is read after during(), so `framesAfter` counts frames taken after
                // the Apply.
                counterAtAction = app()->m_nImageCounter;
            } else if (stage == 1 && app()->m_nImageCounter >= counterAtAction + framesAfter) {
                stage = 2;
                // The region is read before the mode drops to idle, while the loop still holds it.
                regionAtEnd = app()->m_camera.region;
                qvtest::setMode(*app(), ModeIdle);   // as the second press of Focus does
            }
        });
        ASSERT_TRUE(runCommand(cmd::Focus));
        ASSERT_TRUE(pumpUntil([&] { return stage == 2 && app()->Mode() == ModeIdle; },
                              std::chrono::milliseconds(20000)));
    }

    std::vector<int64_t> lastSetupSequence() const
    {
        // Walks the call log from the newest entry and returns the arguments of the latest
        // SetupSequence, or an empty list if there is none.
        for (auto it = sim().callLog().rbegin(); it != sim().callLog().rend(); ++it)
            if (it->name == "SetupSequence")
                return it->args;
        return {};
    }

    CVantorDoc* runningDoc = nullptr;
    const MonoPixel* bufferBefore = nullptr;
    int64_t bytesBefore = 0;
    CameraRegion regionAtEnd{};
};

TEST_F(SheetDuringFocusTest, AnAppliedExposureReachesTheCameraOnTheNextFrame)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    int64_t timeBefore = -1;
    size_t logAtApply = 0;
    runFocus([&] {
        const auto before = lastSetupSequence();
        ASSERT_FALSE(before.empty());
        // The last SetupSequence argument is the time in milliseconds, so 0.05 s gives 50 and the
        // 0.2 s typed below must give 4 * 50 = 200.
        timeBefore = before.back();
        type(exposure(), IDC_EXP_TIME, "0.2");
        logAtApply = sim().callLog().size();
        pressApply();
        EXPECT_EQ(app()->SettingsMode(), SettingsFocus) << "a run goes on: the half stays";
        EXPECT_EQ(app()->ExposureChanged(), 1);
    });
    // The first set-up after the Apply already has the new time.
    const auto& log = sim().callLog();
    std::vector<int64_t> next;
    // Only calls logged after the Apply count, and only the first SetupSequence among them.
    for (size_t i = logAtApply; i < log.size() && next.empty(); ++i)
        if (log[i].name == "SetupSequence")
            next = log[i].args;
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.back(), 4 * timeBefore);
    EXPECT_EQ(half(app()->m_activeExperiment.exposureTime, SettingsFocus), 0.2);
}

TEST_F(SheetDuringFocusTest, AnAppliedSetPointIsWrittenBeforeTheNextFrame)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    CPropParms& parms = sheet().m_parms;
    size_t logAtApply = 0;
    runFocus([&] {
        // The text is set directly and Apply enabled by hand below.
        parms.setItemText(IDC_PARMS_SETPOINT, "-20.5");
        logAtApply = sim().callLog().size();
        EnableApply();   // what the page's own change handler does
        pressApply();
        EXPECT_EQ(app()->SetpointChanged(), 1);
    });
    const auto& log = sim().callLog();
    bool written = false;
    for (size_t i = logAtApply; i < log.size(); ++i) {
        if (log[i].name == "SetSetpoint") {
            ASSERT_GE(log[i].args.size(), 2u);
            // The set point goes to the library in hundredths of a degree: -20.5 becomes -2050.
            EXPECT_EQ(log[i].args[1], -2050);
            written = true;
            break;
        }
        // Every call before SetSetpoint is checked, so no frame was set up before the new set
        // point was written.
        EXPECT_NE(log[i].name, "SetupSequence") << "written before the next frame";
    }
    EXPECT_TRUE(written);
    EXPECT_EQ(app()->SetpointChanged(), 0) << "the loop took the change";
}

TEST_F(SheetDuringFocusTest, AnAppliedMultiplicationGainIsSetBeforeTheNextFrame)
{
    // Camera 2 is the one the test expects to offer multiplication gain; opening it posts this
    // message.
    const std::string em = app()->m_camera.cameraNames[2];
    messages().expect(em + " camera opened.");
    mainFrame()->SelectCamera(2);
    ASSERT_TRUE(app()->m_camera.multGainAvailable);
    prepareRun();
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    size_t logAtApply = 0;
    runFocus([&] {
        type(exposure(), IDC_EXP_GAIN, "250");
        leave(exposure(), IDC_EXP_GAIN);
        logAtApply = sim().callLog().size();
        pressApply();
        EXPECT_EQ(app()->GainChanged(), 1);
    });
    const auto& log = sim().callLog();
    bool set = false;
    for (size_t i = logAtApply; i < log.size() && !set; ++i) {
        // In a SetParam call, args[1] is the parameter and args[2] its value.
        if (log[i].name == "SetParam" && log[i].args.size() >= 3 &&
            log[i].args[1] == ParamMultiplicationGain) {
            EXPECT_EQ(log[i].args[2], 250);
            set = true;
        }
        // Once the gain call is found, later SetupSequence calls are allowed.
        if (!set) {
            EXPECT_NE(log[i].name, "SetupSequence") << "set before the next frame";
        }
    }
    EXPECT_TRUE(set);
    EXPECT_EQ(half(app()->m_activeExperiment.multiplicationGain, SettingsFocus), 250);
}

TEST_F(SheetDuringFocusTest, ARegionAppliedDuringTheRunLeavesTheRunningLoopItsBuffer)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    const CameraRegion regionBefore = app()->m_camera.region;
    size_t logAtApply = 0;
    runFocus([&] {
        CPropRegion& r = sheet().m_region;
        r.setItemText(IDC_REGION_SIZE_X, "32");
        r.setItemText(IDC_REGION_SIZE_Y, "24");
        // A new time makes the loop set its frames up again, so the last SetupSequence below comes
        // after the Apply.
        type(exposure(), IDC_EXP_TIME, "0.1");   // and the frames are set up anew
        logAtApply = sim().callLog().size();
        pressApply();
        // In the experiment at once, in the camera record only when no run goes on.
        EXPECT_EQ(half(app()->m_activeExperiment.serialSize, SettingsFocus), 32);
        EXPECT_EQ(half(app()->m_activeExperiment.parallelSize, SettingsFocus), 24);
        // Compared byte by byte: the camera record keeps the running loop's region while the run
        // goes on.
        EXPECT_EQ(std::memcmp(&app()->m_camera.region, &regionBefore, sizeof regionBefore), 0);
    });
    EXPECT_EQ(std::memcmp(&regionAtEnd, &regionBefore, sizeof regionBefore), 0);
    ASSERT_NE(runningDoc, nullptr);
    // The same buffer and byte count mean the loop went on without reallocating for the new 32 by
    // 24 region.
    EXPECT_EQ(runningDoc->m_pPixels.data(), bufferBefore);
    EXPECT_EQ(runningDoc->m_nAcquireBytes, bytesBefore);
    ASSERT_GT(sim().callLog().size(), logAtApply);
    const auto args = lastSetupSequence();
    ASSERT_GE(args.size(), 9u);
    EXPECT_EQ(args.back(), 100) << "set up again after the Apply, with the new time";
    // Arguments 3 and 4 are read as the first and last column, so 63 - 0 + 1 = 64.
    EXPECT_EQ(args[4] - args[3] + 1, 64) << "the loop's frames keep their width";
}

}  // namespace
