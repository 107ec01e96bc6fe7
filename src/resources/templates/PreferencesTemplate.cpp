#include "resources/templates/PreferencesTemplate.h"

namespace res {

const fw::DialogTemplate& preferencesTemplate()
{
    using K = fw::ControlKind;
    static const fw::DialogTemplate t{
        "Preferences", "Preferences", 190, 150,
        {
            {K::Label, IDC_PREF_ZOOM_LABEL, "Initial &Zoom:", 7, 9, 46, 8, fw::StyleNone, {}},
            {K::DropList, IDC_PREF_ZOOM, "", 56, 7, 40, 100, fw::StyleNone,
             {"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%"}},
            {K::CheckBox, IDC_PREF_SHARPEN, "&Sharpen Color Images", 7, 28, 92, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_SCALING, "&5% - 95% Scaling", 7, 42, 92, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_AUTO_WHITE, "Auto &White Balance", 7, 56, 92, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_AUTO_BLACK, "Auto &Black Balance", 7, 70, 92, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_REUSE, "&Reuse Image Window", 7, 84, 92, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_SAVE_ON_CLOSE, "Save On &Close", 7, 98, 92, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_CIRCULAR, "&Use Circular Buffer", 7, 112, 92, 10, fw::StyleNone, {}},
            {K::GroupBox, IDC_PREF_CHANNELS, "Channels", 104, 3, 80, 52, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_RED, "Red Channel", 111, 15, 68, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_GREEN, "Green Channel", 111, 27, 68, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_BLUE, "Blue Channel", 111, 39, 68, 10, fw::StyleNone, {}},
            {K::GroupBox, IDC_PREF_ORIENTATION, "Image Orientation:", 104, 60, 80, 66, fw::StyleNone, {}},
            {K::Radio, IDC_PREF_ROT0, "0\u00b0", 111, 73, 32, 10, fw::StyleGroup, {}},
            {K::Radio, IDC_PREF_ROT90, "90\u00b0", 146, 73, 32, 10, fw::StyleNone, {}},
            {K::Radio, IDC_PREF_ROT180, "180\u00b0", 111, 87, 32, 10, fw::StyleNone, {}},
            {K::Radio, IDC_PREF_ROT270, "270\u00b0", 146, 87, 32, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_MIRROR_X, "Mirror &X", 111, 107, 34, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_MIRROR_Y, "Mirror &Y", 146, 107, 34, 10, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
