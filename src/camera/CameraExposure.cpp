// Exposure set-up: region, exposure resolution and exposure count for the camera library.
#include "camera/CameraAccess.h"

#include "cameralib/CameraLibrary.h"

#include <cmath>
#include <limits>

namespace {

constexpr double kMicroseconds = 1000000.0;
constexpr double kMilliseconds = 1000.0;

// Exposures of a second or more run in milliseconds, shorter ones in microseconds, on cameras
// whose resolution can be switched.
bool chooseResolution(CameraLibrary& lib, CameraState* cam)
{
    if (cam->resolutionSelectable != 1)
        return true;
    if (cam->exposureTime >= 1.0 && cam->unitsPerSecond == kMicroseconds) {
        const uint32_t ms = 0;
        if (!lib.SetParam(cam->handle, ParamExposureResolution, &ms))
            return false;
        cam->unitsPerSecond = kMilliseconds;
    }
    if (cam->exposureTime < 1.0 && cam->unitsPerSecond != kMicroseconds) {
        const uint32_t us = 1;
        if (!lib.SetParam(cam->handle, ParamExposureResolution, &us))
            return false;
        cam->unitsPerSecond = kMicroseconds;
    }
    return true;
}

LibraryRegion libraryRegion(const CameraRegion& r)
{
    return LibraryRegion{r.serialOrigin,
                         uint16_t(r.serialOrigin + r.serialSize - 1),
                         r.serialBinning,
                         r.parallelOrigin,
                         uint16_t(r.parallelOrigin + r.parallelSize - 1),
                         r.parallelBinning};
}

}  // namespace

uint32_t CamExposureCount(const CameraState& cam)
{
    const double t = cam.unitsPerSecond * cam.exposureTime;
    // Clamped before the conversion: a negative, huge or undefined time cannot wrap.
    if (!(t > 0.0))
        return 0;
    if (t >= double(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return uint32_t(t);
}

bool CamSetupExposure(CameraState* cam, uint32_t* bytes, int32_t frames, bool continuous)
{
    CameraLibrary& lib = cameraLibrary();
    const LibraryRegion region = libraryRegion(cam->region);
    if (!chooseResolution(lib, cam))
        return false;
    const uint32_t t = CamExposureCount(*cam);
    if (continuous) {
        uint32_t frameBytes = 0;
        if (!lib.SetupContinuous(cam->handle, 1, &region, cam->exposureMode, t, &frameBytes, 1))
            return false;
        // The circular buffer holds `frames` frames; a size beyond 32 bits cannot be given.
        const uint64_t total = uint64_t(frameBytes) * uint64_t(frames > 0 ? frames : 0);
        if (total > std::numeric_limits<uint32_t>::max())
            return false;
        *bytes = uint32_t(total);
    } else {
        const uint16_t count = uint16_t(frames < 0 ? 0 : frames > 65535 ? 65535 : frames);
        if (!lib.SetupSequence(cam->handle, count, 1, &region, cam->exposureMode, t, bytes))
            return false;
    }
    if (cam->exposureMode == ExposureVariableTimed)
        return lib.SetParam(cam->handle, ParamVariableExposure, &t) != 0;
    return true;
}

bool CamSetExposureTime(CameraState* cam)
{
    CameraLibrary& lib = cameraLibrary();
    if (!chooseResolution(lib, cam))
        return false;
    const uint32_t t = CamExposureCount(*cam);
    return lib.SetParam(cam->handle, ParamVariableExposure, &t) != 0;
}
