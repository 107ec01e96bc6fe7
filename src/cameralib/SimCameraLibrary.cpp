/*
 * Simulates the camera control library on top of a set of camera descriptions, one handle per
 * description in the order given. Every public call first passes through enter(), which logs the
 * call with the harness and may inject an error code; it then checks library, exposure and open
 * state, validates its arguments, and returns 1, or 0 with the code left in lastError_. Each
 * Camera keeps the settings that calls can change, seeded from its description, together with the
 * acquisition set up last. Frames are not made on a clock: setup() and start() fix the region and
 * timing, and catchUp() writes every frame the SimTimeline says is due whenever status, the newest
 * frame, a stop, an abort, a retime or a new setup asks for it. Calls are expected in the order
 * InitLibrary, OpenCamera, InitExposure, SetupSequence or SetupContinuous, then StartSequence or
 * StartContinuous, then PollStatus, GetFinalStatus or GetNewestFrame.
 */
#include "cameralib/SimCameraLibrary.h"

#include "cameralib/SimSensor.h"
#include "cameralib/SimTimeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace camlib {

// Per-handle state. desc points into set_.cameras, so the pointers stay valid only while that
// vector is never resized or replaced.
struct SimCameraLibrary::Camera {
    const SimCameraDescription* desc = nullptr;
    // OpenCamera adds one and CloseCamera takes one away; zero means the handle is not open, and
    // openCamera() refuses it. UninitLibrary sets it straight back to zero.
    int openCount = 0;
    // Index into desc->ports. SetParam checks it against the port count, and currentPort() and
    // currentSpeed() rely on that check.
    uint32_t port = 0;
    // Each port remembers its own speed and gain, so changing the port brings back that port's
    // earlier choices.
    std::vector<int16_t> speedIndex, gainIndex;   // per port
    // These start values are overwritten by the constructor from the description.
    int16_t adcOffset = 0, setpoint = 0, clearingMode = 0, clockingMode = 0, shutterOpenMode = 1;
    uint16_t clearCount = 0, shutterOpenDelay = 0, shutterCloseDelay = 0, multGain = 0;
    uint32_t resolution = 0;
    bool shutterOpen = false;    // as AbortExposure / StopContinuous last left it
    bool lightBlocked = false;   // the simulated user keeps the light off the chip
    // Created by writeFrame() when the camera's first frame is made.
    std::unique_ptr<SimSensor> sensor;
    // Counts the frames made for this camera and is mixed into each frame's seed, so no two frames
    // share a seed.
    uint64_t frameSeq = 0;

    // The acquisition that was set up last.
    SimTimeline timeline;
    LibraryRegion region{};
    uint32_t time = 0;
    // Two bytes per pixel of the binned region.
    uint32_t frameBytes = 0;
    // The pixel time in nanoseconds times the number of region pixels.
    double readoutSeconds = 0.0;
    // The caller's buffer, handed over by StartSequence or StartContinuous; it is not freed here.
    uint8_t* buffer = nullptr;
    // The slot of the latest frame in a circular buffer; null until the first frame is written
    // after a start.
    uint8_t* newest = nullptr;
    // Lets catchUp() skip frames that are overwritten in a slot that already holds a whole frame.
    std::vector<uint8_t> slotFilled;   // per slot of a circular buffer: a frame was written there
    // Filled by start() from the settings at start time; later Set calls leave it alone, except
    // that an exposure-time change through SetParam updates exposureSeconds.
    SimExposure physics;

    const SimPort& currentPort() const { return desc->ports[port]; }
    const SimSpeed& currentSpeed() const
    {
        // speedIndex[port] stays inside the speed list because SetSpeedIndex checks it against the
        // current port.
        return desc->ports[port].speeds[size_t(speedIndex[port])];
    }
};

namespace {

// Uses the port's declared maximum when it is not negative; otherwise it takes the highest bit set
// in the union of all speed gain masks, ignoring bit 0. Example: masks 0b0110 and 0b1000 combine
// to 0b1110, which gives 3. No bits give 0.
int16_t highestGain(const SimPort& port)
{
    if (port.maxGainIndex >= 0)
        return port.maxGainIndex;
    uint32_t mask = 0;
    for (const SimSpeed& s : port.speeds)
        mask |= s.gainMask;
    int16_t g = 0;
    for (int i = 1; i < 32; ++i)
        if (mask & (1u << i))
            g = int16_t(i);
    return g;
}

// The lowest gain bit from 1 to 31 in the mask, for example 2 for 0b1100; a mask without any such
// bit gives 1.
int16_t lowestGain(const SimSpeed& speed)
{
    for (int i = 1; i < 32; ++i)
        if (speed.gainMask & (1u << i))
            return int16_t(i);
    return 1;
}

// Resolution 0 counts milliseconds and 1 microseconds; any other value counts whole seconds.
// Example: a time of 500 at resolution 0 is 500 / 1000 = 0.5 s.
double unitsPerSecond(uint32_t resolution)
{
    if (resolution == 0)
        return 1000.0;
    if (resolution == 1)
        return 1000000.0;
    return 1.0;
}

// A text longer than `bytes` is cut off at `bytes` characters.
void copyText(const std::string& text, char* out, size_t bytes)
{
    // Fills at most `bytes`; a text that fills them all carries no terminator.
    const size_t n = std::min(text.size(), bytes);
    std::memcpy(out, text.data(), n);
    if (n < bytes)
        out[n] = '\0';
}

}  // namespace

// One Camera per description. Each port starts at speed 0 with that speed's lowest gain, or with
// gain 1 when the port has no speeds.
SimCameraLibrary::SimCameraLibrary(SimCameraSet cameras) : set_(std::move(cameras))
{
    for (const SimCameraDescription& desc : set_.cameras) {
        auto cam = std::make_unique<Camera>();
        // set_ already holds the moved-in cameras, so this address stays valid for as long as set_
        // keeps its vector.
        cam->desc = &desc;
        const size_t ports = desc.ports.size();
        cam->speedIndex.assign(ports, 0);
        cam->gainIndex.resize(ports);
        for (size_t p = 0; p < ports; ++p)
            cam->gainIndex[p] = desc.ports[p].speeds.empty() ? 1 : lowestGain(desc.ports[p].speeds[0]);
        cam->adcOffset = int16_t(desc.adcOffset);
        cam->setpoint = desc.setpoint;
        cam->clearCount = desc.clearCount;
        cam->clearingMode = desc.clearingMode;
        cam->clockingMode = desc.clockingMode;
        cam->shutterOpenDelay = desc.shutterOpenDelay;
        cam->shutterCloseDelay = desc.shutterCloseDelay;
        cam->shutterOpenMode = desc.shutterOpenMode;
        cam->multGain = desc.multGainCurrent;
        cam->resolution = desc.currentResolution;
        cams_.push_back(std::move(cam));
    }
}

// Defined here, where Camera is a complete type, so that the unique_ptr owners can destroy it.
SimCameraLibrary::~SimCameraLibrary() = default;

// --- hooks ---

std::vector<std::string> SimCameraLibrary::callNames() const
{
    // One name for each entry of the harness call log, kept in log order.
    std::vector<std::string> names;
    const std::vector<SimCall>& log = harness_.callLog();
    names.reserve(log.size());
    for (const SimCall& c : log)
        names.push_back(c.name);
    return names;
}

int SimCameraLibrary::callCount(const std::string& name) const
{
    const std::vector<SimCall>& log = harness_.callLog();
    // Counts log entries whose name matches exactly.
    return int(std::count_if(log.begin(), log.end(),
                             [&](const SimCall& c) { return c.name == name; }));
}

// --- plumbing ---

bool SimCameraLibrary::enter(const char* name, std::initializer_list<int64_t> args, const char* text)
{
    // The arguments are logged as given; `text` carries a string argument such as a camera name.
    return enterWith(name, args.begin(), args.size(), text);
}

bool SimCameraLibrary::enter(const char* name, const std::vector<int64_t>& args)
{
    return enterWith(name, args.data(), args.size(), nullptr);
}

// Moves the shutter-close mark of the finished call into closedByPreviousCall_, so
// SetShutterOpenMode can see whether the call just before it closed the shutter. A nonzero code
// from the harness is stored in lastError_, and the call then stops before any state check.
bool SimCameraLibrary::enterWith(const char* name, const int64_t* args, size_t count,
                                 const char* text)
{
    closedByPreviousCall_ = closedByThisCall_;
    closedByThisCall_ = -1;
    const int16_t code = harness_.enter(name, args, count, text);
    if (code != 0) {
        lastError_ = code;
        return false;
    }
    return true;
}

// Records the error, tells the harness the current call failed, and returns 0 so that callers can
// write `return fail(code)`.
uint8_t SimCameraLibrary::fail(int16_t code)
{
    lastError_ = code;
    harness_.markFailed();
    return 0;
}

// The library check comes first, so an uninitialised library reports SimErrNotInitialised even for
// a bad handle. A handle is a camera index and must name a camera that is open.
SimCameraLibrary::Camera* SimCameraLibrary::openCamera(int16_t h)
{
    if (!libraryReady_) {
        fail(SimErrNotInitialised);
        return nullptr;
    }
    if (h < 0 || size_t(h) >= cams_.size() || cams_[size_t(h)]->openCount == 0) {
        fail(SimErrCameraNotOpen);
        return nullptr;
    }
    return cams_[size_t(h)].get();
}

// The same as openCamera(), but it also requires InitExposure; the open check comes first, so a
// closed handle still reports SimErrCameraNotOpen.
SimCameraLibrary::Camera* SimCameraLibrary::exposureCamera(int16_t h)
{
    Camera* cam = openCamera(h);
    if (cam && !exposureReady_) {
        fail(SimErrExposureNotInitialised);
        return nullptr;
    }
    return cam;
}

// A value forced by the harness under the call's name replaces the computed one and is converted
// to T, so a forced value that T cannot hold is narrowed. A null `out` fails with SimErrBadValue.
template <class T> uint8_t SimCameraLibrary::reply(const char* name, T* out, T value)
{
    if (!out)
        return fail(SimErrBadValue);
    const std::optional<int64_t> forced = harness_.valueFor(name);
    *out = forced ? T(*forced) : value;
    return 1;
}

// Reads a setting of the open camera through a pointer to a Camera member.
template <class T>
uint8_t SimCameraLibrary::readValue(const char* name, int16_t h, T* out, T Camera::*field)
{
    if (!enter(name, {h}))
        return 0;
    Camera* cam = openCamera(h);
    return cam ? reply(name, out, cam->*field) : 0;
}

// Reads a fixed property from the camera's description.
template <class T>
uint8_t SimCameraLibrary::readDescription(const char* name, int16_t h, T* out, T SimCameraDescription::*field)
{
    if (!enter(name, {h}))
        return 0;
    Camera* cam = openCamera(h);
    return cam ? reply(name, out, cam->desc->*field) : 0;
}

// Computes the value with `value` and converts it to T; GetSpeedCount, for example, narrows a
// size_t count to int16_t.
template <class T, class Value>
uint8_t SimCameraLibrary::readWith(const char* name, int16_t h, T* out, Value value)
{
    if (!enter(name, {h}))
        return 0;
    Camera* cam = openCamera(h);
    return cam ? reply(name, out, T(value(*cam))) : 0;
}

// Logs the handle and the new value. The value is stored only after the optional `valid` check
// passes; if it fails, the call fails with `refusal`.
template <class T>
uint8_t SimCameraLibrary::writeValue(const char* name, int16_t h, T v, T Camera::*field,
                                     bool (*valid)(const Camera&, std::type_identity_t<T>),
                                     int16_t refusal)
{
    if (!enter(name, {h, v}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    if (valid && !valid(*cam, v))
        return fail(refusal);
    cam->*field = v;
    return 1;
}

double SimCameraLibrary::now() const
{
    // An injected clock, if one is set, replaces the library clock, so tests can control time.
    return clock_ ? clock_->seconds() : libClock().seconds();
}

double SimCameraLibrary::exposureSeconds(const Camera& cam, uint32_t time) const
{
    // Example: a time of 2000 at resolution 1 (microseconds) is 0.002 s.
    return double(time) / unitsPerSecond(cam.resolution);
}

// --- library ---

uint8_t SimCameraLibrary::InitLibrary()
{
    // Nothing is checked here, so calling it again simply succeeds.
    if (!enter("InitLibrary"))
        return 0;
    libraryReady_ = true;
    return 1;
}

uint8_t SimCameraLibrary::InitExposure()
{
    if (!enter("InitExposure"))
        return 0;
    if (!libraryReady_)
        return fail(SimErrNotInitialised);
    exposureReady_ = true;
    return 1;
}

uint8_t SimCameraLibrary::UninitExposure()
{
    if (!enter("UninitExposure"))
        return 0;
    if (!exposureReady_)
        return fail(SimErrExposureNotInitialised);
    // Only running acquisitions are reset; the others keep their state.
    for (auto& cam : cams_)
        if (cam->timeline.running())
            cam->timeline.reset();
    exposureReady_ = false;
    return 1;
}

uint8_t SimCameraLibrary::UninitLibrary()
{
    if (!enter("UninitLibrary"))
        return 0;
    if (!libraryReady_)
        return fail(SimErrNotInitialised);
    // Closes every camera whatever its open count and forgets its acquisition; old handles then
    // fail with SimErrCameraNotOpen.
    for (auto& cam : cams_) {
        cam->openCount = 0;
        cam->timeline.forget();
    }
    libraryReady_ = exposureReady_ = false;
    return 1;
}

uint8_t SimCameraLibrary::GetLibraryVersion(uint16_t* version)
{
    if (!enter("GetLibraryVersion"))
        return 0;
    if (!libraryReady_)
        return fail(SimErrNotInitialised);
    return reply("GetLibraryVersion", version, set_.libraryVersion);
}

// --- cameras ---

uint8_t SimCameraLibrary::GetCameraCount(int16_t* count)
{
    if (!enter("GetCameraCount"))
        return 0;
    if (!libraryReady_)
        return fail(SimErrNotInitialised);
    // No camera attached is a failure with its own code, as with the hardware.
    if (cams_.empty() && !harness_.valueFor("GetCameraCount"))
        return fail(SimErrNoCamera);
    // The count is capped at 32767 so it fits int16_t.
    return reply("GetCameraCount", count, int16_t(std::min<size_t>(cams_.size(), 32767)));
}

uint8_t SimCameraLibrary::GetCameraName(int16_t i, char name[kCameraNameBytes])
{
    // This takes a camera index rather than an open handle, so it works before OpenCamera.
    if (!enter("GetCameraName", {i}))
        return 0;
    if (!libraryReady_)
        return fail(SimErrNotInitialised);
    if (i < 0 || size_t(i) >= cams_.size())
        return fail(SimErrBadCameraIndex);
    if (!name)
        return fail(SimErrBadValue);
    copyText(set_.cameras[size_t(i)].name, name, kCameraNameBytes);
    return 1;
}

uint8_t SimCameraLibrary::OpenCamera(const char* name, int16_t* h, int16_t mode)
{
    // Only the mode is logged as a number; the name goes into the log as the text argument.
    if (!enter("OpenCamera", {mode}, name))
        return 0;
    if (!libraryReady_)
        return fail(SimErrNotInitialised);
    if (!name || !h || mode != 0)
        return fail(SimErrBadValue);
    // The first camera whose name matches exactly is used. Opening it again returns the same
    // handle and raises its open count.
    for (size_t i = 0; i < cams_.size(); ++i) {
        if (set_.cameras[i].name == name) {
            ++cams_[i]->openCount;
            *h = int16_t(i);
            return 1;
        }
    }
    return fail(SimErrNoSuchCamera);
}

uint8_t SimCameraLibrary::CloseCamera(int16_t h)
{
    if (!enter("CloseCamera", {h}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    // The acquisition is forgotten only when the last open is closed; closing once more then fails
    // as not open.
    if (--cam->openCount == 0)
        cam->timeline.forget();
    return 1;
}

// --- reads ---

uint8_t SimCameraLibrary::GetSerialSize(int16_t h, uint16_t* v)
{
    // The serial size is the chip width in pixels, and the parallel size below is its height.
    return readDescription("GetSerialSize", h, v, &SimCameraDescription::width);
}
uint8_t SimCameraLibrary::GetParallelSize(int16_t h, uint16_t* v)
{
    return readDescription("GetParallelSize", h, v, &SimCameraDescription::height);
}

uint8_t SimCameraLibrary::GetChipName(int16_t h, char name[kChipNameBytes])
{
    if (!enter("GetChipName", {h}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    // The handle is checked before the buffer, so a closed handle reports SimErrCameraNotOpen even
    // with a null buffer.
    if (!name)
        return fail(SimErrBadValue);
    copyText(cam->desc->chipName, name, kChipNameBytes);
    return 1;
}

uint8_t SimCameraLibrary::GetFrameTransfer(int16_t h, uint8_t* v)
{
    return readDescription("GetFrameTransfer", h, v, &SimCameraDescription::frameTransfer);
}
uint8_t SimCameraLibrary::GetFullWell(int16_t h, uint32_t* v)
{
    return readDescription("GetFullWell", h, v, &SimCameraDescription::fullWell);
}
uint8_t SimCameraLibrary::GetCoolingMode(int16_t h, int16_t* v)
{
    return readDescription("GetCoolingMode", h, v, &SimCameraDescription::coolingMode);
}
uint8_t SimCameraLibrary::GetMppCapability(int16_t h, int16_t* v)
{
    return readDescription("GetMppCapability", h, v, &SimCameraDescription::mppCapability);
}
uint8_t SimCameraLibrary::GetParallelPremask(int16_t h, uint16_t* v)
{
    return readDescription("GetParallelPremask", h, v, &SimCameraDescription::parallelPremask);
}
uint8_t SimCameraLibrary::GetSerialPrescan(int16_t h, uint16_t* v)
{
    return readDescription("GetSerialPrescan", h, v, &SimCameraDescription::serialPrescan);
}
uint8_t SimCameraLibrary::GetParallelPostmask(int16_t h, uint16_t* v)
{
    return readDescription("GetParallelPostmask", h, v, &SimCameraDescription::parallelPostmask);
}
uint8_t SimCameraLibrary::GetSerialPostscan(int16_t h, uint16_t* v)
{
    return readDescription("GetSerialPostscan", h, v, &SimCameraDescription::serialPostscan);
}
uint8_t SimCameraLibrary::GetSummingWell(int16_t h, uint8_t* v)
{
    return readDescription("GetSummingWell", h, v, &SimCameraDescription::summingWell);
}
uint8_t SimCameraLibrary::GetParallelPixelDistance(int16_t h, uint16_t* v)
{
    return readDescription("GetParallelPixelDistance", h, v, &SimCameraDescription::parallelPixelDistance);
}
uint8_t SimCameraLibrary::GetParallelPixelSize(int16_t h, uint16_t* v)
{
    return readDescription("GetParallelPixelSize", h, v, &SimCameraDescription::parallelPixelSize);
}
uint8_t SimCameraLibrary::GetSerialPixelDistance(int16_t h, uint16_t* v)
{
    return readDescription("GetSerialPixelDistance", h, v, &SimCameraDescription::serialPixelDistance);
}
uint8_t SimCameraLibrary::GetSerialPixelSize(int16_t h, uint16_t* v)
{
    return readDescription("GetSerialPixelSize", h, v, &SimCameraDescription::serialPixelSize);
}

uint8_t SimCameraLibrary::GetSetpointRange(int16_t h, int16_t* upper, int16_t* lower)
{
    if (!enter("GetSetpointRange", {h}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    // Both values are written directly, without reply(), so the harness cannot force them.
    if (!upper || !lower)
        return fail(SimErrBadValue);
    *upper = cam->desc->setpointUpper;
    *lower = cam->desc->setpointLower;
    return 1;
}

uint8_t SimCameraLibrary::GetTemperature(int16_t h, int16_t* v)
{
    // The cooler holds the set point.
    return readValue("GetTemperature", h, v, &Camera::setpoint);
}
uint8_t SimCameraLibrary::GetSetpoint(int16_t h, int16_t* v)
{
    return readValue("GetSetpoint", h, v, &Camera::setpoint);
}
uint8_t SimCameraLibrary::GetColorMode(int16_t h, int16_t* v)
{
    return readDescription("GetColorMode", h, v, &SimCameraDescription::colorMode);
}
uint8_t SimCameraLibrary::GetDriverVersion(int16_t h, uint16_t* v)
{
    return readDescription("GetDriverVersion", h, v, &SimCameraDescription::driverVersion);
}

uint8_t SimCameraLibrary::GetAdcOffset(int16_t h, int16_t* v)
{
    if (!enter("GetAdcOffset", {h}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    // This check comes before reply(), so an unsupported camera reports this code even when `v` is
    // null.
    if (!cam->desc->adcOffsetSupported)
        return fail(kErrorAdcOffsetIgnorable);
    return reply("GetAdcOffset", v, cam->adcOffset);
}

uint8_t SimCameraLibrary::GetClearCount(int16_t h, uint16_t* v)
{
    return readValue("GetClearCount", h, v, &Camera::clearCount);
}
uint8_t SimCameraLibrary::GetClearingMode(int16_t h, int16_t* v)
{
    return readValue("GetClearingMode", h, v, &Camera::clearingMode);
}
uint8_t SimCameraLibrary::GetClockingMode(int16_t h, int16_t* v)
{
    return readValue("GetClockingMode", h, v, &Camera::clockingMode);
}
uint8_t SimCameraLibrary::GetShutterOpenDelay(int16_t h, uint16_t* v)
{
    return readValue("GetShutterOpenDelay", h, v, &Camera::shutterOpenDelay);
}
uint8_t SimCameraLibrary::GetShutterCloseDelay(int16_t h, uint16_t* v)
{
    return readValue("GetShutterCloseDelay", h, v, &Camera::shutterCloseDelay);
}
uint8_t SimCameraLibrary::GetShutterOpenMode(int16_t h, int16_t* v)
{
    return readValue("GetShutterOpenMode", h, v, &Camera::shutterOpenMode);
}

uint8_t SimCameraLibrary::GetSpeedCount(int16_t h, int16_t* v)
{
    // Counts the speeds of the current port only.
    return readWith("GetSpeedCount", h, v, [](const Camera& c) { return c.currentPort().speeds.size(); });
}

uint8_t SimCameraLibrary::GetSpeedIndex(int16_t h, int16_t* v)
{
    return readWith("GetSpeedIndex", h, v, [](const Camera& c) { return c.speedIndex[c.port]; });
}

uint8_t SimCameraLibrary::GetMaxGainIndex(int16_t h, int16_t* v)
{
    // See highestGain(): the port's declared maximum, or the highest gain any of its speeds
    // allows.
    return readWith("GetMaxGainIndex", h, v, [](const Camera& c) { return highestGain(c.currentPort()); });
}

uint8_t SimCameraLibrary::GetGainIndex(int16_t h, int16_t* v)
{
    return readWith("GetGainIndex", h, v, [](const Camera& c) { return c.gainIndex[c.port]; });
}

uint8_t SimCameraLibrary::GetBitDepth(int16_t h, int16_t* v)
{
    return readWith("GetBitDepth", h, v, [](const Camera& c) { return c.currentSpeed().bitDepth; });
}

uint8_t SimCameraLibrary::GetPixelTime(int16_t h, uint16_t* v)
{
    return readWith("GetPixelTime", h, v, [](const Camera& c) { return c.currentSpeed().pixelTime; });
}

// --- writes ---

uint8_t SimCameraLibrary::SetSpeedIndex(int16_t h, int16_t v)
{
    if (!enter("SetSpeedIndex", {h, v}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    // Checked against the speeds of the current port; other ports keep their speed.
    if (v < 0 || size_t(v) >= cam->currentPort().speeds.size())
        return fail(SimErrBadValue);
    cam->speedIndex[cam->port] = v;
    // A gain the new speed cannot use falls back to its lowest one, as the hardware does.
    int16_t& gain = cam->gainIndex[cam->port];
    // The range test runs before the shift, so a gain outside 1..31 never shifts by 32 or more.
    if (gain < 1 || gain > 31 || !(cam->currentSpeed().gainMask & (1u << gain)))
        gain = lowestGain(cam->currentSpeed());
    return 1;
}

uint8_t SimCameraLibrary::SetGainIndex(int16_t h, int16_t v)
{
    if (!enter("SetGainIndex", {h, v}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    // The gain must be a bit set in the current speed's mask; bit 0 is never a valid gain.
    if (v < 1 || v > 31 || !(cam->currentSpeed().gainMask & (1u << v)))
        return fail(SimErrBadValue);
    cam->gainIndex[cam->port] = v;
    return 1;
}

uint8_t SimCameraLibrary::SetClearCount(int16_t h, uint16_t v)
{
    // Any count is accepted.
    return writeValue("SetClearCount", h, v, &Camera::clearCount);
}

uint8_t SimCameraLibrary::SetClearingMode(int16_t h, int16_t v)
{
    return writeValue("SetClearingMode", h, v, &Camera::clearingMode,
                      [](const Camera&, int16_t m) { return m >= 0; });
}

uint8_t SimCameraLibrary::SetClockingMode(int16_t h, int16_t v)
{
    return writeValue("SetClockingMode", h, v, &Camera::clockingMode,
                      [](const Camera&, int16_t m) { return m >= 0; });
}

uint8_t SimCameraLibrary::SetSetpoint(int16_t h, int16_t v)
{
    // The limits are inclusive and come from the description.
    return writeValue("SetSetpoint", h, v, &Camera::setpoint, [](const Camera& c, int16_t t) {
        return t >= c.desc->setpointLower && t <= c.desc->setpointUpper;
    });
}

uint8_t SimCameraLibrary::SetAdcOffset(int16_t h, int16_t v)
{
    // A camera without an adjustable offset refuses with the code callers pass over.
    return writeValue("SetAdcOffset", h, v, &Camera::adcOffset,
                      [](const Camera& c, int16_t) { return c.desc->adcOffsetSupported; },
                      kErrorAdcOffsetIgnorable);
}

uint8_t SimCameraLibrary::SetShutterOpenDelay(int16_t h, uint16_t v)
{
    return writeValue("SetShutterOpenDelay", h, v, &Camera::shutterOpenDelay);
}

uint8_t SimCameraLibrary::SetShutterCloseDelay(int16_t h, uint16_t v)
{
    return writeValue("SetShutterCloseDelay", h, v, &Camera::shutterCloseDelay);
}

uint8_t SimCameraLibrary::SetShutterOpenMode(int16_t h, int16_t v)
{
    if (!writeValue("SetShutterOpenMode", h, v, &Camera::shutterOpenMode,
                    [](const Camera&, int16_t m) { return m >= 0 && m <= 4; }))
        return 0;
    // Closing the shutter and at once forbidding it to open is how the program keeps the light
    // out of bias and dark frames: the simulated user blocks the light then, and lets it in
    // again at the next open mode.
    cams_[size_t(h)]->lightBlocked = v == 0 && closedByPreviousCall_ == h;
    return 1;
}

// Closing only marks this call for the next one; opening clears any block the simulated user
// keeps.
void SimCameraLibrary::setShutterState(Camera& cam, int16_t h, int16_t state)
{
    cam.shutterOpen = state == ShutterStateOpen;
    if (state == ShutterStateClose)
        closedByThisCall_ = h;
    else
        cam.lightBlocked = false;
}

// A block always keeps the chip dark, and a camera without a shutter is otherwise always lit. With
// a shutter, modes 1 to 3 let light in, mode 4 only while the shutter was left open, and mode 0
// never.
bool SimCameraLibrary::lightReachesChip(const Camera& cam) const
{
    if (cam.lightBlocked)
        return false;
    if (cam.desc->shutterKind == SimShutterKind::None)
        return true;
    const int16_t mode = cam.shutterOpenMode;
    return (mode >= 1 && mode <= 3) || (mode == 4 && cam.shutterOpen);
}

// --- generic parameters ---

uint8_t SimCameraLibrary::GetParam(int16_t h, uint32_t id, int16_t kind, void* out)
{
    // The handle and null checks come before the injected parameter fault, and that fault comes
    // before the value is worked out.
    if (!enter("GetParam", {h, int64_t(id), kind}))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    if (!out)
        return fail(SimErrBadValue);
    if (const int16_t code = harness_.paramFaultFor(id, kind))
        return fail(code);
    const SimCameraDescription& desc = *cam->desc;
    // Copies the raw bytes of the value's own type into `out`, so the caller must give room for
    // that type. A value forced for this id and kind is converted to that type first.
    auto put = [&](auto value) -> uint8_t {
        using T = decltype(value);
        const std::optional<int64_t> forced = harness_.paramValueFor(id, kind);
        const T v = forced ? T(*forced) : value;
        std::memcpy(out, &v, sizeof v);
        return 1;
    };
    // Availability is answered as a single byte, 1 or 0.
    auto available = [&](bool yes) -> uint8_t { return put(uint8_t(yes ? 1 : 0)); };

    switch (id) {
    case ParamCameraFirmware:
    case ParamInterfaceFirmware:
        if (kind == ParamKindAvailable)
            return available(true);
        if (kind != ParamKindCurrent)
            return fail(SimErrBadValue);
        return put(id == ParamCameraFirmware ? desc.cameraFirmware : desc.interfaceFirmware);
    case ParamSerialText:
        if (kind == ParamKindAvailable)
            return available(desc.hasSerialText);
        if (kind != ParamKindCurrent)
            return fail(SimErrBadValue);
        if (!desc.hasSerialText)
            return fail(SimErrParamNotAvailable);
        // Text is copied directly, so the harness cannot force it.
        copyText(desc.serialText, static_cast<char*>(out), kParamTextBytes);
        return 1;
    case ParamSerialNumber:
        if (kind == ParamKindAvailable)
            return available(true);
        if (kind != ParamKindCurrent)
            return fail(SimErrBadValue);
        return put(desc.serialNumber);
    case ParamReadoutPort:
        switch (kind) {
        case ParamKindAvailable: return available(true);
        case ParamKindCount: return put(uint32_t(desc.ports.size()));
        case ParamKindCurrent: return put(cam->port);
        case ParamKindMinimum: return put(uint32_t(0));
        case ParamKindMaximum: return put(uint32_t(desc.ports.size() - 1));
        default: return fail(SimErrBadValue);
        }
    case ParamExposureResolution:
    case ParamCurrentResolution:
        // Availability is answered before the emptiness check, so asking for it never fails on a
        // camera without resolutions.
        if (kind == ParamKindAvailable)
            return available(!desc.resolutions.empty());
        if (desc.resolutions.empty())
            return fail(SimErrParamNotAvailable);
        switch (kind) {
        case ParamKindCurrent: return put(cam->resolution);
        case ParamKindCount: return put(uint32_t(desc.resolutions.size()));
        case ParamKindMinimum:
            return put(*std::min_element(desc.resolutions.begin(), desc.resolutions.end()));
        case ParamKindMaximum:
            return put(*std::max_element(desc.resolutions.begin(), desc.resolutions.end()));
        default: return fail(SimErrBadValue);
        }
    case ParamMultiplicationGain:
        if (kind == ParamKindAvailable)
            return available(desc.hasMultGain);
        if (!desc.hasMultGain)
            return fail(SimErrParamNotAvailable);
        switch (kind) {
        case ParamKindCurrent: return put(cam->multGain);
        case ParamKindMinimum: return put(desc.multGainMin);
        case ParamKindMaximum: return put(desc.multGainMax);
        // Every whole gain from minimum to maximum counts; for example, 1 to 1000 gives 1000.
        case ParamKindCount: return put(uint32_t(desc.multGainMax - desc.multGainMin + 1));
        default: return fail(SimErrBadValue);
        }
    case ParamVariableExposure:
        if (kind == ParamKindAvailable)
            return available(true);
        if (kind != ParamKindCurrent)
            return fail(SimErrBadValue);
        return put(cam->time);
    default:
        return fail(SimErrUnknownParam);
    }
}

uint8_t SimCameraLibrary::SetParam(int16_t h, uint32_t id, const void* in)
{
    // The value is logged as the type the parameter has.
    int64_t value = 0;
    const bool known = in && (id == ParamReadoutPort || id == ParamExposureResolution ||
                              id == ParamMultiplicationGain || id == ParamVariableExposure);
    if (known) {
        if (id == ParamMultiplicationGain) {
            uint16_t v;
            std::memcpy(&v, in, sizeof v);
            value = v;
        } else {
            uint32_t v;
            std::memcpy(&v, in, sizeof v);
            value = v;
        }
    }
    const int64_t logged[] = {h, int64_t(id), value};
    if (!enterWith("SetParam", logged, known ? 3 : 2, nullptr))
        return 0;
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    if (!in)
        return fail(SimErrBadValue);
    const SimCameraDescription& desc = *cam->desc;
    switch (id) {
    case ParamReadoutPort:
        // `value` comes from an unsigned read, so only the upper bound can actually fail.
        if (value < 0 || size_t(value) >= desc.ports.size())
            return fail(SimErrBadValue);
        cam->port = uint32_t(value);
        return 1;
    case ParamExposureResolution:
        if (desc.resolutions.empty())
            return fail(SimErrParamNotAvailable);
        if (std::find(desc.resolutions.begin(), desc.resolutions.end(), uint32_t(value)) ==
            desc.resolutions.end())
            return fail(SimErrBadValue);
        cam->resolution = uint32_t(value);
        return 1;
    case ParamMultiplicationGain:
        if (!desc.hasMultGain)
            return fail(SimErrParamNotAvailable);
        if (value < desc.multGainMin || value > desc.multGainMax)
            return fail(SimErrBadValue);
        cam->multGain = uint16_t(value);
        return 1;
    case ParamVariableExposure:
        // The frames owed at the old timing are written first; the timeline is then retimed from
        // now with the new exposure.
        if (cam->timeline.running()) {
            // The new time applies from the next frame on.
            catchUp(*cam);
            cam->time = uint32_t(value);
            cam->physics.exposureSeconds = exposureSeconds(*cam, cam->time);
            const auto [frameTime, exposing] = frameTiming(*cam);
            cam->timeline.retime(now(), frameTime, exposing);
        } else {
            cam->time = uint32_t(value);
        }
        return 1;
    case ParamCameraFirmware:
    case ParamInterfaceFirmware:
    case ParamSerialText:
    case ParamSerialNumber:
    case ParamCurrentResolution:
        // Known parameters that can only be read.
        return fail(SimErrReadOnly);
    default:
        return fail(SimErrUnknownParam);
    }
}

// --- acquisitions ---

uint8_t SimCameraLibrary::setup(Camera& cam, bool continuous, uint16_t frames,
                                uint16_t regionCount, const LibraryRegion* regions, uint32_t time,
                                uint32_t* bytes)
{
    // Exactly one region is allowed. It needs nonzero binning, first not after last, and it must
    // lie within the chip and have a nonzero binned size; a sequence also needs at least one
    // frame.
    if (!bytes || !regions)
        return fail(SimErrBadValue);
    if (regionCount != 1)
        return fail(SimErrBadRegion);
    const LibraryRegion r = regions[0];
    const SimCameraDescription& desc = *cam.desc;
    if (r.serialBinning == 0 || r.parallelBinning == 0 || r.serialFirst > r.serialLast ||
        r.parallelFirst > r.parallelLast || r.serialLast >= desc.width ||
        r.parallelLast >= desc.height || regionWidth(r) == 0 || regionHeight(r) == 0)
        return fail(SimErrBadRegion);
    if (!continuous && frames == 0)
        return fail(SimErrBadValue);
    // Example: a 512 by 512 binned region gives 524288 bytes per frame, and 100 frames need
    // 52428800 bytes; a total above 32 bits fails as SimErrTooLarge.
    const uint64_t frameBytes = uint64_t(regionWidth(r)) * regionHeight(r) * 2;
    const uint64_t total = continuous ? frameBytes : frameBytes * frames;
    if (total > std::numeric_limits<uint32_t>::max())
        return fail(SimErrTooLarge);

    // A running acquisition is caught up before its setup is replaced, so frames due at the old
    // settings go to the old buffer.
    if (cam.timeline.running())
        catchUp(cam);
    cam.timeline.setUp(continuous, frames);
    cam.region = r;
    cam.time = time;
    cam.frameBytes = uint32_t(frameBytes);
    // Example: 100 ns per pixel over 512 by 512 pixels is about 0.0262 s.
    cam.readoutSeconds =
        double(cam.currentSpeed().pixelTime) * 1e-9 * double(regionWidth(r)) * regionHeight(r);
    *bytes = uint32_t(total);
    return 1;
}

uint8_t SimCameraLibrary::SetupSequence(int16_t h, uint16_t frames, uint16_t regionCount,
                                        const LibraryRegion* regions, int16_t mode, uint32_t time,
                                        uint32_t* bytes)
{
    // The region fields are logged only when a region is given.
    std::vector<int64_t> args{h, frames, regionCount};
    if (regions)
        args.insert(args.end(), {regions->serialFirst, regions->serialLast, regions->serialBinning,
                                 regions->parallelFirst, regions->parallelLast,
                                 regions->parallelBinning});
    args.insert(args.end(), {mode, time});
    if (!enter("SetupSequence", std::move(args)))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    // Only modes 0 to 5 are accepted; the mode itself is not kept.
    if (mode < 0 || mode > 5)
        return fail(SimErrBadValue);
    return setup(*cam, false, frames, regionCount, regions, time, bytes);
}

uint8_t SimCameraLibrary::SetupContinuous(int16_t h, uint16_t regionCount,
                                          const LibraryRegion* regions, int16_t mode,
                                          uint32_t time, uint32_t* frameBytes, int16_t bufferMode)
{
    std::vector<int64_t> args{h, regionCount};
    if (regions)
        args.insert(args.end(), {regions->serialFirst, regions->serialLast, regions->serialBinning,
                                 regions->parallelFirst, regions->parallelLast,
                                 regions->parallelBinning});
    args.insert(args.end(), {mode, time, bufferMode});
    if (!enter("SetupContinuous", std::move(args)))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    if (mode < 0 || mode > 5 || bufferMode < 0 || bufferMode > 1)
        return fail(SimErrBadValue);
    return setup(*cam, true, 0, regionCount, regions, time, frameBytes);
}

// A fixed frame time set for the harness overrides everything, with half of each frame counted as
// exposing. Otherwise exposure plus readout is scaled, and a negative scale counts as 0. Example:
// 0.5 s exposure, 0.026 s readout and scale 1 give 0.526 s per frame, of which 0.5 s is exposing.
std::pair<double, double> SimCameraLibrary::frameTiming(const Camera& cam) const
{
    if (fixedFrameTime_ >= 0.0)
        return {fixedFrameTime_, fixedFrameTime_ / 2.0};
    const double scale = std::max(0.0, timeScale_);
    return {scale * (cam.physics.exposureSeconds + cam.readoutSeconds),
            scale * cam.physics.exposureSeconds};
}

void SimCameraLibrary::start(Camera& cam, void* buffer, uint32_t bufferBytes)
{
    const SimCameraDescription& desc = *cam.desc;
    const SimPort& port = cam.currentPort();
    const SimSpeed& speed = cam.currentSpeed();
    SimExposure& e = cam.physics;
    e.region = cam.region;
    e.exposureSeconds = exposureSeconds(cam, cam.time);
    e.shutterOpen = lightReachesChip(cam);
    // The set point is taken in hundredths, so -2500 is passed as -25.0.
    e.darkRate = darkRate(desc, cam.setpoint / 100.0);
    e.aduPerElectron = double(cam.gainIndex[cam.port]) / speed.electronsPerAdu;
    // Multiplication applies only on a multiplying port of a camera with multiplication gain, and
    // it is never below 1.
    e.multiplication =
        desc.hasMultGain && port.multiplies ? std::max(1.0, double(cam.multGain)) : 1.0;
    e.readNoiseAdu = speed.readNoise * e.aduPerElectron;
    // The offset's 16 bits are a count of 0 to 65535, as the ADC Offset dialog writes it.
    e.bias = desc.adcOffsetSupported ? uint16_t(cam.adcOffset) : desc.adcOffset;
    e.fullWell = desc.fullWell;
    e.bitDepth = speed.bitDepth;
    e.noise = desc.noise;

    cam.buffer = static_cast<uint8_t*>(buffer);
    cam.newest = nullptr;
    const auto [frameTime, exposing] = frameTiming(cam);
    // Whole frames only: a buffer of 3.5 frames gives 3 slots. StartContinuous has already ensured
    // at least one slot; a sequence uses none.
    const uint32_t slots = cam.timeline.continuous() ? bufferBytes / cam.frameBytes : 0;
    cam.slotFilled.assign(slots, 0);
    cam.timeline.start(now(), frameTime, exposing, slots);
    // A sequence without frame time is caught up at once, so its frames are written before
    // StartSequence returns.
    if (frameTime <= 0.0 && !cam.timeline.continuous())
        catchUp(cam);
}

uint8_t SimCameraLibrary::StartSequence(int16_t h, void* buffer)
{
    if (!enter("StartSequence", {h}))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    if (!cam->timeline.isSetUp() || cam->timeline.continuous())
        return fail(SimErrNotSetUp);
    if (!buffer)
        return fail(SimErrBadValue);
    start(*cam, buffer, 0);
    return 1;
}

uint8_t SimCameraLibrary::StartContinuous(int16_t h, void* buffer, uint32_t bytes)
{
    if (!enter("StartContinuous", {h, bytes}))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    if (!cam->timeline.isSetUp() || !cam->timeline.continuous())
        return fail(SimErrNotSetUp);
    if (!buffer)
        return fail(SimErrBadValue);
    if (bytes < cam->frameBytes)
        return fail(SimErrBufferTooSmall);
    start(*cam, buffer, bytes);
    return 1;
}

void SimCameraLibrary::writeFrame(Camera& cam, uint8_t* dst)
{
    // The sensor is built from the description when the camera's first frame is made.
    if (!cam.sensor)
        cam.sensor = std::make_unique<SimSensor>(*cam.desc);
    // The scene seed fills the high 32 bits and the frame counter is mixed into the low ones.
    // Example: scene seed 7 and frame 3 give (7 << 32) ^ 3. framesGenerated_ counts frames over
    // all cameras.
    const uint64_t seed = (uint64_t(cam.desc->sceneSeed) << 32) ^ cam.frameSeq++;
    cam.sensor->makeFrame(cam.physics, seed, reinterpret_cast<uint16_t*>(dst));
    ++framesGenerated_;
}

void SimCameraLibrary::catchUp(Camera& cam)
{
    // While the harness makes polling hang, no frames are made at all.
    if (harness_.pollingHangs())
        return;
    const SimTimeline::Range frames = cam.timeline.catchUp(now());
    if (!cam.timeline.continuous()) {
        // A sequence writes every due frame into its own place in the buffer.
        for (uint64_t k = frames.from; k < frames.to; ++k)
            writeFrame(cam, cam.buffer + size_t(cam.timeline.slotOf(k)) * cam.frameBytes);
        return;
    }
    // A circular buffer is read only at its newest frame: the frames it overwrote before anyone
    // could ask for them are never made. A slot gets its first frame all the same, so that every
    // slot holds a whole frame.
    for (uint64_t k = frames.from; k < frames.to; ++k) {
        const size_t slot = size_t(cam.timeline.slotOf(k));
        if (k + 1 == frames.to || !cam.slotFilled[slot]) {
            writeFrame(cam, cam.buffer + slot * cam.frameBytes);
            cam.slotFilled[slot] = 1;
        }
    }
    // newest moves only when this catch-up wrote frames.
    if (frames.to > frames.from)
        cam.newest = cam.buffer + size_t(cam.timeline.slotOf(frames.to - 1)) * cam.frameBytes;
}

uint8_t SimCameraLibrary::PollStatus(int16_t h, int16_t* st, uint32_t* bytesArrived)
{
    return reportStatus("PollStatus", h, st, bytesArrived, false);
}

uint8_t SimCameraLibrary::GetFinalStatus(int16_t h, int16_t* st, uint32_t* bytesArrived)
{
    // The harness can make the final status report a failure.
    return reportStatus("GetFinalStatus", h, st, bytesArrived, harness_.finalStatusFails());
}

// The status of the running acquisition and the bytes delivered so far; `failed` reports
// status 4 instead.
uint8_t SimCameraLibrary::reportStatus(const char* name, int16_t h, int16_t* st,
                                       uint32_t* bytesArrived, bool failed)
{
    if (!enter(name, {h}))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    if (!st || !bytesArrived)
        return fail(SimErrBadValue);
    // Frames are caught up first, so the status and byte count cover everything due by now.
    catchUp(*cam);
    if (failed)
        *st = StatusFailed;
    else if (harness_.pollingHangs() && cam->timeline.running())
        *st = StatusExposing;
    else
        *st = cam->timeline.status(now());
    // Example: 3 written frames of 524288 bytes report 1572864, capped at the largest 32-bit
    // value.
    const uint64_t arrived = cam->timeline.written() * cam->frameBytes;
    *bytesArrived = uint32_t(std::min<uint64_t>(arrived, std::numeric_limits<uint32_t>::max()));
    return 1;
}

uint8_t SimCameraLibrary::AbortExposure(int16_t h, int16_t state)
{
    if (!enter("AbortExposure", {h, state}))
        return 0;
    // Only an open camera is needed, not InitExposure. The shutter state is applied even when
    // nothing is running.
    Camera* cam = openCamera(h);
    if (!cam)
        return 0;
    if (state != ShutterStateClose && state != ShutterStateOpen)
        return fail(SimErrBadValue);
    // The due frames are written before the abort, so the buffer holds what was delivered up to
    // the abort.
    if (cam->timeline.running()) {
        catchUp(*cam);
        cam->timeline.abort();
    }
    setShutterState(*cam, h, state);
    return 1;
}

uint8_t SimCameraLibrary::GetNewestFrame(int16_t h, void** frame)
{
    if (!enter("GetNewestFrame", {h}))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    if (!frame)
        return fail(SimErrBadValue);
    // Only a running continuous acquisition has a newest frame.
    if (!cam->timeline.continuous() || !cam->timeline.running())
        return fail(SimErrNotSetUp);
    // Without frame time, once a first frame exists, each call writes one more frame and makes it
    // the newest.
    if (cam->timeline.frameTime() <= 0.0 && !harness_.pollingHangs() && cam->timeline.written() > 0) {
        // Without frame time every call finds one more frame.
        const uint64_t k = cam->timeline.oneMoreFrame();
        const size_t slot = size_t(cam->timeline.slotOf(k));
        uint8_t* dst = cam->buffer + slot * cam->frameBytes;
        writeFrame(*cam, dst);
        cam->slotFilled[slot] = 1;
        cam->newest = dst;
    } else {
        catchUp(*cam);
    }
    // No frame written since the start yet gives SimErrNoFrame.
    if (!cam->newest)
        return fail(SimErrNoFrame);
    *frame = cam->newest;
    return 1;
}

uint8_t SimCameraLibrary::StopContinuous(int16_t h, int16_t state)
{
    if (!enter("StopContinuous", {h, state}))
        return 0;
    Camera* cam = exposureCamera(h);
    if (!cam)
        return 0;
    if (state != ShutterStateClose && state != ShutterStateOpen)
        return fail(SimErrBadValue);
    // Only a running continuous acquisition is stopped, after its due frames are written; a
    // sequence is left running, but the shutter state still changes.
    if (cam->timeline.continuous() && cam->timeline.running()) {
        catchUp(*cam);
        cam->timeline.stop();
    }
    setShutterState(*cam, h, state);
    return 1;
}

}  // namespace camlib
