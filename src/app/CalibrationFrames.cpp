// The bias and dark frames held, and whether they serve the camera's region.
#include "app/VantorApp.h"

#include "camera/Calibration.h"

namespace {

bool frameCovers(const std::vector<MonoPixel>& frame, const StoredRegion& stored,
                 const StoredRegion& region)
{
    if (frame.empty())
        return false;
    return calib::calibrationServes(calib::CalibrationFrame{frame.data(), frame.size(), stored},
                                    region);
}

}  // namespace

bool AppState::IsBiasValid() const
{
    return frameCovers(m_pBias, m_biasRegion, toStoredRegion(m_camera.region));
}

bool AppState::IsDarkValid() const
{
    return frameCovers(m_pDark, m_darkRegion, toStoredRegion(m_camera.region));
}

void AppState::DropDarkFrame() { std::vector<MonoPixel>().swap(m_pDark); }

void AppState::ForgetCalibrationFrames()
{
    std::vector<MonoPixel>().swap(m_pBias);
    DropDarkFrame();
    m_biasRegion = StoredRegion{};
    m_darkRegion = StoredRegion{};
}
