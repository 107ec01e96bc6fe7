#pragma once
// The camera library: the program's only road to the cameras.
//
// Every operation returns a one-byte success flag (1 success, 0 failure) unless said otherwise;
// after a failure GetLastErrorCode() gives the code to report. `h` is the handle that OpenCamera
// returns; it is also the camera number. Outputs are written only on success.
//
// Text outputs: GetCameraName fills at most kCameraNameBytes bytes, GetChipName at most
// kChipNameBytes, GetParam of ParamSerialText at most kParamTextBytes. A text that fills its
// buffer completely carries no terminating NUL: the caller terminates it.
//
// GetParam / SetParam value types, by parameter id (kind 8, "available", always writes a uint8
// 0 or 1; kind 1, "count", always writes a uint32):
//   ParamCameraFirmware, ParamInterfaceFirmware   uint16
//   ParamSerialText                               char[kParamTextBytes]
//   ParamSerialNumber                             uint32
//   ParamReadoutPort                              uint32 (port number)
//   ParamExposureResolution, ParamCurrentResolution uint32 (0 milliseconds, 1 microseconds)
//   ParamMultiplicationGain                       uint16
//   ParamVariableExposure                         uint32 (exposure-resolution units)
#include <cstdint>

enum CameraParamId : uint32_t {
    ParamCameraFirmware = 0x6020214,
    ParamInterfaceFirmware = 0x6020216,
    ParamSerialText = 0xD020215,
    ParamSerialNumber = 0x60201FC,
    ParamReadoutPort = 0x90200F7,
    ParamExposureResolution = 0x6030004,
    ParamCurrentResolution = 0x9030002,
    ParamMultiplicationGain = 0x6020219,
    ParamVariableExposure = 0x6030001,
};

// Kinds of GetParam.
enum CameraParamKind : int16_t {
    ParamKindCurrent = 0,
    ParamKindCount = 1,
    ParamKindMinimum = 3,
    ParamKindMaximum = 4,
    ParamKindAvailable = 8,
};

// Acquisition status of PollStatus and GetFinalStatus.
enum CameraStatus : int16_t {
    StatusIdle = 0,
    StatusExposing = 1,
    StatusReading = 2,
    StatusDone = 3,
    StatusFailed = 4,
};

// AbortExposure / StopContinuous shutter states.
enum CameraShutterState : int16_t {
    ShutterStateClose = 2,
    ShutterStateOpen = 5,
};

// A read-out region of the chip: inclusive first and last pixels, binning per direction.
struct LibraryRegion {
    uint16_t serialFirst;
    uint16_t serialLast;
    uint16_t serialBinning;
    uint16_t parallelFirst;
    uint16_t parallelLast;
    uint16_t parallelBinning;
};
static_assert(sizeof(LibraryRegion) == 12);

namespace camlib {
constexpr int kCameraNameBytes = 32;
constexpr int kChipNameBytes = 17;
constexpr int kParamTextBytes = 34;
// Error code of a failed ADC-offset read or write that is no failure for the caller.
constexpr int16_t kErrorAdcOffsetIgnorable = 2014;
}  // namespace camlib

class CameraLibrary {
public:
    virtual ~CameraLibrary() = default;

    // Library
    virtual uint8_t InitLibrary() = 0;
    virtual uint8_t InitExposure() = 0;
    virtual uint8_t UninitExposure() = 0;
    virtual uint8_t UninitLibrary() = 0;
    virtual uint8_t GetLibraryVersion(uint16_t* version) = 0;
    virtual int16_t GetLastErrorCode() = 0;

    // Cameras
    virtual uint8_t GetCameraCount(int16_t* count) = 0;
    virtual uint8_t GetCameraName(int16_t i, char name[camlib::kCameraNameBytes]) = 0;
    virtual uint8_t OpenCamera(const char* name, int16_t* h, int16_t mode) = 0;
    virtual uint8_t CloseCamera(int16_t h) = 0;

    // Reads
    virtual uint8_t GetSerialSize(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetParallelSize(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetChipName(int16_t h, char name[camlib::kChipNameBytes]) = 0;
    virtual uint8_t GetFrameTransfer(int16_t h, uint8_t* v) = 0;
    virtual uint8_t GetFullWell(int16_t h, uint32_t* v) = 0;
    virtual uint8_t GetCoolingMode(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetMppCapability(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetParallelPremask(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetSerialPrescan(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetParallelPostmask(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetSerialPostscan(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetSummingWell(int16_t h, uint8_t* v) = 0;
    virtual uint8_t GetParallelPixelDistance(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetParallelPixelSize(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetSerialPixelDistance(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetSerialPixelSize(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetSetpointRange(int16_t h, int16_t* upper, int16_t* lower) = 0;
    virtual uint8_t GetTemperature(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetSetpoint(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetColorMode(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetDriverVersion(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetAdcOffset(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetClearCount(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetClearingMode(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetClockingMode(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetShutterOpenDelay(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetShutterCloseDelay(int16_t h, uint16_t* v) = 0;
    virtual uint8_t GetShutterOpenMode(int16_t h, int16_t* v) = 0;
    // Of the current port or speed
    virtual uint8_t GetSpeedCount(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetSpeedIndex(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetMaxGainIndex(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetGainIndex(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetBitDepth(int16_t h, int16_t* v) = 0;
    virtual uint8_t GetPixelTime(int16_t h, uint16_t* v) = 0;

    // Writes
    virtual uint8_t SetSpeedIndex(int16_t h, int16_t v) = 0;
    virtual uint8_t SetGainIndex(int16_t h, int16_t v) = 0;   // 1: the gain is accepted
    virtual uint8_t SetClearCount(int16_t h, uint16_t v) = 0;
    virtual uint8_t SetClearingMode(int16_t h, int16_t v) = 0;
    virtual uint8_t SetClockingMode(int16_t h, int16_t v) = 0;
    virtual uint8_t SetSetpoint(int16_t h, int16_t v) = 0;
    virtual uint8_t SetAdcOffset(int16_t h, int16_t v) = 0;
    virtual uint8_t SetShutterOpenDelay(int16_t h, uint16_t v) = 0;
    virtual uint8_t SetShutterCloseDelay(int16_t h, uint16_t v) = 0;
    virtual uint8_t SetShutterOpenMode(int16_t h, int16_t v) = 0;

    // Generic parameters
    virtual uint8_t GetParam(int16_t h, uint32_t id, int16_t kind, void* out) = 0;
    virtual uint8_t SetParam(int16_t h, uint32_t id, const void* in) = 0;

    // Sequences. `bytes` receives the size of the whole sequence; the buffer given to
    // StartSequence must hold that many bytes. Pixels are uint16, rows in order.
    virtual uint8_t SetupSequence(int16_t h, uint16_t frames, uint16_t regionCount,
                                  const LibraryRegion* regions, int16_t mode, uint32_t time,
                                  uint32_t* bytes) = 0;
    virtual uint8_t StartSequence(int16_t h, void* buffer) = 0;
    virtual uint8_t PollStatus(int16_t h, int16_t* status, uint32_t* bytesArrived) = 0;
    virtual uint8_t GetFinalStatus(int16_t h, int16_t* status, uint32_t* bytesArrived) = 0;
    virtual uint8_t AbortExposure(int16_t h, int16_t state) = 0;

    // Circular buffer. `frameBytes` receives the size of one frame; the buffer given to
    // StartContinuous holds `bytes` / frame size frames.
    virtual uint8_t SetupContinuous(int16_t h, uint16_t regionCount, const LibraryRegion* regions,
                                    int16_t mode, uint32_t time, uint32_t* frameBytes,
                                    int16_t bufferMode) = 0;
    virtual uint8_t StartContinuous(int16_t h, void* buffer, uint32_t bytes) = 0;
    virtual uint8_t GetNewestFrame(int16_t h, void** frame) = 0;
    virtual uint8_t StopContinuous(int16_t h, int16_t state) = 0;
};

// The camera library in force: the simulated library (cameras from the file named by
// QVIMAGE_CAMERAS, else the built-in set; real time) unless another was installed.
CameraLibrary& cameraLibrary();
// Installs a library (nullptr restores the default one). Not owned.
void setCameraLibrary(CameraLibrary* library);
