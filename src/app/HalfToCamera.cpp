// The half's settings that the commands and loops copy into the camera record.
#include "app/VantorApp.h"

void AppState::CopyHalfRegion(SettingsHalf h)
{
    const ExperimentRecord& e = m_activeExperiment;
    CameraRegion& r = m_camera.region;
    r.parallelBinning = static_cast<uint16_t>(half(e.parallelBinning, h));
    r.parallelOrigin = static_cast<uint16_t>(half(e.parallelOrigin, h));
    r.parallelSize = static_cast<uint16_t>(half(e.parallelSize, h));
    r.serialBinning = static_cast<uint16_t>(half(e.serialBinning, h));
    r.serialOrigin = static_cast<uint16_t>(half(e.serialOrigin, h));
    r.serialSize = static_cast<uint16_t>(half(e.serialSize, h));
    // A binning beyond the region's size (a chip side of one pixel binned by two) would leave
    // the image empty: it bins the whole side into one pixel instead.
    if (r.parallelSize > 0 && r.parallelBinning > r.parallelSize)
        r.parallelBinning = r.parallelSize;
    if (r.serialSize > 0 && r.serialBinning > r.serialSize)
        r.serialBinning = r.serialSize;
}

void AppState::CopyHalfExposureTime(SettingsHalf h)
{
    m_camera.exposureTime = half(m_activeExperiment.exposureTime, h);
}
