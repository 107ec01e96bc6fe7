#pragma once
// String-table ids of the main window (5000-5999, and the fixed pane and caption ids).

namespace res {

enum MainStringId : int {
    IDS_PANE_PIXEL_START = 103,           // PanePixel until its update handler runs
    IDS_PANE_LEVELS_START = 104,          // PaneLevels until its update handler runs
    IDS_ACQUIRING_IMAGE = 108,            // progress window caption

    // Camera bring-up and selection
    IDS_INIT_LIBRARY_FAILED = 5000,
    IDS_INIT_EXPOSURE_FAILED = 5001,
    IDS_CANNOT_OPEN_CAMERA = 5002,
    IDS_CAMERA_OPENED = 5003,             // %s: the camera's name
    IDS_SHEET_CAPTION_FOCUS = 5004,
    IDS_SHEET_CAPTION_ACQUIRE = 5005,

    // Programming the camera from an experiment half
    IDS_ERR_SPEED = 5010,
    IDS_ERR_GAIN = 5011,
    IDS_ERR_ADC_OFFSET = 5012,
    IDS_ERR_CLOSE_DELAY = 5013,
    IDS_ERR_OPEN_DELAY = 5014,
    IDS_ERR_OPEN_MODE = 5015,
    IDS_ERR_CLEAR_COUNT = 5016,
    IDS_ERR_CLEARING_MODE = 5017,
    IDS_ERR_CLOCKING_MODE = 5018,
    IDS_ERR_SETPOINT = 5019,
    IDS_ERR_MULT_GAIN = 5020,

    // Status panes
    IDS_PANE_PIXEL_COLOUR = 5030,         // x, y, red, green, blue
    IDS_PANE_PIXEL_MONO = 5031,           // x, y, intensity
    IDS_PANE_LEVELS = 5032,               // low, peak, zoom percent

    // Operating-mode window
    IDS_OPMODE_STOP = 5040,
    IDS_OPMODE_FOCUS = 5041,
    IDS_OPMODE_SCAN = 5042,
    IDS_OPMODE_VIDEO = 5043,
    IDS_OPMODE_ACQUIRE = 5044,

    // Sequence Control window
    IDS_SEQUENCE_TITLE = 5050,
    IDS_SEQUENCE_FRAME_LABEL = 5051,
    IDS_SEQUENCE_RANGE = 5052,            // %d: the last frame number
    IDS_SEQUENCE_FRAME_TITLE = 5053,      // %s base title, %d frame

    // About box and help
    IDS_ABOUT_TITLE = 5060,
    IDS_ABOUT_PRODUCT = 5061,             // %s: the version
    IDS_ABOUT_NOTICE = 5062,
    IDS_NO_HELP_FILE = 5063,
};

// The program's version as the About box shows it.
inline constexpr const char* kProgramVersion = "0.52";

}  // namespace res
