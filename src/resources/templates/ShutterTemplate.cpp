/*
 * Builds the Shutter page's template: open and close delay edits in milliseconds with their
 * labels, an open-mode drop list with five fixed items, and Open and Close Shutter buttons, each
 * addressable control tied to its id from the header.
 */
#include "resources/templates/ShutterTemplate.h"

namespace res {

const fw::DialogTemplate& shutterTemplate()
{
    using K = fw::ControlKind;
    // A function-local static is built on the first call and kept for the program's life, so every
    // caller gets the same object and the returned reference stays valid; labels take id 0, having
    // no id of their own in the enum.
    static const fw::DialogTemplate t{
        "Shutter", "Shutter", 186, 126,
        {
            {K::Label, 0, "&Open delay:", 11, 32, 48, 8, fw::StyleNone, {}},
            {K::Edit, IDC_SHUTTER_OPEN_DELAY, "", 61, 27, 35, 13, fw::StyleRight, {}},
            {K::Label, 0, "mS", 101, 32, 14, 8, fw::StyleNone, {}},
            {K::Label, 0, "&Close delay:", 11, 51, 48, 8, fw::StyleNone, {}},
            {K::Edit, IDC_SHUTTER_CLOSE_DELAY, "", 61, 46, 35, 13, fw::StyleRight, {}},
            {K::Label, 0, "mS", 101, 51, 14, 8, fw::StyleNone, {}},
            {K::Label, 0, "Open &mode:", 11, 69, 48, 8, fw::StyleNone, {}},
            {K::DropList, IDC_SHUTTER_OPEN_MODE, "", 61, 65, 80, 53, fw::StyleNone,
             {"Never", "Pre-exposure", "Pre-sequence", "Pre-trigger", "No change"}},
            {K::Button, IDC_SHUTTER_OPEN, "Open Shutter", 7, 104, 56, 14, fw::StyleNone, {}},
            {K::Button, IDC_SHUTTER_CLOSE, "Close Shutter", 123, 104, 56, 14, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
