// The half's settings that the commands and loops copy into the camera record, and the half
// recorded as the one the sheet edits and the camera holds.
#include "app/VantorApp.h"

SettingsHalf AppState::EditedHalf() const
{
    return m_nSettingsMode == SettingsFocus ? SettingsFocus : SettingsAcquire;
}

void AppState::RecordSettingsHalf(SettingsHalf h) { m_nSettingsMode = h; }
void AppState::ForgetSettingsHalf() { m_nSettingsMode = SettingsNone; }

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

void AppState::CopyHalfExposureMode(SettingsHalf h)
{
    m_camera.exposureMode = static_cast<int16_t>(half(m_activeExperiment.exposureMode, h));
}
