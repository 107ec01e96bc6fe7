/*
 * Builds the Exposure page once as a function-local static and hands out the same template by
 * reference.
 */
#include "resources/templates/ExposureTemplate.h"

namespace res {

const fw::DialogTemplate& exposureTemplate()
{
    using K = fw::ControlKind;
    // The mode list's six entries are fixed here, so a selected index maps to them in this order;
    // the image-type list gets no entries here. Automatic Exposure carries StyleGroup as the first
    // radio, and Manual Exposure carries none. The target, sequence and gain edits carry
    // StyleNumber, while the limit and time edits do not. The up-down sits at 137, one unit right
    // of the time edit's end (96 + 40 = 136), and the gain slider runs from 136 to 194, leaving 6
    // of the 200 width.
    static const fw::DialogTemplate t{
        "Exposure", "Exposure", 200, 150,
        {
            {K::Label, IDC_EXP_TYPE_LABEL, "Exposure &Type:", 7, 9, 86, 8, fw::StyleNone, {}},
            {K::DropList, IDC_EXP_IMAGE_TYPE, "", 96, 7, 98, 60, fw::StyleNone, {}},
            {K::Label, IDC_EXP_MODE_LABEL, "&Exposure Mode:", 7, 25, 86, 8, fw::StyleNone, {}},
            {K::DropList, IDC_EXP_MODE, "", 96, 23, 98, 80, fw::StyleNone,
             {"Timed", "Strobed", "Bulb", "Trigger First", "Flash", "Variable Timed"}},
            {K::Radio, IDC_EXP_AUTOMATIC, "&Automatic Exposure:", 7, 42, 110, 10, fw::StyleGroup, {}},
            {K::Label, IDC_EXP_TARGET_LABEL, "&Intensity Target:", 17, 58, 76, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_TARGET, "", 96, 56, 40, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Label, IDC_EXP_LIMIT_LABEL, "&Upper Limit:", 17, 74, 76, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_LIMIT, "", 96, 72, 40, 12, fw::StyleRight, {}},
            {K::Label, IDC_EXP_LIMIT_SECONDS, "Seconds", 152, 74, 40, 8, fw::StyleNone, {}},
            {K::Radio, IDC_EXP_MANUAL, "&Manual Exposure:", 7, 90, 88, 10, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_TIME, "", 96, 89, 40, 12, fw::StyleRight, {}},
            {K::UpDown, IDC_EXP_TIME_SPIN, "", 137, 89, 10, 12, fw::StyleNone, {}},
            {K::Label, IDC_EXP_TIME_SECONDS, "Seconds", 152, 91, 40, 8, fw::StyleNone, {}},
            {K::Label, IDC_EXP_SEQUENCE_LABEL, "&Sequence Size:", 7, 110, 86, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_SEQUENCE, "", 96, 108, 40, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Label, IDC_EXP_GAIN_LABEL, "Multiplication &Gain:", 7, 130, 86, 8, fw::StyleNone, {}},
            {K::Edit, IDC_EXP_GAIN, "", 96, 128, 36, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Slider, IDC_EXP_GAIN_SLIDER, "", 136, 126, 58, 16, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
