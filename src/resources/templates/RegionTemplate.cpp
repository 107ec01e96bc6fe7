/*
 * Builds the Region/Binning page once as a function-local static. Region radios are on the left,
 * binning edits are at the top right, and the read-only origin and size fields are at the bottom.
 */
#include "resources/templates/RegionTemplate.h"

namespace res {

const fw::DialogTemplate& regionTemplate()
{
    using K = fw::ControlKind;
    // Read-only and right-aligned, because origin and size are only shown, never typed.
    constexpr unsigned Box = fw::StyleReadOnly | fw::StyleRight;
    // The seven region radios are 12 apart from y 3 to 75, with StyleGroup on Central region only.
    // Bin X and Bin Y carry StyleNumber and are the only writable edits. The Origin and Size
    // headings sit at the same x as the columns below them (71 and 109), so the X row holds origin
    // X then size X.
    static const fw::DialogTemplate t{
        "Region/Binning", "Region/Binning", 187, 133,
        {
            {K::Radio, IDC_REGION_CENTRAL, "Central region", 8, 3, 59, 10, fw::StyleGroup, {}},
            {K::Radio, IDC_REGION_TOP_LEFT, "Top-left quadrant", 8, 15, 70, 10, fw::StyleNone, {}},
            {K::Radio, IDC_REGION_TOP_RIGHT, "Top-right quadrant", 8, 27, 74, 10, fw::StyleNone, {}},
            {K::Radio, IDC_REGION_BOTTOM_LEFT, "Bottom-left quadrant", 8, 39, 79, 10, fw::StyleNone, {}},
            {K::Radio, IDC_REGION_BOTTOM_RIGHT, "Bottom-right quadrant", 8, 51, 83, 10, fw::StyleNone, {}},
            {K::Radio, IDC_REGION_ROI, "Region of interest", 8, 63, 71, 10, fw::StyleNone, {}},
            {K::Radio, IDC_REGION_FULL, "Full CCD", 8, 75, 43, 10, fw::StyleNone, {}},
            {K::GroupBox, 0, "Binning", 133, 3, 50, 54, fw::StyleNone, {}},
            {K::Label, 0, "X:", 143, 26, 9, 8, fw::StyleNone, {}},
            {K::Edit, IDC_REGION_BIN_X, "", 154, 22, 23, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::Label, 0, "Y:", 143, 44, 9, 8, fw::StyleNone, {}},
            {K::Edit, IDC_REGION_BIN_Y, "", 154, 40, 23, 12, fw::StyleNumber | fw::StyleRight, {}},
            {K::CheckBox, IDC_REGION_FRINGE, "Eliminate fringe", 105, 75, 63, 10, fw::StyleNone, {}},
            {K::Label, 0, "Origin", 71, 91, 31, 8, fw::StyleNone, {}},
            {K::Label, 0, "Size", 109, 91, 31, 8, fw::StyleNone, {}},
            {K::Label, 0, "X:", 58, 105, 9, 8, fw::StyleNone, {}},
            {K::Edit, IDC_REGION_ORIGIN_X, "", 71, 101, 31, 12, Box, {}},
            {K::Edit, IDC_REGION_SIZE_X, "", 109, 101, 31, 12, Box, {}},
            {K::Label, 0, "Y:", 58, 120, 9, 8, fw::StyleNone, {}},
            {K::Edit, IDC_REGION_ORIGIN_Y, "", 71, 116, 31, 12, Box, {}},
            {K::Edit, IDC_REGION_SIZE_Y, "", 109, 116, 31, 12, Box, {}},
        }};
    return t;
}

}  // namespace res
