#pragma once
// The CCD Parameters page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum ParmsControl : int {
    IDC_PARMS_CLOCKING = 1086,
    IDC_PARMS_CLEAR_COUNT = 1092,
    IDC_PARMS_CLEARING = 1093,
    IDC_PARMS_ADC_OFFSET = 1094,
    IDC_PARMS_TEMPERATURE = 1095,
    IDC_PARMS_SETPOINT = 1096,
    IDC_PARMS_RANGE = 1097,
};

const fw::DialogTemplate& parmsTemplate();

}  // namespace res
