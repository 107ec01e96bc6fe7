/*
 * Builds the three camera dialog templates. Each is a function-local static returned by const
 * reference, so its control list is built on first use and shared by every later caller. Each
 * control entry gives kind, id, text, x, y, width, height, style and a list of entries, in the
 * same order as res::ctl. CCD Information only displays values: every edit in it is read-only, and
 * its only button is OK. ADC Offset lets the user type one value and shows two more, and Select
 * Active Camera is a list box with OK and Cancel.
 */
#include "resources/templates/CameraDialogTemplates.h"

#include "framework/Dialog.h"

namespace res {
namespace {

using K = fw::ControlKind;
// Read-only and right-aligned, for the numeric fields, so that the digits in different rows line
// up.
constexpr unsigned kValue = fw::StyleReadOnly | fw::StyleRight;
// Read-only with the default left alignment, for the fields that show words or version text.
constexpr unsigned kText = fw::StyleReadOnly;

}  // namespace

const fw::DialogTemplate& ccdInfoTemplate()
{
    // Group boxes and labels take id 0, and every edit carries its IDC id. Rows are 15 apart, and
    // each label sits 2 below its edit because an 8-high label is centred on a 12-high edit: 17 +
    // (12 - 8) / 2 = 19. The unit label is written as two adjacent literals because a hex escape
    // followed directly by C would take the C as another hex digit.
    static const fw::DialogTemplate t{
        "CCD Information", "CCD Information", 310, 217,
        {
            {K::GroupBox, 0, "Features", 7, 4, 158, 124, fw::StyleNone, {}},
            {K::Label, 0, "CCD:", 13, 19, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_CHIP, "", 87, 17, 70, 12, kText, {}},
            {K::Label, 0, "Cooling mode:", 13, 34, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_COOLING, "", 87, 32, 70, 12, kText, {}},
            {K::Label, 0, "Range:", 13, 49, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_RANGE_LEFT, "", 87, 47, 26, 12, kValue, {}},
            {K::Edit, IDC_INFO_RANGE_RIGHT, "", 116, 47, 26, 12, kValue, {}},
            {K::Label, 0, "\xC2\xB0" "C", 145, 49, 12, 8, fw::StyleNone, {}},
            {K::Label, 0, "Full well capacity:", 13, 64, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_FULL_WELL, "", 87, 62, 55, 12, kValue, {}},
            {K::Label, 0, "e", 145, 64, 12, 8, fw::StyleNone, {}},
            {K::Label, 0, "Summing well:", 13, 79, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_SUMMING_WELL, "", 87, 77, 70, 12, kText, {}},
            {K::Label, 0, "MPP capability:", 13, 94, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_MPP, "", 87, 92, 70, 12, kText, {}},
            {K::Label, 0, "Frame transfer:", 13, 109, 72, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_FRAME_TRANSFER, "", 87, 107, 70, 12, kText, {}},

            {K::GroupBox, 0, "Chip Geometry", 170, 4, 133, 124, fw::StyleNone, {}},
            {K::Label, 0, "CCD size:", 176, 19, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_CCD_WIDTH, "", 229, 17, 24, 12, kValue, {}},
            {K::Label, 0, "x", 254, 19, 8, 8, fw::StyleCenter, {}},
            {K::Edit, IDC_INFO_CCD_HEIGHT, "", 262, 17, 25, 12, kValue, {}},
            {K::Label, 0, "X prescan:", 176, 34, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_X_PRESCAN, "", 229, 32, 24, 12, kValue, {}},
            {K::Label, 0, "X postscan:", 176, 49, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_X_POSTSCAN, "", 229, 47, 24, 12, kValue, {}},
            {K::Label, 0, "Y premask:", 176, 64, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_Y_PREMASK, "", 229, 62, 24, 12, kValue, {}},
            {K::Label, 0, "Y postmask:", 176, 79, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_Y_POSTMASK, "", 229, 77, 24, 12, kValue, {}},
            {K::Label, 0, "Pixel size:", 176, 94, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_PIXEL_SIZE_X, "", 229, 92, 24, 12, kValue, {}},
            {K::Label, 0, "x", 254, 94, 8, 8, fw::StyleCenter, {}},
            {K::Edit, IDC_INFO_PIXEL_SIZE_Y, "", 262, 92, 25, 12, kValue, {}},
            {K::Label, 0, "\xC2\xB5m", 289, 94, 12, 8, fw::StyleNone, {}},
            {K::Label, 0, "Pixel centers:", 176, 109, 52, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_PIXEL_DISTANCE_X, "", 229, 107, 24, 12, kValue, {}},
            {K::Label, 0, "x", 254, 109, 8, 8, fw::StyleCenter, {}},
            {K::Edit, IDC_INFO_PIXEL_DISTANCE_Y, "", 262, 107, 25, 12, kValue, {}},
            {K::Label, 0, "\xC2\xB5m", 289, 109, 12, 8, fw::StyleNone, {}},

            {K::GroupBox, 0, "", 7, 132, 296, 58, fw::StyleNone, {}},
            {K::Label, 0, "Camera firmware version:", 13, 144, 103, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_CAMERA_FIRMWARE, "", 118, 142, 38, 12, kText, {}},
            {K::Label, 0, "PCI firmware version:", 13, 159, 103, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_PCI_FIRMWARE, "", 118, 157, 38, 12, kText, {}},
            {K::Label, 0, "Driver version:", 13, 174, 103, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_DRIVER_VERSION, "", 118, 172, 38, 12, kText, {}},
            {K::Label, 0, "Camera serial #:", 163, 144, 68, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_SERIAL, "", 232, 142, 65, 12, kText, {}},
            {K::Label, 0, "ZETRA version:", 163, 159, 68, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_LIBRARY_VERSION, "", 232, 157, 40, 12, kText, {}},

            {K::DefaultButton, fw::IdOk, "&OK", 253, 196, 50, 14, fw::StyleNone, {}},
        }};
    // Returns a reference to the static, which stays valid for the rest of the program.
    return t;
}

const fw::DialogTemplate& adcOffsetTemplate()
{
    // Only the offset edit is writable and in the tab order. The speed and gain edits add
    // StyleNoTabStop to kValue, so Tab moves from the offset straight to OK and Cancel.
    static const fw::DialogTemplate t{
        "ADC Offset", "ADC Offset", 139, 95,
        {
            {K::Label, 0, "&ADC Offset:", 7, 12, 60, 8, fw::StyleNone, {}},
            {K::Edit, IDC_ADC_OFFSET, "", 68, 10, 40, 12, fw::StyleRight, {}},
            {K::Label, 0, "Camera Speed:", 7, 31, 60, 8, fw::StyleNone, {}},
            {K::Edit, IDC_ADC_SPEED, "", 68, 29, 40, 12, kValue | fw::StyleNoTabStop, {}},
            {K::Label, 0, "kHz", 111, 31, 20, 8, fw::StyleNone, {}},
            {K::Label, 0, "Gain State:", 7, 50, 60, 8, fw::StyleNone, {}},
            {K::Edit, IDC_ADC_GAIN, "", 68, 48, 40, 12, kValue | fw::StyleNoTabStop, {}},
            {K::DefaultButton, fw::IdOk, "OK", 7, 74, 50, 14, fw::StyleNone, {}},
            {K::Button, fw::IdCancel, "Cancel", 82, 74, 50, 14, fw::StyleNone, {}},
        }};
    return t;
}

const fw::DialogTemplate& selectCameraTemplate()
{
    // The list box spans the same width as the buttons below it. 7 + 111 = 118 leaves the same
    // 7-unit margin on the right of the 125-wide dialog as on the left, and this matches the right
    // edge of Cancel at 68 + 50 = 118.
    static const fw::DialogTemplate t{
        "Select Active Camera", "Select Active Camera", 125, 87,
        {
            {K::ListBox, IDC_CAMERA_LIST, "", 7, 7, 111, 52, fw::StyleNone, {}},
            {K::DefaultButton, fw::IdOk, "OK", 7, 66, 50, 14, fw::StyleNone, {}},
            {K::Button, fw::IdCancel, "Cancel", 68, 66, 50, 14, fw::StyleNone, {}},
        }};
    return t;
}

}  // namespace res
