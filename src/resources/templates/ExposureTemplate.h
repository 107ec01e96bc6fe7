#pragma once
// The Exposure page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum ExposureControl : int {
    IDC_EXP_TYPE_LABEL = 1200,
    IDC_EXP_IMAGE_TYPE = 1201,      // drop-down: ImageType
    IDC_EXP_MODE_LABEL = 1202,
    IDC_EXP_MODE = 1203,            // drop-down: ExposureMode
    IDC_EXP_AUTOMATIC = 1204,       // radio
    IDC_EXP_TARGET_LABEL = 1205,
    IDC_EXP_TARGET = 1206,
    IDC_EXP_LIMIT_LABEL = 1207,
    IDC_EXP_LIMIT = 1208,
    IDC_EXP_LIMIT_SECONDS = 1209,
    IDC_EXP_MANUAL = 1210,          // radio
    IDC_EXP_TIME = 1211,
    IDC_EXP_TIME_SPIN = 1212,       // up-down without buddy
    IDC_EXP_TIME_SECONDS = 1213,
    IDC_EXP_SEQUENCE_LABEL = 1214,
    IDC_EXP_SEQUENCE = 1215,
    IDC_EXP_GAIN_LABEL = 1216,
    IDC_EXP_GAIN = 1217,
    IDC_EXP_GAIN_SLIDER = 1218,
};

const fw::DialogTemplate& exposureTemplate();

}  // namespace res
