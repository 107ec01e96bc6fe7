/*
 * Builds the Color Control page as a function-local static. It has four columns of label, vertical
 * slider and value edit, then a prompt line and three buttons.
 */
#include "resources/templates/ColorControlTemplate.h"

namespace res {

const fw::DialogTemplate& colorControlTemplate()
{
    using K = fw::ControlKind;
    // The columns are 46 apart (5, 51, 97, 143). In each column the slider and edit are centred
    // under the 44-wide label, e.g. 5 + (44 - 20) / 2 = 17 for the slider and 5 + (44 - 30) / 2 =
    // 12 for the edit. Only the saturation and tint labels carry ids, so code can address those
    // two labels, and the prompt label starts empty.
    static const fw::DialogTemplate t{
        "Color Control", "Color Control", 190, 150,
        {
            {K::Label, 0, "&Brightness", 5, 5, 44, 8, fw::StyleCenter, {}},
            {K::VSlider, IDC_COLOR_BRIGHTNESS_SLIDER, "", 17, 16, 20, 80, fw::StyleNone, {}},
            {K::Edit, IDC_COLOR_BRIGHTNESS, "", 12, 99, 30, 12, fw::StyleRight, {}},
            {K::Label, 0, "&Contrast", 51, 5, 44, 8, fw::StyleCenter, {}},
            {K::VSlider, IDC_COLOR_CONTRAST_SLIDER, "", 63, 16, 20, 80, fw::StyleNone, {}},
            {K::Edit, IDC_COLOR_CONTRAST, "", 58, 99, 30, 12, fw::StyleRight, {}},
            {K::Label, IDC_COLOR_SATURATION_LABEL, "&Saturation", 97, 5, 44, 8, fw::StyleCenter, {}},
            {K::VSlider, IDC_COLOR_SATURATION_SLIDER, "", 109, 16, 20, 80, fw::StyleNone, {}},
            {K::Edit, IDC_COLOR_SATURATION, "", 104, 99, 30, 12, fw::StyleRight, {}},
            {K::Label, IDC_COLOR_TINT_LABEL, "&Tint", 143, 5, 44, 8, fw::StyleCenter, {}},
            {K::VSlider, IDC_COLOR_TINT_SLIDER, "", 155, 16, 20, 80, fw::StyleNone, {}},
            {K::Edit, IDC_COLOR_TINT, "", 150, 99, 30, 12, fw::StyleRight, {}},
            {K::Label, IDC_COLOR_PROMPT, "", 3, 116, 185, 8, fw::StyleNone, {}},
            {K::Button, IDC_COLOR_WHITE_BALANCE, "&White Balance", 5, 130, 60, 14, fw::StyleNone, {}},
            {K::Button, IDC_COLOR_BLACK_BALANCE, "Blac&k Balance", 69, 130, 60, 14, fw::StyleNone, {}},
            {K::Button, IDC_COLOR_RESET, "&Reset", 133, 130, 52, 14, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
