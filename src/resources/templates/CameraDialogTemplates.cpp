#include "resources/templates/CameraDialogTemplates.h"

#include "framework/Dialog.h"

namespace res {
namespace {

using K = fw::ControlKind;
constexpr unsigned kValue = fw::StyleReadOnly | fw::StyleRight;
constexpr unsigned kText = fw::StyleReadOnly;

}  // namespace

const fw::DialogTemplate& ccdInfoTemplate()
{
    static const fw::DialogTemplate t{
        "CCD Information", "CCD Information", 310, 217,
        {
            {K::GroupBox, 0, "Features", 7, 4, 150, 124, fw::StyleNone, {}},
            {K::Label, 0, "CCD:", 14, 19, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_CHIP, "", 80, 17, 70, 12, kText, {}},
            {K::Label, 0, "Cooling mode:", 14, 34, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_COOLING, "", 80, 32, 70, 12, kText, {}},
            {K::Label, 0, "Range:", 14, 49, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_RANGE_LEFT, "", 80, 47, 28, 12, kValue, {}},
            {K::Edit, IDC_INFO_RANGE_RIGHT, "", 111, 47, 28, 12, kValue, {}},
            {K::Label, 0, "\xC2\xB0" "C", 142, 49, 10, 8, fw::StyleNone, {}},
            {K::Label, 0, "Full well capacity:", 14, 64, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_FULL_WELL, "", 80, 62, 59, 12, kValue, {}},
            {K::Label, 0, "e", 142, 64, 10, 8, fw::StyleNone, {}},
            {K::Label, 0, "Summing well:", 14, 79, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_SUMMING_WELL, "", 80, 77, 70, 12, kText, {}},
            {K::Label, 0, "MPP capability:", 14, 94, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_MPP, "", 80, 92, 70, 12, kText, {}},
            {K::Label, 0, "Frame transfer:", 14, 109, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_FRAME_TRANSFER, "", 80, 107, 70, 12, kText, {}},

            {K::GroupBox, 0, "Chip Geometry", 163, 4, 140, 124, fw::StyleNone, {}},
            {K::Label, 0, "CCD size:", 170, 19, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_CCD_WIDTH, "", 222, 17, 30, 12, kValue, {}},
            {K::Label, 0, "x", 255, 19, 8, 8, fw::StyleCenter, {}},
            {K::Edit, IDC_INFO_CCD_HEIGHT, "", 264, 17, 30, 12, kValue, {}},
            {K::Label, 0, "X prescan:", 170, 34, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_X_PRESCAN, "", 222, 32, 30, 12, kValue, {}},
            {K::Label, 0, "X postscan:", 170, 49, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_X_POSTSCAN, "", 222, 47, 30, 12, kValue, {}},
            {K::Label, 0, "Y premask:", 170, 64, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_Y_PREMASK, "", 222, 62, 30, 12, kValue, {}},
            {K::Label, 0, "Y postmask:", 170, 79, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_Y_POSTMASK, "", 222, 77, 30, 12, kValue, {}},
            {K::Label, 0, "Pixel size:", 170, 94, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_PIXEL_SIZE_X, "", 222, 92, 30, 12, kValue, {}},
            {K::Label, 0, "x", 255, 94, 8, 8, fw::StyleCenter, {}},
            {K::Edit, IDC_INFO_PIXEL_SIZE_Y, "", 264, 92, 30, 12, kValue, {}},
            {K::Label, 0, "\xC2\xB5m", 296, 94, 8, 8, fw::StyleNone, {}},
            {K::Label, 0, "Pixel centers:", 170, 109, 50, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_PIXEL_DISTANCE_X, "", 222, 107, 30, 12, kValue, {}},
            {K::Label, 0, "x", 255, 109, 8, 8, fw::StyleCenter, {}},
            {K::Edit, IDC_INFO_PIXEL_DISTANCE_Y, "", 264, 107, 30, 12, kValue, {}},
            {K::Label, 0, "\xC2\xB5m", 296, 109, 8, 8, fw::StyleNone, {}},

            {K::GroupBox, 0, "", 7, 132, 296, 58, fw::StyleNone, {}},
            {K::Label, 0, "Camera firmware version:", 14, 144, 84, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_CAMERA_FIRMWARE, "", 100, 142, 45, 12, kText, {}},
            {K::Label, 0, "PCI firmware version:", 14, 159, 84, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_PCI_FIRMWARE, "", 100, 157, 45, 12, kText, {}},
            {K::Label, 0, "Driver version:", 14, 174, 84, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_DRIVER_VERSION, "", 100, 172, 45, 12, kText, {}},
            {K::Label, 0, "Camera serial #:", 163, 144, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_SERIAL, "", 228, 142, 68, 12, kText, {}},
            {K::Label, 0, "ZETRA version:", 163, 159, 64, 8, fw::StyleNone, {}},
            {K::Edit, IDC_INFO_LIBRARY_VERSION, "", 228, 157, 45, 12, kText, {}},

            {K::DefaultButton, fw::IdOk, "&OK", 253, 196, 50, 14, fw::StyleNone, {}},
        }};
    return t;
}

const fw::DialogTemplate& adcOffsetTemplate()
{
    static const fw::DialogTemplate t{
        "ADC Offset", "ADC Offset", 139, 95,
        {
            {K::Label, 0, "&ADC Offset:", 7, 12, 56, 8, fw::StyleNone, {}},
            {K::Edit, IDC_ADC_OFFSET, "", 64, 10, 45, 12, fw::StyleRight, {}},
            {K::Label, 0, "Camera Speed:", 7, 31, 56, 8, fw::StyleNone, {}},
            {K::Edit, IDC_ADC_SPEED, "", 64, 29, 45, 12, kValue | fw::StyleNoTabStop, {}},
            {K::Label, 0, "kHz", 112, 31, 20, 8, fw::StyleNone, {}},
            {K::Label, 0, "Gain State:", 7, 50, 56, 8, fw::StyleNone, {}},
            {K::Edit, IDC_ADC_GAIN, "", 64, 48, 45, 12, kValue | fw::StyleNoTabStop, {}},
            {K::DefaultButton, fw::IdOk, "OK", 7, 74, 50, 14, fw::StyleNone, {}},
            {K::Button, fw::IdCancel, "Cancel", 82, 74, 50, 14, fw::StyleNone, {}},
        }};
    return t;
}

const fw::DialogTemplate& selectCameraTemplate()
{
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
