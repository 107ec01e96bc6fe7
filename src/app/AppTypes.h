#pragma once
// Small enumerations shared by the whole program.
#include "camera/ExposureMode.h"

#include <cstdint>

// What the program is doing; the new document performs the work of the mode set.
enum OperatingMode : uint8_t {
    ModeIdle = 0,
    ModeAcquire = 1,
    ModeScan = 2,
    ModeFocus = 3,
    ModeBias = 4,
    ModeDark = 5,
    ModeCameraCheck = 6,
    ModeVideo = 8,
    ModeNewImage = 9,
};

// Which half of an experiment is meant: the Acquire half, the Focus half, or none.
enum SettingsHalf : int32_t {
    SettingsAcquire = 0,
    SettingsFocus = 1,
    SettingsNone = 2,
};

// Index of the pair element a half selects: Focus is the second element, anything else the first.
inline int halfIndex(SettingsHalf h) { return h == SettingsFocus ? 1 : 0; }

// Per half: how an acquired image is treated.
enum ImageType : int32_t {
    ImageNormal = 0,  // bias- and dark-corrected
    ImageRaw = 1,
    ImageDark = 2,
    ImageBias = 3,
};

enum ImageFileType : int32_t {
    FileTypeAny = 0,  // saved as .img
    FileTypeTiff8 = 1,
    FileTypeTiff16 = 2,
    FileTypeTiff24 = 3,
    FileTypeTiff48 = 4,
    FileTypeJpeg = 5,
    FileTypeBmp = 6,
    FileTypeImg = 7,
};

// The Open and Save As filter shown first for a file type, from 1 (0: none chosen).
inline int filterIndexForType(ImageFileType type)
{
    switch (type) {
    case FileTypeTiff8:
    case FileTypeTiff16:
    case FileTypeTiff24:
    case FileTypeTiff48:
        return 1;
    case FileTypeJpeg:
        return 2;
    case FileTypeBmp:
        return 3;
    case FileTypeImg:
        return 4;
    default:
        return 0;
    }
}
