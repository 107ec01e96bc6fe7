#pragma once
// The Color Control page of the camera property sheet: its control ids and its template.
#include "framework/DialogTemplate.h"

namespace res {

enum ColorControl : int {
    IDC_COLOR_BRIGHTNESS_SLIDER = 1230,   // vertical sliders, minimum at the top
    IDC_COLOR_CONTRAST_SLIDER = 1231,
    IDC_COLOR_SATURATION_SLIDER = 1232,
    IDC_COLOR_TINT_SLIDER = 1233,
    IDC_COLOR_BRIGHTNESS = 1234,
    IDC_COLOR_CONTRAST = 1235,
    IDC_COLOR_SATURATION = 1236,
    IDC_COLOR_TINT = 1237,
    IDC_COLOR_PROMPT = 1238,
    IDC_COLOR_WHITE_BALANCE = 1239,
    IDC_COLOR_BLACK_BALANCE = 1240,
    IDC_COLOR_RESET = 1241,
    IDC_COLOR_SATURATION_LABEL = 1242,
    IDC_COLOR_TINT_LABEL = 1243,
};

const fw::DialogTemplate& colorControlTemplate();

}  // namespace res
