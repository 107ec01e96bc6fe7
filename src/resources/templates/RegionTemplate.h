#pragma once
// The Region/Binning page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum RegionControl : int {
    IDC_REGION_CENTRAL = 1067,       // presets 0 to 6: ids 1067 to 1073
    IDC_REGION_TOP_LEFT = 1068,
    IDC_REGION_TOP_RIGHT = 1069,
    IDC_REGION_BOTTOM_LEFT = 1070,
    IDC_REGION_BOTTOM_RIGHT = 1071,
    IDC_REGION_ROI = 1072,
    IDC_REGION_FULL = 1073,
    IDC_REGION_FRINGE = 1074,
    IDC_REGION_ORIGIN_X = 1077,
    IDC_REGION_ORIGIN_Y = 1078,
    IDC_REGION_SIZE_X = 1079,
    IDC_REGION_SIZE_Y = 1080,
    IDC_REGION_BIN_X = 1081,
    IDC_REGION_BIN_Y = 1082,
};

const fw::DialogTemplate& regionTemplate();

}  // namespace res
