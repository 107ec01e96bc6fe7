#pragma once
// String-table ids of the image display.

namespace res {

inline constexpr int IdsCalibrationFileNotFound = 4000;  // "Calibration file not found for this camera."

}  // namespace res
