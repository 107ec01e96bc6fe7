/*
 * Builds the CCD Parameters page once as a function-local static and returns it by const
 * reference.
 */
#include "resources/templates/ParmsTemplate.h"

namespace res {

const fw::DialogTemplate& parmsTemplate()
{
    using K = fw::ControlKind;
    // Used for the fields the page only shows, ADC offset and temperature; the range edit is also
    // read-only but left-aligned.
    constexpr unsigned ReadOnlyRight = fw::StyleReadOnly | fw::StyleRight;
    // Rows are 16 apart, with edits at y 7, 23, 39 and so on up to 103, and each label sits 4
    // lower. Clear count and set point are the only writable edits. The two drop-lists get their
    // entries here, six clearing modes and eight clocking modes, so a selected index is a position
    // in these lists. Unit labels sit just right of their edits, e.g. the edit ends at 61 + 27 =
    // 88 and the label starts at 91.
    static const fw::DialogTemplate t{
        "CCD Parameters", "CCD Parameters", 183, 129,
        {
            {K::Label, 0, "Clear count:", 7, 11, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_PARMS_CLEAR_COUNT, "", 61, 7, 22, 12, fw::StyleRight, {}},
            {K::Label, 0, "Clearing mode:", 7, 27, 52, 8, fw::StyleNone, {}},
            {K::DropList, IDC_PARMS_CLEARING, "", 61, 23, 105, 65, fw::StyleNone,
             {"Never", "Pre-exposure", "Pre-sequence", "Post-sequence", "Pre & Post-sequence",
              "Pre-exposure & Post-sequence"}},
            {K::Label, 0, "Clocking mode:", 7, 43, 52, 8, fw::StyleNone, {}},
            {K::DropList, IDC_PARMS_CLOCKING, "", 61, 39, 105, 83, fw::StyleNone,
             {"Normal", "Frame Transfer", "MPP", "Frame Transfer MPP", "Alternate Normal",
              "Alternate Frame Transfer", "Alternate MPP", "Alternate Frame Transfer MPP"}},
            {K::Label, 0, "ADC offset:", 7, 59, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_PARMS_ADC_OFFSET, "", 61, 55, 33, 12, ReadOnlyRight, {}},
            {K::Label, 0, "Temperature:", 7, 75, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_PARMS_TEMPERATURE, "", 61, 71, 27, 12, ReadOnlyRight, {}},
            {K::Label, 0, "\u00b0C", 91, 75, 12, 8, fw::StyleNone, {}},
            {K::Label, 0, "Set point:", 7, 91, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_PARMS_SETPOINT, "", 61, 87, 27, 12, fw::StyleRight, {}},
            {K::Label, 0, "\u00b0C", 91, 91, 12, 8, fw::StyleNone, {}},
            {K::Label, 0, "Range:", 7, 107, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_PARMS_RANGE, "", 61, 103, 51, 12, fw::StyleReadOnly, {}},
            {K::Label, 0, "\u00b0C", 115, 107, 12, 8, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
