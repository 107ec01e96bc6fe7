/*
 * Declares the ids by which the camera dialogs are looked up and filled: one IDD value per dialog
 * and one IDC value for each control that carries an id. It also declares the accessors that
 * return each dialog's shared template.
 */
#pragma once
// The camera dialogs: CCD Information (143), ADC Offset (155) and Select Active Camera (142),
// their control ids and their templates.
#include "framework/DialogTemplate.h"

namespace res {

// The chip fields use values 1047-1064 and the version and serial fields use 1155-1163. The values
// do not follow screen order.
enum CcdInfoControl : int {
    IDD_CCD_INFO = 143,
    IDC_INFO_CCD_WIDTH = 1047,
    IDC_INFO_CCD_HEIGHT = 1048,
    IDC_INFO_X_PRESCAN = 1049,
    IDC_INFO_X_POSTSCAN = 1050,
    IDC_INFO_Y_PREMASK = 1051,
    IDC_INFO_Y_POSTMASK = 1052,
    IDC_INFO_PIXEL_SIZE_X = 1053,
    IDC_INFO_PIXEL_SIZE_Y = 1054,
    IDC_INFO_PIXEL_DISTANCE_X = 1055,
    IDC_INFO_PIXEL_DISTANCE_Y = 1056,
    IDC_INFO_COOLING = 1057,
    IDC_INFO_RANGE_LEFT = 1058,
    IDC_INFO_RANGE_RIGHT = 1059,
    IDC_INFO_FULL_WELL = 1060,
    IDC_INFO_SUMMING_WELL = 1061,
    IDC_INFO_MPP = 1062,
    IDC_INFO_FRAME_TRANSFER = 1063,
    IDC_INFO_CHIP = 1064,
    IDC_INFO_CAMERA_FIRMWARE = 1155,
    IDC_INFO_LIBRARY_VERSION = 1156,
    IDC_INFO_SERIAL = 1157,
    IDC_INFO_DRIVER_VERSION = 1158,
    IDC_INFO_PCI_FIRMWARE = 1163,
};

enum AdcOffsetControl : int {
    IDD_ADC_OFFSET = 155,
    IDC_ADC_OFFSET = 1094,
    IDC_ADC_SPEED = 1159,
    IDC_ADC_GAIN = 1160,
};

enum SelectCameraControl : int {
    IDD_SELECT_CAMERA = 142,
    // This shares the value 1064 with IDC_INFO_CHIP; the two controls belong to different
    // templates.
    IDC_CAMERA_LIST = 1064,
};

const fw::DialogTemplate& ccdInfoTemplate();
const fw::DialogTemplate& adcOffsetTemplate();
const fw::DialogTemplate& selectCameraTemplate();

}  // namespace res
