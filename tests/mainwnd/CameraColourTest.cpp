// The colour-camera flag follows the camera that is open: at start-up and after Select Camera,
// images of a colour camera are colour images and those of a mono camera are mono.
#include "support/ProgramFixture.h"

#include "app/RunTestSupport.h"
#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <string>

namespace {

// One case: the camera the program starts with (given through the LAST CAMERA profile value), the
// camera then chosen with SelectCamera, the name its warning names, and whether images are colour
// after the switch.
struct Switch {
    int startCamera;
    int chosenCamera;
    const char* chosenName;
    bool colourAfter;
};

class CameraColourTest : public qvtest::ProgramFixture, public ::testing::WithParamInterface<Switch> {
protected:
    // Start-up is left to the test (startAtSetUp is false), so the profile already holds the
    // starting camera when start() opens it.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        o.profileInts["LAST CAMERA"] = GetParam().startCamera;
        return o;
    }

    // Takes one quick raw image, pumps events so the new window is the active one, and returns
    // that document's colour flag; a missing document fails the check and counts as mono.
    bool acquiredColour()
    {
        runtest::useQuickRawImages(app()->m_activeExperiment);
        EXPECT_TRUE(runCommand(cmd::Acquire));
        pump();
        CVantorDoc* doc = activeDocument();
        EXPECT_NE(doc, nullptr);
        return doc && doc->m_bColor;
    }
};

TEST_P(CameraColourTest, ImagesFollowTheCameraOpenNow)
{
    const Switch& s = GetParam();
    ASSERT_TRUE(start());
    ASSERT_EQ(cameraNumber(app()->m_camera), s.startCamera);
    // The test takes a camera whose colorMode is 2 as a colour camera at start-up.
    const bool colourAtStart = app()->m_camera.colorMode == 2;
    EXPECT_EQ(bool(mainFrame()->m_bColorCamera), colourAtStart);
    EXPECT_EQ(acquiredColour(), colourAtStart);

    // The warning is expected before SelectCamera because the switch itself shows it.
    messages().expect(std::string(s.chosenName) + " camera opened.", fw::MsgIcon::Warning,
                      fw::MsgButtons::Ok);
    mainFrame()->SelectCamera(s.chosenCamera);
    ASSERT_EQ(cameraNumber(app()->m_camera), s.chosenCamera);
    EXPECT_EQ(bool(mainFrame()->m_bColorCamera), s.colourAfter);
    EXPECT_TRUE(app()->HasColorCamera() == s.colourAfter);
    EXPECT_EQ(acquiredColour(), s.colourAfter);
}

// Each case is named by its cameras, for example From0To1.
INSTANTIATE_TEST_SUITE_P(
    Cameras, CameraColourTest,
    ::testing::Values(Switch{0, 1, "Simulated Colour 1392", true},
                      Switch{1, 0, "Simulated Mono 1392", false},
                      Switch{1, 2, "Simulated EM 512", false},
                      Switch{2, 1, "Simulated Colour 1392", true}),
    [](const auto& info) {
        return "From" + std::to_string(info.param.startCamera) + "To" +
               std::to_string(info.param.chosenCamera);
    });

}  // namespace
