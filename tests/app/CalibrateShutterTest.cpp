// Calibrate with a call of the closed-shutter bracket refused by the camera: a frame is taken
// only with the shutter closed, the half's shutter mode is set again whatever happened, and each
// refusal is said once, with the library's code.
#include "support/ProgramFixture.h"

#include "app/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when "
    "ready.";
const char* const kFailed =
    "Camera calibration failed. \nPlease check the camera connections and try calibrating again.";
const char* const kRestoreLight = "Please restore light to the camera.";
const char* const kShutterState = "Error unable to set shutter state.\n\nZETRA error code = 61";
const char* const kOpenMode = "Error setting shutter open mode.\n\nZETRA error code = 61";

// The half's shutter mode, which the bracket sets again after each frame.
constexpr int kHalfShutterMode = 2;

// The calls of the two brackets of a calibration without a bias frame, in their order: the
// bias frame's AbortExposure, SetShutterOpenMode 0 and the restoring SetShutterOpenMode, then
// the same three around the dark frame.
struct BracketCase {
    const char* name;
    const char* call;   // the call that fails once
    int nth;            // which of its calls in the calibration
    const char* message;
    bool biasKept;
    bool darkKept;      // the dark frame kept and its file written
};

class CalibrateShutterTest : public qvtest::ProgramFixture,
                             public ::testing::WithParamInterface<BracketCase> {};

TEST_P(CalibrateShutterTest, TakesFramesOnlyClosedAndRestoresTheShutterMode)
{
    const BracketCase c = GetParam();
    CVantorApp& a = *app();
    a.m_activeExperiment.shutterOpenMode[0] = kHalfShutterMode;
    a.m_activeExperiment.shutterOpenMode[1] = kHalfShutterMode;
    a.m_pBias.clear();   // the calibration takes its bias frame first
    const std::string darkFile = programDir() + "/zDrkA000.img";
    a.m_nLastDarkNumber = 0;

    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect(c.message, fw::MsgIcon::Error);
    messages().expect(c.darkKept ? kRestoreLight : kFailed);
    sim().clearCallLog();
    sim().failCall(c.call, 61, c.nth);
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    messages().verify();
    sim().clearFaults();

    EXPECT_EQ(!a.m_pBias.empty(), c.biasKept);
    EXPECT_EQ(!a.m_pDark.empty(), c.darkKept);
    EXPECT_EQ(std::filesystem::exists(darkFile), c.darkKept);
    EXPECT_EQ(a.m_nLastDarkNumber, c.darkKept ? 1 : 0);

    // No exposure was started after a refused closing call of its bracket, and every bracket
    // that opened was closed with the half's mode, as the last call of the calibration.
    int starts = 0, restores = 0, opened = 0;
    std::string last;
    int64_t lastMode = -1;
    for (const camlib::SimCall& call : sim().callLog()) {
        if (call.name == "StartSequence")
            ++starts;
        if (call.name == "AbortExposure")
            ++opened;
        if (call.name == "SetShutterOpenMode" && !call.args.empty()) {
            restores += call.args.back() == kHalfShutterMode;
            lastMode = call.args.back();
        }
        if (call.name == "AbortExposure" || call.name == "SetShutterOpenMode" ||
            call.name == "StartSequence")
            last = call.name;
    }
    EXPECT_EQ(starts, int(c.biasKept) + int(c.darkKept));
    EXPECT_EQ(restores, opened);
    EXPECT_EQ(last, "SetShutterOpenMode");
    EXPECT_EQ(lastMode, kHalfShutterMode);
    EXPECT_EQ(a.Mode(), ModeIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Brackets, CalibrateShutterTest,
    ::testing::Values(
        BracketCase{"BiasAbort", "AbortExposure", 1, kShutterState, false, false},
        BracketCase{"BiasNeverOpen", "SetShutterOpenMode", 1, kOpenMode, false, false},
        BracketCase{"BiasRestore", "SetShutterOpenMode", 2, kOpenMode, true, true},
        BracketCase{"DarkAbort", "AbortExposure", 2, kShutterState, true, false},
        BracketCase{"DarkNeverOpen", "SetShutterOpenMode", 3, kOpenMode, true, false},
        BracketCase{"DarkRestore", "SetShutterOpenMode", 4, kOpenMode, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
