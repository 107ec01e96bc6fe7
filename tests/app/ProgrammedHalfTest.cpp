// Acquire, Focus and Scan program the camera whenever it does not hold the half they need,
// whatever half the camera property sheet edits.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Close delays that tell the two halves apart in the call log.
constexpr int64_t kAcquireCloseDelay = 12;
constexpr int64_t kFocusCloseDelay = 22;

class ProgrammedHalfTest : public qvtest::ProgramFixture {
protected:
    CVantorApp& vantor() { return *app(); }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        ASSERT_TRUE(vantor().m_bCameraOpen);
        ExperimentRecord& e = vantor().m_activeExperiment;
        runtest::useQuickRawImages(e);
        e.shutterCloseDelay[SettingsAcquire] = uint16_t(kAcquireCloseDelay);
        e.shutterCloseDelay[SettingsFocus] = uint16_t(kFocusCloseDelay);
    }

    // Runs the command to its end: Focus and Scan are stopped by a second press after two
    // frames.
    void runToEnd(int command)
    {
        QTimer timer;
        bool stopped = false;
        if (command != cmd::Acquire) {
            QObject::connect(&timer, &QTimer::timeout, [&] {
                if (!stopped && vantor().m_nImageCounter >= 2) {
                    stopped = true;
                    vantor().dispatchCommand(command);
                }
            });
            timer.start(1);
        }
        ASSERT_TRUE(runCommand(command)) << command;
        timer.stop();
        EXPECT_EQ(vantor().Mode(), ModeIdle);
        if (command != cmd::Acquire) {
            EXPECT_TRUE(stopped) << command;
        }
    }

    // The close delays sent to the camera since the log was cleared.
    std::vector<int64_t> closeDelaysSent() const
    {
        std::vector<int64_t> sent;
        for (const camlib::SimCall& c : sim().callLog())
            if (c.name == "SetShutterCloseDelay")
                sent.push_back(c.args.back());
        return sent;
    }
};

struct HalfCase {
    const char* name;
    int firstCommand;          // leaves the camera holding its half
    SettingsHalf sheetHalf;    // the half the property sheet then records
    int secondCommand;
    std::vector<int64_t> expectedDelays;  // what the second command sends
    SettingsHalf expectedHeld;
};

class ProgrammedHalfCaseTest : public ProgrammedHalfTest,
                               public ::testing::WithParamInterface<HalfCase> {};

TEST_P(ProgrammedHalfCaseTest, SecondCommandProgramsOnlyWhatTheCameraLacks)
{
    const HalfCase& c = GetParam();
    runToEnd(c.firstCommand);
    const SettingsHalf firstHalf = c.firstCommand == cmd::Focus ? SettingsFocus : SettingsAcquire;
    ASSERT_TRUE(mainFrame()->CameraHoldsHalf(firstHalf));

    // The sheet is opened on a half, which records that half and nothing about the camera.
    vantor().RecordSettingsHalf(c.sheetHalf);
    sim().clearCallLog();
    runToEnd(c.secondCommand);

    EXPECT_EQ(closeDelaysSent(), c.expectedDelays);
    EXPECT_TRUE(mainFrame()->CameraHoldsHalf(c.expectedHeld));
    EXPECT_EQ(vantor().SettingsMode(), c.expectedHeld);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ProgrammedHalfCaseTest,
    ::testing::Values(
        HalfCase{"AcquireAfterFocusWithSheetOnAcquire", cmd::Focus, SettingsAcquire, cmd::Acquire,
                 {kAcquireCloseDelay}, SettingsAcquire},
        HalfCase{"ScanAfterFocusWithSheetOnAcquire", cmd::Focus, SettingsAcquire, cmd::Scan,
                 {kAcquireCloseDelay}, SettingsAcquire},
        HalfCase{"FocusAfterAcquireWithSheetOnFocus", cmd::Acquire, SettingsFocus, cmd::Focus,
                 {kFocusCloseDelay}, SettingsFocus},
        HalfCase{"FocusAfterScanWithSheetOnFocus", cmd::Scan, SettingsFocus, cmd::Focus,
                 {kFocusCloseDelay}, SettingsFocus},
        // The camera holds the Acquire half already: nothing is sent again.
        HalfCase{"AcquireAfterAcquireWithSheetOnFocus", cmd::Acquire, SettingsFocus, cmd::Acquire,
                 {}, SettingsAcquire},
        HalfCase{"FocusAfterFocusWithSheetOnAcquire", cmd::Focus, SettingsAcquire, cmd::Focus,
                 {}, SettingsFocus}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgrammedHalfTest, ChoosingAnExperimentMakesTheNextAcquireProgramAgain)
{
    runToEnd(cmd::Acquire);
    ASSERT_TRUE(mainFrame()->CameraHoldsHalf(SettingsAcquire));
    ASSERT_TRUE(runCommand(cmd::FirstExperiment));
    // Selecting puts the chosen experiment in place; make its halves distinct again.
    vantor().m_activeExperiment.shutterCloseDelay[SettingsAcquire] = uint16_t(kAcquireCloseDelay);
    vantor().m_activeExperiment.imageType[SettingsAcquire] = ImageRaw;
    sim().clearCallLog();
    runToEnd(cmd::Acquire);
    EXPECT_EQ(closeDelaysSent(), std::vector<int64_t>{kAcquireCloseDelay});
}

TEST_F(ProgrammedHalfTest, RefusedProgrammingLeavesTheCameraToBeProgrammedAgain)
{
    runToEnd(cmd::Focus);
    vantor().RecordSettingsHalf(SettingsAcquire);
    sim().failCall("SetShutterCloseDelay", 3006, 1);
    messages().expect("Error setting shutter close delay.");
    sim().clearCallLog();
    ASSERT_TRUE(runCommand(cmd::Acquire));
    // Half programmed, the camera holds neither half now.
    EXPECT_FALSE(mainFrame()->CameraHoldsHalf(SettingsAcquire));
    EXPECT_FALSE(mainFrame()->CameraHoldsHalf(SettingsFocus));
    EXPECT_EQ(sim().callCount("StartSequence"), 0);

    // The next Acquire tries again.
    sim().clearCallLog();
    runToEnd(cmd::Acquire);
    EXPECT_EQ(closeDelaysSent(), std::vector<int64_t>{kAcquireCloseDelay});
    EXPECT_TRUE(mainFrame()->CameraHoldsHalf(SettingsAcquire));
}

}  // namespace
