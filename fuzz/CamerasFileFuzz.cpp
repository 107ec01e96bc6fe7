// The cameras file of the simulated library: every camera the parser accepts is opened through
// the camera library interface, and frames are taken at every port, speed and accepted gain,
// with the shutter open and closed, at binning 1 and with a larger binning, and from the circular
// buffer.
#include "FuzzSupport.h"

#include "cameralib/CameraLibrary.h"
#include "cameralib/LibClock.h"
#include "cameralib/SimCameraFile.h"
#include "cameralib/SimCameraLibrary.h"

#include <algorithm>
#include <vector>

namespace {

// A region of at most 48 x 48 chip pixels at the chip's origin keeps every frame small.
constexpr uint16_t kRegionEdge = 48;
constexpr uint32_t kMaxFrameBytes = 1u << 20;
// The scene is worked out for the whole chip at the first frame; beyond this many pixels that
// alone outlasts the fuzzer's time limit in the instrumented build, so larger chips are opened
// and set up but take no frames.
constexpr uint64_t kMaxScenePixels = uint64_t(2048) * 2048;

void takeFrame(CameraLibrary& lib, int16_t h, uint16_t width, uint16_t height, uint16_t binning,
               uint32_t time)
{
    const uint16_t w = std::min(width, kRegionEdge), ht = std::min(height, kRegionEdge);
    if (w == 0 || ht == 0)
        return;
    const LibraryRegion region{0, uint16_t(w - 1), binning, 0, uint16_t(ht - 1), binning};
    uint32_t bytes = 0;
    if (!lib.SetupSequence(h, 1, 1, &region, 0, time, &bytes))
        return;
    if (bytes > kMaxFrameBytes)
        fuzz::fail("a small region asks for a large buffer");
    std::vector<uint16_t> pixels(bytes / 2 + 1, 0);
    if (!lib.StartSequence(h, pixels.data()))
        return;
    int16_t status = 0;
    uint32_t arrived = 0;
    for (int polls = 0; polls < 4 && lib.PollStatus(h, &status, &arrived); ++polls)
        if (status == StatusDone || status == StatusFailed)
            break;
    if (status == StatusDone && arrived != bytes)
        fuzz::fail("a finished frame delivered another byte count");
    lib.GetFinalStatus(h, &status, &arrived);
}

// A few frames of the circular buffer over the same small region.
void takeContinuous(CameraLibrary& lib, int16_t h, uint16_t width, uint16_t height)
{
    const uint16_t w = std::min(width, kRegionEdge), ht = std::min(height, kRegionEdge);
    if (w == 0 || ht == 0)
        return;
    const LibraryRegion region{0, uint16_t(w - 1), 1, 0, uint16_t(ht - 1), 1};
    uint32_t frameBytes = 0;
    if (!lib.SetupContinuous(h, 1, &region, 0, 10, &frameBytes, 0))
        return;
    if (frameBytes == 0 || frameBytes > kMaxFrameBytes)
        fuzz::fail("a small region asks for a large circular-buffer frame");
    std::vector<uint16_t> buffer(size_t(frameBytes), 0);  // two frames' worth of bytes
    if (!lib.StartContinuous(h, buffer.data(), 2 * frameBytes))
        return;
    for (int i = 0; i < 3; ++i) {
        void* frame = nullptr;
        if (lib.GetNewestFrame(h, &frame) && frame) {
            const auto* p = static_cast<const uint8_t*>(frame);
            const auto* begin = reinterpret_cast<const uint8_t*>(buffer.data());
            if (p < begin || p + frameBytes > begin + 2 * size_t(frameBytes))
                fuzz::fail("the newest frame lies outside the circular buffer");
        }
    }
    lib.StopContinuous(h, ShutterStateClose);
}

void exerciseCamera(CameraLibrary& lib, int16_t index)
{
    char name[camlib::kCameraNameBytes + 1] = {};
    int16_t h = -1;
    if (!lib.GetCameraName(index, name) || !lib.OpenCamera(name, &h, 0))
        return;
    uint16_t width = 0, height = 0;
    lib.GetSerialSize(h, &width);
    lib.GetParallelSize(h, &height);
    char chip[camlib::kChipNameBytes + 1] = {};
    lib.GetChipName(h, chip);
    int16_t value = 0;
    lib.GetTemperature(h, &value);
    lib.GetAdcOffset(h, &value);
    int16_t upper = 0, lower = 0;
    if (lib.GetSetpointRange(h, &upper, &lower)) {
        lib.SetSetpoint(h, lower);
        lib.SetSetpoint(h, upper);
    }
    uint8_t multGain = 0;
    uint16_t gainMax = 0;
    if (lib.GetParam(h, ParamMultiplicationGain, ParamKindAvailable, &multGain) && multGain &&
        lib.GetParam(h, ParamMultiplicationGain, ParamKindMaximum, &gainMax))
        lib.SetParam(h, ParamMultiplicationGain, &gainMax);

    const bool framesTaken = uint64_t(width) * height <= kMaxScenePixels;
    uint32_t ports = 0;
    if (!lib.GetParam(h, ParamReadoutPort, ParamKindCount, &ports))
        ports = 1;
    for (uint32_t port = 0; port < std::min<uint32_t>(ports, 4); ++port) {
        lib.SetParam(h, ParamReadoutPort, &port);
        int16_t speeds = 0;
        lib.GetSpeedCount(h, &speeds);
        for (int16_t s = 0; s < std::min<int16_t>(speeds, 8); ++s) {
            if (!lib.SetSpeedIndex(h, s))
                continue;
            int16_t maxGain = 0;
            lib.GetMaxGainIndex(h, &maxGain);
            for (int16_t g = 1; g <= std::min<int16_t>(maxGain, 16); ++g) {
                if (!lib.SetGainIndex(h, g) || !framesTaken)
                    continue;
                lib.SetShutterOpenMode(h, 1);
                takeFrame(lib, h, width, height, 1, 100);
                lib.SetShutterOpenMode(h, 0);
                takeFrame(lib, h, width, height, 4, 0);
                takeContinuous(lib, h, width, height);
            }
        }
    }
    lib.CloseCamera(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    camlib::SimCameraSet set;
    std::string error;
    if (!camlib::parseCameraFile(std::string(reinterpret_cast<const char*>(data), size), &set,
                                 &error))
        return 0;
    camlib::ManualLibClock clock;
    camlib::SimCameraLibrary lib(std::move(set));
    lib.setClock(&clock);
    lib.setTimeScale(0.0);
    if (!lib.InitLibrary() || !lib.InitExposure())
        return 0;
    int16_t count = 0;
    lib.GetCameraCount(&count);
    for (int16_t i = 0; i < std::min<int16_t>(count, 8); ++i)
        exerciseCamera(lib, i);
    lib.UninitExposure();
    lib.UninitLibrary();
    return 0;
}
