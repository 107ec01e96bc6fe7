/*
 * Builds the Preferences page once as a function-local static. A zoom list and option check boxes
 * are on the left, and the channel and orientation groups are on the right.
 */
#include "resources/templates/PreferencesTemplate.h"

namespace res {

const fw::DialogTemplate& preferencesTemplate()
{
    using K = fw::ControlKind;
    // The zoom list's eight entries step by 25 percent, so index i shows (i + 1) * 25 percent;
    // e.g. index 3 is 100%. The left check boxes are 14 apart, from y 28 to 112. The four rotation
    // radios form a 2 by 2 grid with StyleGroup on the 0 radio only. The mirror boxes follow
    // inside the orientation group box, which spans y 60 to 130. Both group boxes reach x 205, 5
    // short of the 210 width.
    static const fw::DialogTemplate t{
        "Preferences", "Preferences", 210, 150,
        {
            {K::Label, IDC_PREF_ZOOM_LABEL, "Initial &Zoom:", 7, 9, 56, 8, fw::StyleNone, {}},
            {K::DropList, IDC_PREF_ZOOM, "", 66, 7, 44, 100, fw::StyleNone,
             {"25%", "50%", "75%", "100%", "125%", "150%", "175%", "200%"}},
            {K::CheckBox, IDC_PREF_SHARPEN, "&Sharpen Color Images", 7, 28, 110, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_SCALING, "&5% - 95% Scaling", 7, 42, 110, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_AUTO_WHITE, "Auto &White Balance", 7, 56, 110, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_AUTO_BLACK, "Auto &Black Balance", 7, 70, 110, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_REUSE, "&Reuse Image Window", 7, 84, 110, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_SAVE_ON_CLOSE, "Save On &Close", 7, 98, 110, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_CIRCULAR, "&Use Circular Buffer", 7, 112, 110, 10, fw::StyleNone, {}},
            {K::GroupBox, IDC_PREF_CHANNELS, "Channels", 121, 3, 84, 52, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_RED, "Red Channel", 128, 15, 74, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_GREEN, "Green Channel", 128, 27, 74, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_BLUE, "Blue Channel", 128, 39, 74, 10, fw::StyleNone, {}},
            {K::GroupBox, IDC_PREF_ORIENTATION, "Image Orientation:", 121, 60, 84, 70, fw::StyleNone, {}},
            {K::Radio, IDC_PREF_ROT0, "0\u00b0", 128, 73, 34, 10, fw::StyleGroup, {}},
            {K::Radio, IDC_PREF_ROT90, "90\u00b0", 165, 73, 36, 10, fw::StyleNone, {}},
            {K::Radio, IDC_PREF_ROT180, "180\u00b0", 128, 86, 34, 10, fw::StyleNone, {}},
            {K::Radio, IDC_PREF_ROT270, "270\u00b0", 165, 86, 36, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_MIRROR_X, "Mirror &X", 128, 102, 70, 10, fw::StyleNone, {}},
            {K::CheckBox, IDC_PREF_MIRROR_Y, "Mirror &Y", 128, 115, 70, 10, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
