// Exposure set-up, exposure resolution and the exposure count.
#include "CameraTestSupport.h"

#include <cmath>
#include <limits>

using namespace camtest;

namespace {

// Camera text for the simulated library. The byte counts below show a 1024 by 1024 frame at two
// bytes per pixel, for example 1024*1024*2 for one frame.
const char* kSwitchable =
    "camera Switch\nsize 1024 1024\nresolutions 0 1\nport P\nspeed 100 16 5 1 1\n";

// Opens the first simulated camera into cam and reads back the calls the code under test makes to
// the library.
class CamExposure : public SimFixture {
protected:
    void open(const char* text = kSwitchable)
    {
        use(text);
        // An ASSERT in a void helper ends only open, not the calling test.
        ASSERT_TRUE(CamOpenFirst(&cam));
        // Clearing after the open leaves only the calls made by the code under test for setParams
        // and setupTime.
        lib->clearCallLog();
    }
    // Values of SetParam calls for a parameter, in order.
    std::vector<int64_t> setParams(uint32_t id) const
    {
        std::vector<int64_t> values;
        // The parameter id is argument 1 and its value is argument 2, as in call("SetParam", {0,
        // id, value}).
        for (const auto* c : callsNamed("SetParam"))
            if (c->args[1] == int64_t(id))
                values.push_back(c->args[2]);
        return values;
    }
    // The exposure-time argument of the last set-up.
    int64_t setupTime() const
    {
        auto seq = callsNamed("SetupSequence");
        auto cont = callsNamed("SetupContinuous");
        // A sequence set-up is checked first. Its time is argument 10 (h, frames, region count,
        // six region values, mode, time), while SetupContinuous has no frame count, so its time is
        // argument 9. -1 means neither was called.
        if (!seq.empty())
            return seq.back()->args[10];
        return cont.empty() ? -1 : cont.back()->args[9];
    }
};

TEST_F(CamExposure, ResolutionFollowsTheExposureTime)
{
    struct Case {
        uint8_t selectable;
        double units;
        double seconds;
        std::vector<int64_t> resolutionsSet;
        int64_t t;
        double unitsAfter;
    };
    // Sub-second times at units 1 or 1000 switch to resolution 1 and count in millionths: 0.5 s
    // gives 500000. 1 s at a million switches to 0 and gives 1000. A time already in the right
    // resolution writes nothing. A non-selectable camera keeps its units, and 0.0004 s at 1000
    // truncates to 0.
    const Case cases[] = {
        {1, 1000000.0, 1.0, {0}, 1000, 1000.0},
        {1, 1000.0, 0.5, {1}, 500000, 1000000.0},
        {0, 1000.0, 0.5, {}, 500, 1000.0},
        {0, 1000.0, 0.0004, {}, 0, 1000.0},
        {1, 1000.0, 2.0, {}, 2000, 1000.0},
        {1, 1000000.0, 0.25, {}, 250000, 1000000.0},
        {1, 1.0, 0.5, {1}, 500000, 1000000.0},
        {0, 1000000.0, 3.0, {}, 3000000, 1000000.0},
    };
    for (const Case& c : cases) {
        // Each case reopens, which gives a fresh library and an empty log.
        open();
        cam.resolutionSelectable = c.selectable;
        cam.unitsPerSecond = c.units;
        cam.exposureTime = c.seconds;
        uint32_t bytes = 0;
        ASSERT_TRUE(CamSetupExposure(&cam, &bytes, 1, false)) << c.seconds;
        EXPECT_EQ(setParams(ParamExposureResolution), c.resolutionsSet) << c.seconds;
        EXPECT_EQ(setupTime(), c.t) << c.seconds;
        EXPECT_EQ(cam.unitsPerSecond, c.unitsAfter) << c.seconds;
        EXPECT_EQ(bytes, 1024u * 1024 * 2);
    }
}

TEST_F(CamExposure, RegionBecomesFirstAndLastPixels)
{
    open();
    // Each axis is start, count, binning. The start 10 with count 100 ends at 109, and 20 with 50
    // ends at 69.
    cam.region = CameraRegion{10, 100, 2, 20, 50, 5};
    cam.exposureTime = 2.0;
    uint32_t bytes = 0;
    ASSERT_TRUE(CamSetupExposure(&cam, &bytes, 4, false));
    const auto setups = callsNamed("SetupSequence");
    ASSERT_EQ(setups.size(), 1u);
    // h, frames, region count, six region values, mode, time
    EXPECT_EQ(setups[0]->args, (std::vector<int64_t>{0, 4, 1, 10, 109, 2, 20, 69, 5, 0, 2000}));
    // 4 frames of 100/2 = 50 by 50/5 = 10 pixels at two bytes each.
    EXPECT_EQ(bytes, 4u * 50 * 10 * 2);
}

TEST_F(CamExposure, ContinuousByteCountIsFramesTimesFrameBytes)
{
    open();
    cam.exposureTime = 0.1;
    uint32_t bytes = 0;
    ASSERT_TRUE(CamSetupExposure(&cam, &bytes, 3, true));
    // 3 frames of 1024*1024 pixels at two bytes each is 6291456.
    EXPECT_EQ(bytes, 6291456u);
    // The full frame is passed as 0 to 1023 with binning 1, and 0.1 s becomes 100000.
    const auto setups = callsNamed("SetupContinuous");
    ASSERT_EQ(setups.size(), 1u);
    // h, region count, six region values, mode, time, buffer mode
    EXPECT_EQ(setups[0]->args,
              (std::vector<int64_t>{0, 1, 0, 1023, 1, 0, 1023, 1, 0, 100000, 1}));
    EXPECT_EQ(lib->callCount("SetupSequence"), 0);
}

TEST_F(CamExposure, VariableTimedPassesTheTimeOnlyAfterASetUpThatWorked)
{
    open();
    cam.exposureMode = 5;
    cam.exposureTime = 0.3;
    uint32_t bytes = 0;
    ASSERT_TRUE(CamSetupExposure(&cam, &bytes, 1, false));
    // 0.3 s reaches ParamVariableExposure as 300000, as the last call, after the set-up.
    EXPECT_EQ(setParams(ParamVariableExposure), (std::vector<int64_t>{300000}));
    EXPECT_EQ(lib->callNames().back(), "SetParam");

    lib->clearCallLog();
    // With the sequence set-up failing, the call returns false and the time is never passed.
    lib->failCall("SetupSequence", 3009);
    EXPECT_FALSE(CamSetupExposure(&cam, &bytes, 1, false));
    EXPECT_TRUE(setParams(ParamVariableExposure).empty());
}

TEST_F(CamExposure, FailedResolutionSwitchStopsTheSetUp)
{
    open();
    cam.resolutionSelectable = 1;
    cam.unitsPerSecond = 1000.0;
    cam.exposureTime = 0.5;
    lib->failCall("SetParam", 3006);
    // 77 marks the byte count, which a failed set-up must leave as it was.
    uint32_t bytes = 77;
    EXPECT_FALSE(CamSetupExposure(&cam, &bytes, 1, false));
    // The units stay at 1000 because the switch did not take effect.
    EXPECT_EQ(cam.unitsPerSecond, 1000.0);
    EXPECT_EQ(bytes, 77u);
    EXPECT_EQ(lib->callCount("SetupSequence"), 0);
}

TEST_F(CamExposure, ExposureCountStaysWithin32Bits)
{
    struct Case { double units; double seconds; uint32_t t; };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The count truncates and clamps. 1e7 s at a million per second is far above 32 bits, giving
    // 4294967295. 4294967.2944 s at 1000 gives 4294967294.4, so 4294967294. A negative time or NaN
    // gives 0. 1.9 gives 1.
    const Case cases[] = {
        {1000000.0, 1e7, 4294967295u},
        {1000.0, 4294967.295, 4294967295u},
        {1000.0, 4294967.2944, 4294967294u},
        {1000.0, -1.0, 0u},
        {1000.0, nan, 0u},
        {1000.0, 0.0019, 1u},
    };
    for (const Case& c : cases) {
        CameraState s{};
        s.unitsPerSecond = c.units;
        s.exposureTime = c.seconds;
        EXPECT_EQ(CamExposureCount(s), c.t) << c.seconds;
    }
    // The clamped count also reaches the set-up unchanged when the resolution cannot switch.
    open();
    cam.resolutionSelectable = 0;
    cam.unitsPerSecond = 1000000.0;
    cam.exposureTime = 1e7;
    uint32_t bytes = 0;
    ASSERT_TRUE(CamSetupExposure(&cam, &bytes, 1, false));
    EXPECT_EQ(setupTime(), 4294967295);
}

TEST_F(CamExposure, SetExposureTimeSwitchesThenPassesTheCount)
{
    open();
    cam.resolutionSelectable = 1;
    cam.unitsPerSecond = 1000.0;
    cam.exposureTime = 0.2;
    ASSERT_TRUE(CamSetExposureTime(&cam));
    // The resolution is switched before the count is passed, and the count uses the new units: 0.2
    // s gives 200000.
    EXPECT_EQ(calls(), (std::vector<std::string>{call("SetParam", {0, ParamExposureResolution, 1}),
                                                 call("SetParam", {0, ParamVariableExposure, 200000})}));
    EXPECT_EQ(cam.unitsPerSecond, 1000000.0);

    lib->clearCallLog();
    // 4 s switches back to resolution 0 and is passed as 4000.
    cam.exposureTime = 4.0;
    ASSERT_TRUE(CamSetExposureTime(&cam));
    EXPECT_EQ(calls(), (std::vector<std::string>{call("SetParam", {0, ParamExposureResolution, 0}),
                                                 call("SetParam", {0, ParamVariableExposure, 4000})}));
}

}  // namespace
