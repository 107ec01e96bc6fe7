// The bias and dark frames held, and whether they serve the camera's region.
#include "app/VantorApp.h"

#include "camera/Calibration.h"

namespace {

// An empty frame never serves; otherwise its pixels, together with the region it was taken under,
// go to calibrationServes, which decides for the requested region.
bool frameCovers(const calib::CalibrationPixels& frame, const StoredRegion& stored,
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
    // The camera's region is converted on each call, so validity follows the current region
    // without being stored.
    return frameCovers(m_pBias, m_biasRegion, toStoredRegion(m_camera.region));
}

bool AppState::IsDarkValid() const
{
    return frameCovers(m_pDark, m_darkRegion, toStoredRegion(m_camera.region));
}

void AppState::DropDarkFrame()
{
    m_pDark.clear();
    m_correctionAmounts.release();
}

void AppState::ForgetCalibrationFrames()
{
    m_pBias.clear();
    // Goes through DropDarkFrame so the correction amounts are released as well; the regions are
    // reset so no stale region stays with the cleared frames.
    DropDarkFrame();
    m_biasRegion = StoredRegion{};
    m_darkRegion = StoredRegion{};
}

bool AppState::SubtractCalibrationFrames(MonoPixel* frame, int64_t rowLength, int64_t rows,
                                         const StoredRegion& region, double darkScale, int levels)
{
    // Both frames and their stored regions are passed along, so the correction can check them
    // against the frame's region.
    return m_correctionAmounts.subtract(frame, rowLength, rows, region, m_pBias, m_biasRegion,
                                        m_pDark, m_darkRegion, darkScale, levels);
}
