// The shutter model: cameras without a shutter of their own see the scene whatever the open
// mode, mechanical shutters obey the open mode and the shutter calls, and the closed-shutter
// bracket of bias and dark frames keeps the light out on both.
#include "SimTestSupport.h"
#include "support/CommaLocale.h"

using namespace simtest;

namespace {

// No noise, 1 count per electron, bias 100, dark current 10 e-/s: a 1 s frame reads
// 100 + 10 + the scene level.
std::string camera(const std::string& shutterKind, double scene)
{
    return "camera Shutter Test\n"
           "size 32 24\n"
           "full-well 1000000\n"
           "setpoint-range -5000 5000\n"
           "setpoint 2000\n"
           "adc-offset 100\n"
           "dark-current 10 6\n"
           "noise off\n"
           "scene flat " + qvtest::cLocaleText("%.17g", scene) + "\n" +
           (shutterKind.empty() ? "" : "shutter-kind " + shutterKind + "\n") +
           "port Main\nspeed 1000 16 5 1 1\n";
}

constexpr double kDark = 110.0;

// The closed-shutter bracket as the program opens it before a bias or dark frame.
void closeForDark(OpenCamera& cam)
{
    ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateClose));
    ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 0));
}

TEST(SimShutter, WithoutAShutterEveryOpenModeSeesTheScene)
{
    for (const char* kind : {"", "none"}) {
        OpenCamera cam(camerasFrom(camera(kind, 5000)));
        for (int16_t mode = 0; mode <= 4; ++mode) {
            ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, mode));
            EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6) << kind << mode;
        }
        // A stop that closes the shutter does not darken the next exposure.
        ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateClose));
        EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6) << kind;
    }
}

TEST(SimShutter, MechanicalShutterObeysTheOpenModeAndTheShutterCalls)
{
    struct Case { int16_t mode; int16_t state; double expected; };
    const Case cases[] = {
        {0, ShutterStateOpen, kDark},     // never opens
        {1, ShutterStateClose, 5110.0},   // pre-exposure
        {2, ShutterStateClose, 5110.0},   // pre-sequence
        {3, ShutterStateClose, 5110.0},   // pre-trigger
        {4, ShutterStateClose, kDark},    // no change: as the last call left it
        {4, ShutterStateOpen, 5110.0},
    };
    for (const Case& c : cases) {
        OpenCamera cam(camerasFrom(camera("mechanical", 5000)));
        ASSERT_TRUE(cam.lib->AbortExposure(cam.h, c.state));
        ASSERT_TRUE(cam.lib->SetGainIndex(cam.h, 1));   // not the bracket: another call between
        ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, c.mode));
        EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), c.expected, 0.6)
            << c.mode << " " << c.state;
    }
}

TEST(SimShutter, TheDarkFrameBracketKeepsTheLightOutUntilTheNextOpenMode)
{
    for (const char* kind : {"none", "mechanical"}) {
        OpenCamera cam(camerasFrom(camera(kind, 5000)));
        closeForDark(cam);
        EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), kDark, 0.6) << kind;
        EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 0)), 100.0, 0.6) << kind;   // bias
        // The bracket ends with the half's open mode: the light is back.
        ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 1));
        EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6) << kind;
        // An open ends it too.
        closeForDark(cam);
        ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateOpen));
        ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 1));
        EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6) << kind;
    }
    // Open mode 0 set some calls after a close is a setting, not the bracket.
    OpenCamera cam(camerasFrom(camera("none", 5000)));
    ASSERT_TRUE(cam.lib->StopContinuous(cam.h, ShutterStateClose));
    int16_t mode = 0;
    ASSERT_TRUE(cam.lib->GetShutterOpenMode(cam.h, &mode));
    ASSERT_TRUE(cam.lib->SetShutterOpenMode(cam.h, 0));
    EXPECT_NEAR(mean(cam.frame(cam.fullChip(), 1000)), 5110.0, 0.6);
}

TEST(SimShutter, ADarkFrameDoesNotDependOnTheScene)
{
    for (const char* kind : {"none", "mechanical"}) {
        double dark[2] = {};
        const double scenes[2] = {200.0, 60000.0};
        for (int i = 0; i < 2; ++i) {
            OpenCamera cam(camerasFrom(camera(kind, scenes[i])));
            closeForDark(cam);
            dark[i] = mean(cam.frame(cam.fullChip(), 10000));
        }
        EXPECT_NEAR(dark[0], 200.0, 0.6) << kind;   // bias 100 + 10 s of 10 e-/s
        EXPECT_DOUBLE_EQ(dark[0], dark[1]) << kind;
    }
}

}  // namespace
