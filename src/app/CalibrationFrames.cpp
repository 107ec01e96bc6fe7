// Whether the bias and dark frames held serve the camera's region.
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
