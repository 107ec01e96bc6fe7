/*
 * Derives readout and frame durations from the camera record's current port, speed, binned region
 * and exposure time.
 */
#include "camera/CameraReadout.h"

#include <algorithm>

double CamReadoutSeconds(const CameraState& cam)
{
    if (cam.currentPort >= kMaxPorts)
        return 0.0;
    const PortSpeedTable& port = cam.ports[cam.currentPort];
    const int16_t speed = cam.speedIndex[cam.currentPort];
    if (speed < 0 || speed >= std::min<int>(port.speedCount, kMaxSpeeds))
        return 0.0;
    const CameraRegion& r = cam.region;
    // Integer division drops a partial bin, and a binning of 0 counts as 1; for example 100 ns
    // over 696 x 520 binned pixels gives about 0.036 s.
    const double pixels = double(r.serialSize / std::max<uint16_t>(r.serialBinning, 1)) *
                          double(r.parallelSize / std::max<uint16_t>(r.parallelBinning, 1));
    return double(port.speeds[speed].pixelTime) * 1e-9 * pixels;
}

double CamFrameSeconds(const CameraState& cam)
{
    return (cam.exposureTime > 0.0 ? cam.exposureTime : 0.0) + CamReadoutSeconds(cam);
}
