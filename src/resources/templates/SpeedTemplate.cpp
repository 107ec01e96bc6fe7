/*
 * Builds the Speed/Gain page's template: port, speed and gain drop lists, a kHz unit label, and
 * read-only boxes for bits and valid gains; the drop lists start with no items.
 */
#include "resources/templates/SpeedTemplate.h"

namespace res {

const fw::DialogTemplate& speedTemplate()
{
    using K = fw::ControlKind;
    // Built once on first call and shared by every caller; the port label is the only label given
    // its own id, so code can reach it like a control.
    static const fw::DialogTemplate t{
        "Speed/Gain", "Speed/Gain", 190, 150,
        {
            {K::Label, IDC_SPEED_PORT_LABEL, "&Readout Port:", 16, 21, 45, 8, fw::StyleNone, {}},
            {K::DropList, IDC_SPEED_PORT, "", 64, 17, 34, 62, fw::StyleRight, {}},
            {K::Label, 0, "&Speed:", 16, 47, 45, 8, fw::StyleNone, {}},
            {K::DropList, IDC_SPEED_SPEED, "", 64, 43, 48, 102, fw::StyleRight, {}},
            {K::Label, 0, "kHz", 115, 47, 20, 8, fw::StyleNone, {}},
            {K::Label, 0, "&Gain:", 16, 73, 45, 8, fw::StyleNone, {}},
            {K::DropList, IDC_SPEED_GAIN, "", 64, 69, 34, 70, fw::StyleRight, {}},
            {K::Label, 0, "Bits:", 16, 99, 45, 8, fw::StyleNone, {}},
            {K::Edit, IDC_SPEED_BITS, "", 64, 95, 24, 12, fw::StyleReadOnly | fw::StyleRight, {}},
            {K::Label, 0, "Valid gains:", 16, 125, 45, 8, fw::StyleNone, {}},
            {K::Edit, IDC_SPEED_VALID_GAINS, "", 64, 121, 106, 12, fw::StyleReadOnly, {}},
        }};
    return t;
}

}  // namespace res
