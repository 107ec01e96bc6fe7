// Cameras of unusual gains take images: one whose gain probing leaves a gain its current speed
// refuses, and one whose only gain is the highest a cameras file may give.
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "document/VantorDoc.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

namespace {

// Speed 0 takes gain 1 only; probing speed 1 leaves gain 2 set.
const char* kGainLeftBehind =
    "camera Probe\n"
    "chip PRB-1\n"
    "size 64 48\n"
    "port Normal\n"
    "speed 100 16 5 1 1\n"
    "speed 200 16 5 1 1-2\n";

// The only speed takes gain 16 alone.
const char* kOnlyTheHighestGain =
    "camera Top Gain\n"
    "chip TG-1\n"
    "size 64 48\n"
    "port Normal\n"
    "speed 100 16 5 1 16\n";

// The program on the one camera of a cameras file.
class OneCameraTest : public qvtest::ProgramFixture {
protected:
    explicit OneCameraTest(const char* camerasFile) : camerasFile_(camerasFile) {}
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = camerasFile_;
        return o;
    }
    // Acquire takes an image; no "Error setting camera gain": the recorder fails the test on
    // any message box.
    void expectAcquireTakesAnImage()
    {
        CVantorApp& vantor = *app();
        ExperimentRecord& e = vantor.m_activeExperiment;
        e.saveOnClose[0] = e.saveOnClose[1] = 0;
        e.autoExposure[0] = 0;
        ASSERT_TRUE(runCommand(cmd::Acquire));
        ASSERT_NE(activeDocument(), nullptr);
        EXPECT_EQ(activeDocument()->m_nState, DocIdle);
        EXPECT_EQ(vantor.Mode(), ModeIdle);
    }

private:
    const char* camerasFile_;
};

class CameraGainTest : public OneCameraTest {
protected:
    CameraGainTest() : OneCameraTest(kGainLeftBehind) {}
};

class HighestGainTest : public OneCameraTest {
protected:
    HighestGainTest() : OneCameraTest(kOnlyTheHighestGain) {}
};

TEST_F(CameraGainTest, AcquireWorksAfterOpeningACameraWhoseProbeLeftAnotherGain)
{
    CVantorApp& vantor = *app();
    ASSERT_EQ(vantor.m_bCameraOpen, 1);
    EXPECT_EQ(vantor.m_camera.speedIndex[0], 0);
    EXPECT_EQ(vantor.m_camera.gainIndex[0], 1);
    expectAcquireTakesAnImage();
}

TEST_F(HighestGainTest, ASpeedOfGainSixteenAloneTakesImages)
{
    CVantorApp& vantor = *app();
    ASSERT_EQ(vantor.m_bCameraOpen, 1);
    EXPECT_EQ(vantor.m_camera.gainIndex[0], 16);
    EXPECT_EQ(vantor.m_camera.ports[0].speeds[0].gainValid[16], 1);
    expectAcquireTakesAnImage();
}

}  // namespace
