#pragma once
// String-table ids of the application core (2000-2999).

namespace res {

enum AppStringId : int {
    IDS_EXPERIMENT_GENERAL = 2000,
    IDS_EXPERIMENT_FLUORESCENCE = 2001,
    IDS_EXPERIMENT_BRIGHTFIELD = 2002,
    IDS_PROFILE_SECTION = 2010,            // section of the profile settings
    IDS_UNINIT_EXPOSURE_FAILED = 2020,
    IDS_UNINIT_LIBRARY_FAILED = 2021,
    IDS_EXPERIMENT_WRITE_FAILED = 2030,    // %s: the experiment file's path

    // Run texts of the levels pane
    IDS_ACQUIRING_IMAGE = 2100,
    IDS_FOCUS_MODE_IMAGE = 2101,           // %ld: the frame number
    IDS_SCAN_MODE_IMAGE = 2102,
    IDS_VIDEO_MODE_IMAGE = 2103,
    IDS_CHECKING_CAMERA = 2104,
    IDS_CALIBRATING_CAMERA = 2105,

    // Acquire, Focus and Scan
    IDS_SATURATION_WARNING = 2110,
    IDS_DARK_IMAGE_PROMPT = 2111,
    IDS_DARK_IMAGE_TITLE = 2112,           // %6.3f: the dark exposure in seconds
    IDS_BIAS_IMAGE_TITLE = 2113,
    IDS_EXPOSURE_ABORTED = 2114,
    IDS_FOCUS_TITLE = 2115,

    // Bias and dark frames, Calibrate
    IDS_CALIBRATION_FILE_NOT_FOUND = 2120,
    IDS_NOT_ENOUGH_MEMORY = 2121,
    IDS_CALIBRATE_PROMPT = 2122,
    IDS_CALIBRATION_FAILED = 2123,
    IDS_NO_USABLE_BIAS = 2124,

    // File Open and the recent images
    IDS_INVALID_FILE = 2130,
    IDS_OPEN_FILTER = 2131,
    IDS_OPEN_DEFAULT_EXTENSION = 2132,
    IDS_PROFILE_TOO_LARGE = 2133,          // the profile file was passed over
};

}  // namespace res
