#include "resources/templates/ExposureTemplate.h"

namespace res {

const fw::DialogTemplate& exposureTemplate()
{
    using K = fw::ControlKind;
    static const fw::DialogTemplate t{
        "Exposure", "Exposure", 190, 150,
        {
            {K::Label, IDC_EXP_TYPE_LABEL, "Exposure &Type:", 7, 9, 62, 8, fw::StyleNone, {}},
            {K::DropList, IDC_EXP_IMAGE_TYPE, "", 76, 7, 90, 60, fw::StyleNone, {}},
            {K::Label, IDC_EXP_MODE_LABEL, "&Exposure Mode:", 7, 25, 62, 8, fw::StyleNone, {}},
            {K::DropList, IDC_EXP_MODE, "", 76, 23, 90, 80, fw::StyleNone,
             {"Timed", "Strobed", "Bulb", "Trigger First", "Flash", "Variable Timed"}},
            {K::Radio, IDC_EXP_AUTOMATIC, "&Automatic Exposure:", 7, 42, 100, 10, fw::StyleGroup, {}},
            {K::Label, IDC_EXP_TARGET_LABEL, "&Intensity Target:", 17, 58, 56, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_TARGET, "", 76, 56, 40, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Label, IDC_EXP_LIMIT_LABEL, "&Upper Limit:", 17, 74, 56, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_LIMIT, "", 76, 72, 40, 12, fw::StyleRight, {}},
            {K::Label, IDC_EXP_LIMIT_SECONDS, "Seconds", 131, 74, 32, 8, fw::StyleNone, {}},
            {K::Radio, IDC_EXP_MANUAL, "&Manual Exposure:", 7, 90, 66, 10, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_TIME, "", 76, 89, 40, 12, fw::StyleRight, {}},
            {K::UpDown, IDC_EXP_TIME_SPIN, "", 117, 89, 10, 12, fw::StyleNone, {}},
            {K::Label, IDC_EXP_TIME_SECONDS, "Seconds", 131, 91, 32, 8, fw::StyleNone, {}},
            {K::Label, IDC_EXP_SEQUENCE_LABEL, "&Sequence Size:", 7, 110, 62, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_SEQUENCE, "", 76, 108, 40, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Label, IDC_EXP_GAIN_LABEL, "Multiplication &Gain:", 7, 130, 68, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_GAIN, "", 76, 128, 40, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Slider, IDC_EXP_GAIN_SLIDER, "", 120, 126, 64, 16, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
