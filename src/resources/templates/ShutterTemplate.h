#pragma once
// The Shutter page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum ShutterControl : int {
    IDC_SHUTTER_OPEN_DELAY = 1045,
    IDC_SHUTTER_CLOSE_DELAY = 1087,
    IDC_SHUTTER_OPEN_MODE = 1088,
    IDC_SHUTTER_OPEN = 1090,
    IDC_SHUTTER_CLOSE = 1091,
};

const fw::DialogTemplate& shutterTemplate();

}  // namespace res
