#pragma once
// The Speed/Gain page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum SpeedControl : int {
    IDC_SPEED_GAIN = 1046,
    IDC_SPEED_SPEED = 1083,
    IDC_SPEED_BITS = 1084,
    IDC_SPEED_VALID_GAINS = 1085,
    IDC_SPEED_PORT_LABEL = 1177,
    IDC_SPEED_PORT = 1178,
};

const fw::DialogTemplate& speedTemplate();

}  // namespace res
