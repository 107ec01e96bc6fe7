// The simulated library's calls, its rules and its test hooks.
#include "SimTestSupport.h"

#include "cameralib/CameraLibrary.h"

#include <cstring>
#include <functional>
#include <iterator>

using namespace simtest;

namespace {

// Two cameras in file order, so First is index 0 and Second index 1. First has no ADC offset and
// two ports: A has two speeds, 14-bit at speed 1 and gains 1–2 or 1 and 3, and B has one speed.
// Second has a multiplication gain given as minimum, maximum and current, plus two exposure
// resolutions.
const char* kTwoCameras =
    "camera First\n"
    "chip ABCDEFGHIJKLMNOPQRSTUVWXYZ\n"   // longer than the chip-name buffer
    "serial-text SN-1\n"
    "size 32 16\n"
    "adc-offset none\n"
    "port A\n"
    "speed 100 12 5 2 1-2\n"
    "speed 200 14 4 1 1,3\n"
    "port B\n"
    "speed 400 16 3 1 2\n"
    "camera Second\n"
    "chip SHORT\n"
    "size 8 8\n"
    "mult-gain 1 500 20\n"
    "resolutions 0 1\n"
    "resolution-current 1\n"
    "port A\n"
    "speed 100 16 5 1 1\n";

// The library refuses calls before InitLibrary, and sequences before InitExposure. Each Uninit
// fails when its Init has not run.
TEST(SimLibrary, CallsNeedTheLibraryAndExposureInitialised)
{
    camlib::SimCameraLibrary lib(camerasFrom(kTwoCameras));
    int16_t count = 0;
    EXPECT_FALSE(lib.GetCameraCount(&count));
    EXPECT_EQ(lib.GetLastErrorCode(), camlib::SimErrNotInitialised);
    EXPECT_FALSE(lib.UninitLibrary());
    ASSERT_TRUE(lib.InitLibrary());
    ASSERT_TRUE(lib.GetCameraCount(&count));
    EXPECT_EQ(count, 2);
    int16_t h = -1;
    // Here the handle equals the camera's index in the file: Second opens as 1 and First, in the
    // next test, as 0.
    ASSERT_TRUE(lib.OpenCamera("Second", &h, 0));
    EXPECT_EQ(h, 1);
    // Serial first, end, binning, then parallel first, end, binning. Ends are inclusive, so 0 to 7
    // with binning 1 covers the whole 8 × 8 chip.
    const LibraryRegion r{0, 7, 1, 0, 7, 1};
    uint32_t bytes = 0;
    EXPECT_FALSE(lib.SetupSequence(h, 1, 1, &r, 0, 10, &bytes));
    EXPECT_EQ(lib.GetLastErrorCode(), camlib::SimErrExposureNotInitialised);
    EXPECT_FALSE(lib.UninitExposure());
    ASSERT_TRUE(lib.InitExposure());
    EXPECT_TRUE(lib.SetupSequence(h, 2, 1, &r, 0, 10, &bytes));
    // The 2 passed after the handle doubles the buffer: 2 × 8 × 8 pixels × 2 bytes = 256.
    EXPECT_EQ(bytes, 2u * 8 * 8 * 2);
    EXPECT_TRUE(lib.UninitExposure());
    EXPECT_TRUE(lib.UninitLibrary());
    uint16_t width = 0;
    // UninitLibrary also ends the open camera, so its handle is refused afterwards.
    EXPECT_FALSE(lib.GetSerialSize(h, &width));
}

TEST(SimLibrary, CamerasOpenByNameAndCloseByHandle)
{
    camlib::SimCameraLibrary lib(camerasFrom(kTwoCameras));
    ASSERT_TRUE(lib.InitLibrary());
    int16_t h = -1;
    EXPECT_FALSE(lib.OpenCamera("Third", &h, 0));
    EXPECT_EQ(lib.GetLastErrorCode(), camlib::SimErrNoSuchCamera);
    // Opening an existing camera in an unknown mode is refused as well.
    EXPECT_FALSE(lib.OpenCamera("First", &h, 1));   // only mode 0 exists
    ASSERT_TRUE(lib.OpenCamera("First", &h, 0));
    EXPECT_EQ(h, 0);
    uint16_t width = 0;
    ASSERT_TRUE(lib.GetSerialSize(h, &width));
    EXPECT_EQ(width, 32);
    uint16_t height = 0;
    // Handle 1 would be Second, but only First is open.
    EXPECT_FALSE(lib.GetParallelSize(1, &height));   // not open
    EXPECT_EQ(lib.GetLastErrorCode(), camlib::SimErrCameraNotOpen);
    char name[camlib::kCameraNameBytes];
    // Only indices 0 and 1 exist.
    EXPECT_FALSE(lib.GetCameraName(2, name));
    ASSERT_TRUE(lib.CloseCamera(h));
    EXPECT_FALSE(lib.GetSerialSize(h, &width));
}

TEST(SimLibrary, TextsFillTheirBufferWithoutTerminatorWhenTooLong)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    // One byte more than the buffer, all preset to '#', so a write past kChipNameBytes would show.
    char chip[camlib::kChipNameBytes + 1];
    std::memset(chip, '#', sizeof chip);
    ASSERT_TRUE(cam.lib->GetChipName(cam.h, chip));
    // The expected text has 17 letters, so the name is cut to exactly the buffer's length with no
    // terminator.
    EXPECT_EQ(std::string(chip, camlib::kChipNameBytes), "ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(chip[camlib::kChipNameBytes], '#');   // nothing written beyond the buffer
    char serial[camlib::kParamTextBytes];
    ASSERT_TRUE(cam.lib->GetParam(cam.h, ParamSerialText, ParamKindCurrent, serial));
    // A text shorter than its buffer comes back terminated.
    EXPECT_STREQ(serial, "SN-1");
}

TEST(SimLibrary, PortsSpeedsAndGains)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    auto& lib = *cam.lib;
    const int16_t h = cam.h;
    uint32_t ports = 0;
    ASSERT_TRUE(lib.GetParam(h, ParamReadoutPort, ParamKindCount, &ports));
    EXPECT_EQ(ports, 2u);
    int16_t v = 0;
    ASSERT_TRUE(lib.GetSpeedCount(h, &v));
    EXPECT_EQ(v, 2);
    ASSERT_TRUE(lib.GetMaxGainIndex(h, &v));
    // The highest gain index over all of port A's speeds: speed 1 accepts 3.
    EXPECT_EQ(v, 3);
    // SetGainIndex answers 1 or 0 instead of failing quietly: speed 0 takes gains 1 to 2, speed 1
    // takes 1 and 3.
    EXPECT_EQ(lib.SetGainIndex(h, 2), 1);
    EXPECT_EQ(lib.SetGainIndex(h, 3), 0);   // not at speed 0
    ASSERT_TRUE(lib.SetSpeedIndex(h, 1));
    EXPECT_EQ(lib.SetGainIndex(h, 3), 1);
    EXPECT_EQ(lib.SetGainIndex(h, 2), 0);
    // Back at speed 0, which refuses gain 3: the gain falls back to its lowest, 1; a gain the
    // new speed accepts stays.
    ASSERT_TRUE(lib.SetSpeedIndex(h, 0));
    ASSERT_TRUE(lib.GetGainIndex(h, &v));
    EXPECT_EQ(v, 1);
    ASSERT_TRUE(lib.SetSpeedIndex(h, 1));
    ASSERT_TRUE(lib.GetGainIndex(h, &v));
    EXPECT_EQ(v, 1);
    // Bit depth follows the speed: 14 at speed 1 of port A.
    ASSERT_TRUE(lib.GetBitDepth(h, &v));
    EXPECT_EQ(v, 14);
    // Port A has speeds 0 and 1 only.
    EXPECT_FALSE(lib.SetSpeedIndex(h, 2));
    const uint32_t second = 1;
    // The port parameter is set through a pointer to its index. Port B has one speed, and its
    // pixel time, 400, is read at speed index 0.
    ASSERT_TRUE(lib.SetParam(h, ParamReadoutPort, &second));
    ASSERT_TRUE(lib.GetSpeedCount(h, &v));
    EXPECT_EQ(v, 1);
    uint16_t pixelTime = 0;
    ASSERT_TRUE(lib.GetPixelTime(h, &pixelTime));
    EXPECT_EQ(pixelTime, 400);
    const uint32_t third = 2;
    // Only ports 0 and 1 exist.
    EXPECT_FALSE(lib.SetParam(h, ParamReadoutPort, &third));
}

TEST(SimLibrary, GenericParametersOfBothCameras)
{
    OpenCamera first(camerasFrom(kTwoCameras), 0), second(camerasFrom(kTwoCameras), 1);
    uint8_t available = 9;
    // A parameter the camera lacks reads as not available, and reading its value then fails.
    ASSERT_TRUE(first.lib->GetParam(first.h, ParamExposureResolution, ParamKindAvailable, &available));
    EXPECT_EQ(available, 0);
    ASSERT_TRUE(first.lib->GetParam(first.h, ParamMultiplicationGain, ParamKindAvailable, &available));
    EXPECT_EQ(available, 0);
    uint16_t gain = 0;
    EXPECT_FALSE(first.lib->GetParam(first.h, ParamMultiplicationGain, ParamKindMaximum, &gain));
    // An identifier no camera knows fails with its own code.
    EXPECT_FALSE(first.lib->GetParam(first.h, 0x1234, ParamKindCurrent, &gain));
    EXPECT_EQ(first.lib->GetLastErrorCode(), camlib::SimErrUnknownParam);

    auto& lib = *second.lib;
    const int16_t h = second.h;
    uint32_t value = 0;
    ASSERT_TRUE(lib.GetParam(h, ParamExposureResolution, ParamKindCount, &value));
    EXPECT_EQ(value, 2u);
    ASSERT_TRUE(lib.GetParam(h, ParamCurrentResolution, ParamKindCurrent, &value));
    EXPECT_EQ(value, 1u);
    const uint32_t ms = 0, bad = 7;
    // Setting the exposure resolution also moves the current-resolution value read back below.
    // Index 7 is outside the two listed.
    ASSERT_TRUE(lib.SetParam(h, ParamExposureResolution, &ms));
    EXPECT_FALSE(lib.SetParam(h, ParamExposureResolution, &bad));
    ASSERT_TRUE(lib.GetParam(h, ParamCurrentResolution, ParamKindCurrent, &value));
    EXPECT_EQ(value, 0u);
    struct Case { int16_t kind; uint16_t expected; };
    // Minimum, maximum and current, in the order the cameras file gives them.
    for (const Case c : {Case{ParamKindMinimum, 1}, Case{ParamKindMaximum, 500},
                         Case{ParamKindCurrent, 20}}) {
        ASSERT_TRUE(lib.GetParam(h, ParamMultiplicationGain, c.kind, &gain));
        EXPECT_EQ(gain, c.expected);
    }
    const uint16_t tooHigh = 501, fine = 300;
    // The limit is inclusive: 500 would pass, 501 is refused.
    EXPECT_FALSE(lib.SetParam(h, ParamMultiplicationGain, &tooHigh));
    ASSERT_TRUE(lib.SetParam(h, ParamMultiplicationGain, &fine));
    ASSERT_TRUE(lib.GetParam(h, ParamMultiplicationGain, ParamKindCurrent, &gain));
    EXPECT_EQ(gain, 300);
}

TEST(SimLibrary, AdcOffsetOfACameraWithoutOneFailsWith2014)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    int16_t offset = 77;
    EXPECT_FALSE(cam.lib->GetAdcOffset(cam.h, &offset));
    EXPECT_EQ(cam.lib->GetLastErrorCode(), 2014);
    // A failing getter leaves the output untouched.
    EXPECT_EQ(offset, 77);
    EXPECT_FALSE(cam.lib->SetAdcOffset(cam.h, 10));
    EXPECT_EQ(cam.lib->GetLastErrorCode(), 2014);
}

TEST(SimLibrary, ValuesAreCheckedWhereTheCameraHasLimits)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    auto& lib = *cam.lib;
    int16_t lower = 0, upper = 0;
    ASSERT_TRUE(lib.GetSetpointRange(cam.h, &upper, &lower));
    EXPECT_FALSE(lib.SetSetpoint(cam.h, int16_t(upper + 1)));
    EXPECT_FALSE(lib.SetSetpoint(cam.h, int16_t(lower - 1)));
    // The simulated temperature reaches a new setpoint at once, so the next read gives it back.
    ASSERT_TRUE(lib.SetSetpoint(cam.h, upper));
    int16_t temperature = 0;
    ASSERT_TRUE(lib.GetTemperature(cam.h, &temperature));
    EXPECT_EQ(temperature, upper);
    EXPECT_FALSE(lib.SetShutterOpenMode(cam.h, 5));
    EXPECT_FALSE(lib.AbortExposure(cam.h, 3));
    // outside ends at 32 on a chip 32 wide whose last column is 31. reversed starts after its end.
    // noBinning has binning 0.
    const LibraryRegion outside{0, 32, 1, 0, 15, 1}, reversed{5, 4, 1, 0, 15, 1},
        noBinning{0, 31, 0, 0, 15, 1};
    uint32_t bytes = 0;
    for (const LibraryRegion& r : {outside, reversed, noBinning}) {
        EXPECT_FALSE(lib.SetupSequence(cam.h, 1, 1, &r, 0, 10, &bytes));
        EXPECT_EQ(lib.GetLastErrorCode(), camlib::SimErrBadRegion);
    }
    // Serial 1 to 31 is 31 columns; at binning 3 that is 10 with the remainder dropped. Parallel 0
    // to 15 is 16 rows; at binning 4 that is 4.
    const LibraryRegion binned{1, 31, 3, 0, 15, 4};   // 31 / 3 = 10 wide, 4 high
    ASSERT_TRUE(lib.SetupSequence(cam.h, 1, 1, &binned, 0, 10, &bytes));
    EXPECT_EQ(bytes, 10u * 4 * 2);
    // A camera set up for a sequence cannot start continuous acquisition without a new setup.
    EXPECT_FALSE(lib.StartContinuous(cam.h, &bytes, 4));   // set up as a sequence
}

TEST(SimLibrary, FailuresCanBeScriptedPerCallAndPerParameter)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    auto& lib = *cam.lib;
    uint16_t width = 0;
    // With a count, the failure hits once, on that call, and later calls pass again.
    lib.failCall("GetSerialSize", 3333, 2);   // the second call from now on
    EXPECT_TRUE(lib.GetSerialSize(cam.h, &width));
    EXPECT_FALSE(lib.GetSerialSize(cam.h, &width));
    EXPECT_EQ(lib.GetLastErrorCode(), 3333);
    EXPECT_TRUE(lib.GetSerialSize(cam.h, &width));

    // With no count the failure repeats on every call until cleared.
    lib.failCall("GetFullWell", 4444);
    uint32_t well = 0;
    EXPECT_FALSE(lib.GetFullWell(cam.h, &well));
    EXPECT_FALSE(lib.GetFullWell(cam.h, &well));
    EXPECT_EQ(lib.GetLastErrorCode(), 4444);

    // A parameter fault matches both the identifier and the kind: the current port still reads.
    lib.failParam(ParamReadoutPort, ParamKindCount, 5555);
    uint32_t ports = 0;
    EXPECT_FALSE(lib.GetParam(cam.h, ParamReadoutPort, ParamKindCount, &ports));
    EXPECT_EQ(lib.GetLastErrorCode(), 5555);
    EXPECT_TRUE(lib.GetParam(cam.h, ParamReadoutPort, ParamKindCurrent, &ports));

    // Clearing removes call and parameter faults alike.
    lib.clearFaults();
    EXPECT_TRUE(lib.GetFullWell(cam.h, &well));
    EXPECT_TRUE(lib.GetParam(cam.h, ParamReadoutPort, ParamKindCount, &ports));
}

TEST(SimLibrary, ReportedValuesCanBeForcedOutOfRange)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    auto& lib = *cam.lib;
    // An override replaces the answer even beyond what the camera could give. Calls that are not
    // overridden still report real state.
    lib.overrideValue("GetSpeedCount", 12);
    lib.overrideValue("GetCameraCount", 11);
    lib.overrideParam(ParamReadoutPort, ParamKindCount, 6);
    int16_t v = 0;
    ASSERT_TRUE(lib.GetSpeedCount(cam.h, &v));
    EXPECT_EQ(v, 12);
    ASSERT_TRUE(lib.GetCameraCount(&v));
    EXPECT_EQ(v, 11);
    uint32_t ports = 0;
    ASSERT_TRUE(lib.GetParam(cam.h, ParamReadoutPort, ParamKindCount, &ports));
    EXPECT_EQ(ports, 6u);
    ASSERT_TRUE(lib.GetSpeedIndex(cam.h, &v));
    EXPECT_EQ(v, 0);   // not forced
}

TEST(SimLibrary, CallLogKeepsNamesArgumentsAndOutcome)
{
    OpenCamera cam(camerasFrom(kTwoCameras));
    auto& lib = *cam.lib;
    // Drops the calls made while opening the camera, so the log starts at SetParam.
    lib.clearCallLog();
    const uint32_t port = 1;
    lib.SetParam(cam.h, ParamReadoutPort, &port);
    int16_t v = 0;
    lib.GetSpeedIndex(cam.h, &v);
    lib.SetSpeedIndex(cam.h, 5);   // refused
    lib.GetLastErrorCode();        // not a camera call: not logged
    ASSERT_EQ(lib.callNames(),
              (std::vector<std::string>{"SetParam", "GetSpeedIndex", "SetSpeedIndex"}));
    const auto& log = lib.callLog();
    // A pointer argument is logged by the value it points to: port 1, not the address.
    EXPECT_EQ(log[0].args, (std::vector<int64_t>{cam.h, ParamReadoutPort, 1}));
    EXPECT_TRUE(log[0].ok);
    EXPECT_EQ(log[2].args, (std::vector<int64_t>{cam.h, 5}));
    // Refused calls are logged too, marked not ok.
    EXPECT_FALSE(log[2].ok);
    EXPECT_EQ(lib.callCount("SetSpeedIndex"), 1);
}

TEST(SimLibrary, EveryReportedFailureHasAnErrorCode)
{
    // A cameras file that describes no camera leaves the library without cameras.
    camlib::SimCameraSet none;
    std::string error;
    // The parse fails, yet the empty set still builds a library that initialises.
    EXPECT_FALSE(camlib::parseCameraFile("# nothing here\n", &none, &error));
    camlib::SimCameraLibrary lib(none);
    ASSERT_TRUE(lib.InitLibrary());
    int16_t count = -1;
    EXPECT_FALSE(lib.GetCameraCount(&count));
    EXPECT_EQ(lib.GetLastErrorCode(), camlib::SimErrNoCamera);
    // As elsewhere, the output is left untouched on failure.
    EXPECT_EQ(count, -1);

    // Each refusal of a camera with cameras sets its code, never 0.
    OpenCamera cam(camerasFrom(kTwoCameras));
    auto& l = *cam.lib;
    const LibraryRegion bad{0, 99, 1, 0, 99, 1};
    uint32_t bytes = 0;
    int16_t v = 0;
    char name[camlib::kCameraNameBytes];
    // Each entry pairs a refused call with the code it must leave. Gain 0 is below every speed's
    // lowest gain, and speed 9 and shutter mode 9 are out of range.
    struct Refusal { std::function<uint8_t()> call; int16_t code; };
    const Refusal refusals[] = {
        {[&] { return l.SetSpeedIndex(cam.h, 9); }, camlib::SimErrBadValue},
        {[&] { return l.SetupSequence(cam.h, 1, 1, &bad, 0, 1, &bytes); }, camlib::SimErrBadRegion},
        {[&] { return l.SetGainIndex(cam.h, 0); }, camlib::SimErrBadValue},
        {[&] { return l.GetSpeedIndex(7, &v); }, camlib::SimErrCameraNotOpen},
        {[&] { return l.GetCameraName(5, name); }, camlib::SimErrBadCameraIndex},
        {[&] { return l.OpenCamera("Nobody", &v, 0); }, camlib::SimErrNoSuchCamera},
        {[&] { return l.StartContinuous(cam.h, &v, 2); }, camlib::SimErrNotSetUp},
        {[&] { return l.SetShutterOpenMode(cam.h, 9); }, camlib::SimErrBadValue},
    };
    for (size_t i = 0; i < std::size(refusals); ++i) {
        // Streaming i names the failing entry.
        EXPECT_EQ(refusals[i].call(), 0) << i;
        EXPECT_EQ(l.GetLastErrorCode(), refusals[i].code) << i;
    }
}

TEST(SimLibrary, GlobalAccessorDefaultsToSimulatedCamerasAndCanBeReplaced)
{
    CameraLibrary& standard = cameraLibrary();
    // Before any replacement the accessor hands out a simulated library.
    EXPECT_NE(dynamic_cast<camlib::SimCameraLibrary*>(&standard), nullptr);
    camlib::SimCameraLibrary mine(camerasFrom(kTwoCameras));
    setCameraLibrary(&mine);
    EXPECT_EQ(&cameraLibrary(), &mine);
    // Passing null restores the very same default object, not a new one.
    setCameraLibrary(nullptr);
    EXPECT_EQ(&cameraLibrary(), &standard);
}

TEST(SimLibrary, LibraryClockCanBeInstalled)
{
    camlib::ManualLibClock manual;
    manual.set(42.5);
    camlib::setLibClock(&manual);
    // The installed clock answers exactly what was set.
    EXPECT_EQ(camlib::libClock().seconds(), 42.5);
    camlib::setLibClock(nullptr);
    // With the clock removed, time comes from a running clock again: it does not go backwards, and
    // it has left the manual value.
    const double a = camlib::libClock().seconds(), b = camlib::libClock().seconds();
    EXPECT_LE(a, b);
    EXPECT_NE(a, 42.5);
}

}  // namespace
