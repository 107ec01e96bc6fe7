#pragma once
// The simulated camera library: cameras described in data, frames that behave physically,
// exposures that take their time on the library clock, and hooks for tests.
//
// Time: a frame takes (exposure + pixel time x pixels) x time scale seconds on the clock
// (or a fixed frame time when one is set). With a frame time of 0 a sequence is complete when it
// starts and a circular buffer delivers one new frame at each GetNewestFrame. Frames are written
// into the caller's buffer when the library is next called after they complete; of a circular
// buffer only the newest frame then (and the first frame of each slot): a frame overwritten
// before anyone could read it is never made, so a frame costs its pixels once at most per call.
//
// Shutter: a camera without a shutter of its own lets the light in during every exposure. A
// mechanical shutter stays closed with open mode 0 ("Never"), opens for the exposure with 1 to
// 3, and with 4 ("No change") stays as AbortExposure / StopContinuous last put it (2 closed,
// 5 open; closed at start). On either kind the light is blocked (as by the user) from a close
// (state 2) followed at once by open mode 0 until the next open mode or an open (state 5): the
// bracket the program puts around bias and dark frames. Every exposure mode runs timed.
//
// Gain: a speed change keeps the gain when the new speed accepts it, else falls back to the new
// speed's lowest gain. Without cameras GetCameraCount fails with SimErrNoCamera.
#include "cameralib/CameraLibrary.h"
#include "cameralib/LibClock.h"
#include "cameralib/SimCameraDescription.h"
#include "cameralib/SimHarness.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace camlib {

// Error codes of the simulated library.
enum SimError : int16_t {
    SimErrNone = 0,
    SimErrNotInitialised = 3001,
    SimErrExposureNotInitialised = 3002,
    SimErrBadCameraIndex = 3003,
    SimErrNoSuchCamera = 3004,
    SimErrCameraNotOpen = 3005,
    SimErrBadValue = 3006,
    SimErrUnknownParam = 3007,
    SimErrParamNotAvailable = 3008,
    SimErrBadRegion = 3009,
    SimErrNotSetUp = 3011,
    SimErrNoFrame = 3012,
    SimErrBufferTooSmall = 3013,
    SimErrReadOnly = 3014,
    SimErrTooLarge = 3015,
    SimErrAlreadyInitialised = 3016,
    SimErrNoCamera = 3017,
};

class SimCameraLibrary : public CameraLibrary {
public:
    explicit SimCameraLibrary(SimCameraSet cameras = builtInCameras());
    ~SimCameraLibrary() override;

    // --- configuration ---
    void setClock(const LibClock* clock) { clock_ = clock; }   // nullptr: camlib::libClock()
    void setTimeScale(double scale) { timeScale_ = scale; }    // 0: instant
    double timeScale() const { return timeScale_; }
    // Every frame takes exactly this long (half exposing, half reading); negative: off.
    void setFixedFrameTime(double seconds) { fixedFrameTime_ = seconds; }
    const SimCameraSet& cameras() const { return set_; }
    // The description of camera i; changes to its scene take effect before its first frame.
    SimCameraDescription& cameraDescription(int i) { return set_.cameras.at(size_t(i)); }

    // --- hooks for tests (shortcuts to the harness, SimHarness.h) ---
    SimHarness& harness() { return harness_; }
    const SimHarness& harness() const { return harness_; }
    void failCall(const std::string& name, int16_t code, int nth = 0) { harness_.failCall(name, code, nth); }
    void failParam(uint32_t id, int16_t kind, int16_t code) { harness_.failParam(id, kind, code); }
    void overrideValue(const std::string& name, int64_t value) { harness_.overrideValue(name, value); }
    void overrideParam(uint32_t id, int16_t kind, int64_t value) { harness_.overrideParam(id, kind, value); }
    void clearFaults() { harness_.clearFaults(); }
    // Acquisitions never progress: PollStatus stays busy, no frame arrives.
    void setPollingHangs(bool hang) { harness_.setPollingHangs(hang); }
    // GetFinalStatus reports 4 (failed).
    void setFinalStatusFails(bool fail) { harness_.setFinalStatusFails(fail); }

    // The call log is off unless switched on (SimHarness::setCallLogLimit).
    void setCallLogLimit(size_t limit) { harness_.setCallLogLimit(limit); }
    const std::vector<SimCall>& callLog() const { return harness_.callLog(); }
    std::vector<std::string> callNames() const;
    int callCount(const std::string& name) const;
    void clearCallLog() { harness_.clearCallLog(); }
    uint64_t framesGenerated() const { return framesGenerated_; }

    // --- CameraLibrary ---
    uint8_t InitLibrary() override;
    uint8_t InitExposure() override;
    uint8_t UninitExposure() override;
    uint8_t UninitLibrary() override;
    uint8_t GetLibraryVersion(uint16_t* version) override;
    int16_t GetLastErrorCode() override { return lastError_; }

    uint8_t GetCameraCount(int16_t* count) override;
    uint8_t GetCameraName(int16_t i, char name[kCameraNameBytes]) override;
    uint8_t OpenCamera(const char* name, int16_t* h, int16_t mode) override;
    uint8_t CloseCamera(int16_t h) override;

    uint8_t GetSerialSize(int16_t h, uint16_t* v) override;
    uint8_t GetParallelSize(int16_t h, uint16_t* v) override;
    uint8_t GetChipName(int16_t h, char name[kChipNameBytes]) override;
    uint8_t GetFrameTransfer(int16_t h, uint8_t* v) override;
    uint8_t GetFullWell(int16_t h, uint32_t* v) override;
    uint8_t GetCoolingMode(int16_t h, int16_t* v) override;
    uint8_t GetMppCapability(int16_t h, int16_t* v) override;
    uint8_t GetParallelPremask(int16_t h, uint16_t* v) override;
    uint8_t GetSerialPrescan(int16_t h, uint16_t* v) override;
    uint8_t GetParallelPostmask(int16_t h, uint16_t* v) override;
    uint8_t GetSerialPostscan(int16_t h, uint16_t* v) override;
    uint8_t GetSummingWell(int16_t h, uint8_t* v) override;
    uint8_t GetParallelPixelDistance(int16_t h, uint16_t* v) override;
    uint8_t GetParallelPixelSize(int16_t h, uint16_t* v) override;
    uint8_t GetSerialPixelDistance(int16_t h, uint16_t* v) override;
    uint8_t GetSerialPixelSize(int16_t h, uint16_t* v) override;
    uint8_t GetSetpointRange(int16_t h, int16_t* upper, int16_t* lower) override;
    uint8_t GetTemperature(int16_t h, int16_t* v) override;
    uint8_t GetSetpoint(int16_t h, int16_t* v) override;
    uint8_t GetColorMode(int16_t h, int16_t* v) override;
    uint8_t GetDriverVersion(int16_t h, uint16_t* v) override;
    uint8_t GetAdcOffset(int16_t h, int16_t* v) override;
    uint8_t GetClearCount(int16_t h, uint16_t* v) override;
    uint8_t GetClearingMode(int16_t h, int16_t* v) override;
    uint8_t GetClockingMode(int16_t h, int16_t* v) override;
    uint8_t GetShutterOpenDelay(int16_t h, uint16_t* v) override;
    uint8_t GetShutterCloseDelay(int16_t h, uint16_t* v) override;
    uint8_t GetShutterOpenMode(int16_t h, int16_t* v) override;
    uint8_t GetSpeedCount(int16_t h, int16_t* v) override;
    uint8_t GetSpeedIndex(int16_t h, int16_t* v) override;
    uint8_t GetMaxGainIndex(int16_t h, int16_t* v) override;
    uint8_t GetGainIndex(int16_t h, int16_t* v) override;
    uint8_t GetBitDepth(int16_t h, int16_t* v) override;
    uint8_t GetPixelTime(int16_t h, uint16_t* v) override;

    uint8_t SetSpeedIndex(int16_t h, int16_t v) override;
    uint8_t SetGainIndex(int16_t h, int16_t v) override;
    uint8_t SetClearCount(int16_t h, uint16_t v) override;
    uint8_t SetClearingMode(int16_t h, int16_t v) override;
    uint8_t SetClockingMode(int16_t h, int16_t v) override;
    uint8_t SetSetpoint(int16_t h, int16_t v) override;
    uint8_t SetAdcOffset(int16_t h, int16_t v) override;
    uint8_t SetShutterOpenDelay(int16_t h, uint16_t v) override;
    uint8_t SetShutterCloseDelay(int16_t h, uint16_t v) override;
    uint8_t SetShutterOpenMode(int16_t h, int16_t v) override;

    uint8_t GetParam(int16_t h, uint32_t id, int16_t kind, void* out) override;
    uint8_t SetParam(int16_t h, uint32_t id, const void* in) override;

    uint8_t SetupSequence(int16_t h, uint16_t frames, uint16_t regionCount,
                          const LibraryRegion* regions, int16_t mode, uint32_t time,
                          uint32_t* bytes) override;
    uint8_t StartSequence(int16_t h, void* buffer) override;
    uint8_t PollStatus(int16_t h, int16_t* status, uint32_t* bytesArrived) override;
    uint8_t GetFinalStatus(int16_t h, int16_t* status, uint32_t* bytesArrived) override;
    uint8_t AbortExposure(int16_t h, int16_t state) override;

    uint8_t SetupContinuous(int16_t h, uint16_t regionCount, const LibraryRegion* regions,
                            int16_t mode, uint32_t time, uint32_t* frameBytes,
                            int16_t bufferMode) override;
    uint8_t StartContinuous(int16_t h, void* buffer, uint32_t bytes) override;
    uint8_t GetNewestFrame(int16_t h, void** frame) override;
    uint8_t StopContinuous(int16_t h, int16_t state) override;

private:
    struct Camera;

    // A call comes in: the harness logs it (when its log is on) and may fail it.
    bool enter(const char* name, std::initializer_list<int64_t> args = {}, const char* text = nullptr);
    bool enter(const char* name, const std::vector<int64_t>& args);
    bool enterWith(const char* name, const int64_t* args, size_t count, const char* text);
    uint8_t fail(int16_t code);
    Camera* openCamera(int16_t h);
    Camera* exposureCamera(int16_t h);
    template <class T> uint8_t reply(const char* name, T* out, T value);
    template <class T> uint8_t readValue(const char* name, int16_t h, T* out, T Camera::*field);
    template <class T> uint8_t readDescription(const char* name, int16_t h, T* out, T SimCameraDescription::*field);
    // Logs a read and answers with value(camera), converted to T.
    template <class T, class Value> uint8_t readWith(const char* name, int16_t h, T* out, Value value);
    // Logs a write, then stores v in the open camera's field unless `valid` refuses it (the
    // call then fails with `refusal`).
    template <class T>
    uint8_t writeValue(const char* name, int16_t h, T v, T Camera::*field,
                       bool (*valid)(const Camera&, std::type_identity_t<T>) = nullptr,
                       int16_t refusal = SimErrBadValue);
    uint8_t setup(Camera& cam, bool continuous, uint16_t frames, uint16_t regionCount,
                  const LibraryRegion* regions, uint32_t time, uint32_t* bytes);
    void start(Camera& cam, void* buffer, uint32_t bufferBytes);
    uint8_t reportStatus(const char* name, int16_t h, int16_t* st, uint32_t* bytesArrived,
                         bool failed);
    // Writes the frames that have completed by now into the caller's buffer.
    void catchUp(Camera& cam);
    void writeFrame(Camera& cam, uint8_t* dst);
    double now() const;
    double exposureSeconds(const Camera& cam, uint32_t time) const;
    // AbortExposure / StopContinuous put the shutter in `state`.
    void setShutterState(Camera& cam, int16_t h, int16_t state);
    bool lightReachesChip(const Camera& cam) const;
    // The frame time and its exposing part of the camera's acquisition, in clock seconds.
    std::pair<double, double> frameTiming(const Camera& cam) const;

    SimCameraSet set_;
    std::vector<std::unique_ptr<Camera>> cams_;
    const LibClock* clock_ = nullptr;
    double timeScale_ = 1.0;
    double fixedFrameTime_ = -1.0;
    bool libraryReady_ = false;
    bool exposureReady_ = false;
    int16_t lastError_ = 0;
    // The camera the shutter was closed on by the current call and by the call before, or -1.
    int16_t closedByThisCall_ = -1, closedByPreviousCall_ = -1;
    SimHarness harness_;
    uint64_t framesGenerated_ = 0;
};

}  // namespace camlib
