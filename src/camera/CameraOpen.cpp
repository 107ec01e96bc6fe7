// Opening cameras and reading their parameters into the camera record.
#include "camera/CameraAccess.h"

#include "cameralib/CameraLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// Clamps in long before narrowing, so an out-of-range value cannot wrap: clampTo<uint8_t>(-3, 0,
// 16) gives 0, not 253.
template <class T> T clampTo(long v, long lo, long hi)
{
    return T(std::clamp(v, lo, hi));
}

// Ends a text field of `size` bytes within it, never inside a UTF-8 character: a character cut
// by the field's end is left out whole.
void terminateOnCharacter(char* field, size_t size)
{
    // The last byte is forced to NUL so strnlen always finds an end; a text that already ends
    // earlier was not cut, and nothing more is done.
    field[size - 1] = '\0';
    size_t n = strnlen(field, size);
    if (n < size - 1)
        return;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(field[i]); };
    size_t start = n;
    // Steps back over continuation bytes (10xxxxxx) to the byte after the last lead byte; a field
    // made only of continuation bytes is left as it is.
    while (start > 0 && (byte(start - 1) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const unsigned char lead = byte(start - 1);
    // Example: in an 8-byte field, byte 5 is 0xE2 and byte 6 a continuation byte. n is 7, start
    // stops at 6, the lead needs 3 bytes but only 7 - 5 = 2 remain, so byte 5 becomes NUL and the
    // text keeps 5 bytes.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (lead >= 0xC0 && n - (start - 1) < length)
        field[start - 1] = '\0';
}

bool readSerialText(CameraLibrary& lib, CameraState* cam)
{
    char text[camlib::kParamTextBytes] = {};
    // The buffer starts zeroed, so any bytes the library does not write are copied as NULs.
    if (lib.GetParam(cam->handle, ParamSerialText, ParamKindCurrent, text)) {
        std::memcpy(cam->serialText, text, sizeof cam->serialText);
        terminateOnCharacter(cam->serialText, sizeof cam->serialText);
        return true;
    }
    uint32_t number = 0;
    if (!lib.GetParam(cam->handle, ParamSerialNumber, ParamKindCurrent, &number))
        return false;
    // Only the low 16 bits are printed, in decimal: a number 0x12345 shows as 9029.
    std::snprintf(cam->serialText, sizeof cam->serialText, "%d", int(number & 0xFFFF));
    return true;
}

// The gain probing leaves the last gain that any speed accepted; when speed s refuses it, the
// camera is set to the lowest gain speed s accepts, so that it can expose as it is.
bool leaveAcceptedGain(CameraLibrary& lib, CameraState* cam, uint32_t p, int16_t s, int16_t* gain)
{
    const SpeedEntry& speed = cam->ports[p].speeds[s];
    // Only the low byte of the gain counts; 0 and anything above kMaxGainIndex are never accepted
    // here, so they go to the search.
    const int g = *gain & 0xFF;
    if (g >= 1 && g <= kMaxGainIndex && speed.gainValid[g])
        return true;
    // Searches upward from 1, so the first accepted gain is the lowest; only a failed SetGainIndex
    // makes the function fail.
    for (int16_t lowest = 1; lowest <= kMaxGainIndex; ++lowest) {
        if (!speed.gainValid[lowest])
            continue;
        if (!lib.SetGainIndex(cam->handle, lowest))
            return false;
        *gain = lowest;
        return true;
    }
    return true;   // the speed accepts no gain the port reports: nothing better to choose
}

bool readPorts(CameraLibrary& lib, CameraState* cam)
{
    const int16_t h = cam->handle;
    uint32_t ports = 0;
    // The port count comes from the low byte, held to 1..kMaxPorts; a failed query, or a reported
    // 0, gives one port.
    if (lib.GetParam(h, ParamReadoutPort, ParamKindCount, &ports))
        cam->portCount = clampTo<uint8_t>(long(ports & 0xFF), 1, kMaxPorts);
    else
        cam->portCount = 1;

    // Each port is selected in turn, and nothing switches back afterwards, so the camera is left
    // at the last port.
    for (uint32_t p = 0; p < cam->portCount; ++p) {
        lib.SetParam(h, ParamReadoutPort, &p);   // its result does not matter

        int16_t speeds = 0;
        if (!lib.GetSpeedCount(h, &speeds))
            return false;
        cam->ports[p].speedCount = clampTo<uint8_t>(speeds, 0, kMaxSpeeds);

        int16_t maxGain = 0;
        // maxGain[p] must be read before any CamReadSpeedEntry call, because that call probes
        // gains 1 to maxGain[port].
        if (!lib.GetMaxGainIndex(h, &maxGain))
            return false;
        cam->maxGain[p] = clampTo<uint8_t>(maxGain, 0, kMaxGainIndex);

        int16_t s = 0;
        if (!lib.GetSpeedIndex(h, &s))
            return false;
        // A current speed outside the table is replaced by 0, so that it can index speeds.
        if (s < 0 || s >= kMaxSpeeds)
            s = 0;
        // The current speed is read first, without a SetSpeedIndex call; the loop skips it, so
        // each entry is read once.
        if (!CamReadSpeedEntry(cam, int16_t(p), s))
            return false;
        for (int16_t j = 0; j < cam->ports[p].speedCount; ++j) {
            if (j == s)
                continue;
            if (!lib.SetSpeedIndex(h, j) || !CamReadSpeedEntry(cam, int16_t(p), j))
                return false;
        }
        // Brings back the speed the camera had before the probing, which the gain and level count
        // below rely on.
        if (!lib.SetSpeedIndex(h, s))
            return false;

        // The gain is read only after probing, because each SetGainIndex during probing leaves the
        // camera at the last gain tried.
        int16_t gain = 0;
        if (!lib.GetGainIndex(h, &gain))
            return false;
        if (!leaveAcceptedGain(lib, cam, p, s, &gain))
            return false;
        cam->gainIndex[p] = clampTo<int16_t>(gain & 0xFF, 1, kMaxGainIndex);
        cam->speedIndex[p] = s;
        // bitDepth is at most 16, so the level count is at most 65536: a 12-bit speed gives 4096.
        cam->levels[p] = int32_t(1) << cam->ports[p].speeds[s].bitDepth;
    }
    return true;
}

bool readChip(CameraLibrary& lib, CameraState* cam)
{
    const int16_t h = cam->handle;
    // The && chain stops at the first failing call, so the fields after it keep their earlier
    // values.
    if (!lib.GetChipName(h, cam->chipName))
        return false;
    terminateOnCharacter(cam->chipName, sizeof cam->chipName);
    return lib.GetFrameTransfer(h, &cam->frameTransfer) && lib.GetFullWell(h, &cam->fullWell) &&
           lib.GetCoolingMode(h, &cam->coolingMode) &&
           lib.GetMppCapability(h, &cam->mppCapability) &&
           lib.GetParallelPremask(h, &cam->parallelPremask) &&
           lib.GetSerialPrescan(h, &cam->serialPrescan) &&
           lib.GetParallelPostmask(h, &cam->parallelPostmask) &&
           lib.GetSerialPostscan(h, &cam->serialPostscan) &&
           lib.GetSummingWell(h, &cam->summingWell) &&
           lib.GetParallelPixelDistance(h, &cam->parallelPixelDistance) &&
           lib.GetParallelPixelSize(h, &cam->parallelPixelSize) &&
           lib.GetSerialPixelDistance(h, &cam->serialPixelDistance) &&
           lib.GetSerialPixelSize(h, &cam->serialPixelSize) &&
           lib.GetSetpointRange(h, &cam->setpointUpper, &cam->setpointLower) &&
           lib.GetColorMode(h, &cam->colorMode) && lib.GetDriverVersion(h, &cam->driverVersion);
}

bool readSettings(CameraLibrary& lib, CameraState* cam)
{
    const int16_t h = cam->handle;
    int16_t offset = 0;
    // Only the library's ignorable error code lets a failed offset read pass, and adcOffset then
    // keeps its earlier value.
    if (lib.GetAdcOffset(h, &offset))
        cam->adcOffset = offset;
    else if (lib.GetLastErrorCode() != camlib::kErrorAdcOffsetIgnorable)
        return false;
    return lib.GetClearCount(h, &cam->clearCount) && lib.GetClearingMode(h, &cam->clearingMode) &&
           lib.GetSetpoint(h, &cam->setpoint) && lib.GetClockingMode(h, &cam->clockingMode) &&
           lib.GetShutterOpenDelay(h, &cam->shutterOpenDelay) &&
           lib.GetShutterCloseDelay(h, &cam->shutterCloseDelay);
}

bool readResolution(CameraLibrary& lib, CameraState* cam)
{
    const int16_t h = cam->handle;
    // These defaults (milliseconds, no choice) remain whenever the resolution parameter is not
    // available or has a count other than 2.
    cam->unitsPerSecond = 1000.0;
    cam->resolutionSelectable = 0;
    uint8_t available = 0;
    if (!lib.GetParam(h, ParamExposureResolution, ParamKindAvailable, &available))
        return false;
    if (!available)
        return true;
    uint32_t count = 0;
    if (!lib.GetParam(h, ParamExposureResolution, ParamKindCount, &count))
        return false;
    if (count != 2)
        return true;
    cam->resolutionSelectable = 1;
    uint32_t r = 0;
    if (!lib.GetParam(h, ParamCurrentResolution, ParamKindCurrent, &r))
        return false;
    // 1 and 0 match the values chooseResolution writes for microseconds and milliseconds; any
    // other value counts as one unit per second.
    cam->unitsPerSecond = r == 1 ? 1000000.0 : r == 0 ? 1000.0 : 1.0;
    return true;
}

bool readMultiplicationGain(CameraLibrary& lib, CameraState* cam)
{
    const int16_t h = cam->handle;
    // Defaults are set before any query, so a camera without the gain, or a failed read, still
    // leaves values in every field.
    cam->multGainAvailable = 0;
    cam->multGainMax = 4095;
    cam->multGainMin = 0;
    cam->multGainCurrent = 0;
    uint8_t available = 0;
    if (!lib.GetParam(h, ParamMultiplicationGain, ParamKindAvailable, &available))
        return false;
    cam->multGainAvailable = available ? 1 : 0;
    if (!available)
        return true;
    return lib.GetParam(h, ParamMultiplicationGain, ParamKindMaximum, &cam->multGainMax) &&
           lib.GetParam(h, ParamMultiplicationGain, ParamKindMinimum, &cam->multGainMin) &&
           lib.GetParam(h, ParamMultiplicationGain, ParamKindCurrent, &cam->multGainCurrent);
}

}  // namespace

bool CamOpenFirst(CameraState* cam)
{
    CameraLibrary& lib = cameraLibrary();
    int16_t count = 0;
    if (!lib.GetCameraCount(&count) || count < 1)
        return false;
    // Cameras beyond the record's eight are left out.
    cam->cameraCount = std::min<int16_t>(count, kMaxCameras);
    for (int16_t i = 0; i < cam->cameraCount; ++i) {
        if (!lib.GetCameraName(i, cam->cameraNames[i]))
            return false;
        // Only the last byte of each name is forced to NUL; unlike the chip name, a UTF-8
        // character can be cut here.
        cam->cameraNames[i][sizeof cam->cameraNames[i] - 1] = '\0';
    }
    bool opened = false;
    // Tries cameras in name order and keeps the first that opens; a camera that fails to open is
    // passed over without a report.
    for (int16_t i = 0; i < cam->cameraCount && !opened; ++i) {
        int16_t h = 0;
        if (lib.OpenCamera(cam->cameraNames[i], &h, 0)) {
            cam->handle = h;
            opened = true;
        }
    }
    if (!opened)
        return false;
    if (!lib.GetLibraryVersion(&cam->libraryVersion))
        return false;
    return CamReadParameters(cam);
}

bool CamSelect(CameraState* cam, uint16_t n)
{
    // n is checked against both the camera count and the size of the name array before it indexes
    // cameraNames.
    if (int(n) >= cam->cameraCount || n >= kMaxCameras)
        return false;
    CameraLibrary& lib = cameraLibrary();
    int16_t h = 0;
    if (!lib.OpenCamera(cam->cameraNames[n], &h, 0))
        return false;
    lib.CloseCamera(cam->handle);   // its result does not matter
    cam->handle = h;
    // The reread resets the exposure time, the mode, the current port and the region for the new
    // camera.
    return CamReadParameters(cam);
}

bool CamReadParameters(CameraState* cam)
{
    CameraLibrary& lib = cameraLibrary();
    const int16_t h = cam->handle;
    if (!lib.GetParam(h, ParamCameraFirmware, ParamKindCurrent, &cam->cameraFirmware) ||
        !lib.GetParam(h, ParamInterfaceFirmware, ParamKindCurrent, &cam->interfaceFirmware))
        return false;
    if (!readSerialText(lib, cam))
        return false;
    // These defaults are set on every read, before the ports, so a reread drops the user's
    // exposure settings.
    cam->exposureTime = 20.0;
    cam->exposureMode = ExposureTimed;
    if (!readPorts(lib, cam))
        return false;
    cam->currentPort = 0;   // the camera stays at the port read last

    if (!lib.GetSerialSize(h, &cam->ccdWidth) || !lib.GetParallelSize(h, &cam->ccdHeight))
        return false;
    // Uses port 0, speed 0: pixelTime 100 on a 1024 x 1024 chip gives 100 x 1048576 x 1e-7 + 5 =
    // 15.49.
    cam->readoutAllowance = double(cam->ports[0].speeds[0].pixelTime) * cam->ccdWidth *
                                cam->ccdHeight * 1e-7 + 5.0;
    if (!readChip(lib, cam) || !readSettings(lib, cam) || !readResolution(lib, cam) ||
        !readMultiplicationGain(lib, cam))
        return false;
    // The region becomes the whole chip, unbinned.
    cam->region = CameraRegion{0, cam->ccdWidth, 1, 0, cam->ccdHeight, 1};
    return true;
}

bool CamReadSpeedEntry(CameraState* cam, int16_t port, int16_t speed)
{
    // Port and speed are checked before they index the record's tables.
    if (port < 0 || port >= kMaxPorts || speed < 0 || speed >= kMaxSpeeds)
        return false;
    CameraLibrary& lib = cameraLibrary();
    const int16_t h = cam->handle;
    SpeedEntry& entry = cam->ports[port].speeds[speed];
    int16_t bits = 0;
    if (!lib.GetBitDepth(h, &bits))
        return false;
    // Pixels are 16-bit counts; a wider depth would also overflow the level count.
    entry.bitDepth = clampTo<uint8_t>(bits, 0, 16);
    if (!lib.GetPixelTime(h, &entry.pixelTime))
        return false;
    // The gain table is cleared first, so gains above the port's maxGain stay marked as refused.
    std::fill(std::begin(entry.gainValid), std::end(entry.gainValid), uint8_t(0));
    for (int16_t g = 1; g <= cam->maxGain[port]; ++g)
        entry.gainValid[g] = lib.SetGainIndex(h, g) == 1 ? 1 : 0;
    return true;
}
