#pragma once
// String-table ids of the experiment dialogs: Experiment Definition and Experiment Setup
// (7200-7299).

namespace res {

enum ExperimentDialogStringId : int {
    // Experiment Setup
    IDS_NO_EXPERIMENT_SELECTED = 7200,
    IDS_REMOVE_EXPERIMENT = 7201,          // %s: the experiment's name

    // The summary of one half, piece by piece
    IDS_SUMMARY_ACQUIRE = 7210,
    IDS_SUMMARY_FOCUS = 7211,
    IDS_SUMMARY_ZOOM = 7212,               // %d: zoom in percent
    IDS_SUMMARY_SHARPEN = 7213,
    IDS_SUMMARY_SCALING = 7214,
    IDS_SUMMARY_AUTO_WHITE = 7215,
    IDS_SUMMARY_AUTO_BLACK = 7216,
    IDS_SUMMARY_SAVE_ON_CLOSE = 7217,
    IDS_SUMMARY_REUSE_WINDOW = 7218,
    IDS_SUMMARY_CIRCULAR_BUFFER = 7219,
    IDS_SUMMARY_PIECE_END = 7220,
    IDS_SUMMARY_CHANNELS = 7221,
    IDS_SUMMARY_RED = 7222,
    IDS_SUMMARY_GREEN = 7223,
    IDS_SUMMARY_BLUE = 7224,
    IDS_SUMMARY_NO_CHANNELS = 7225,
    IDS_SUMMARY_MANUAL_EXPOSURE = 7226,    // %s %s %7.3f
    IDS_SUMMARY_AUTO_EXPOSURE = 7227,      // %s %s %d %7.3f
    IDS_SUMMARY_SEQUENCE = 7228,           // %ld
    IDS_SUMMARY_CLEARING = 7229,           // %d %s
    IDS_SUMMARY_CLOCKING = 7230,           // %s %d %6.2f
    IDS_SUMMARY_SHUTTER = 7231,            // %d %d %s %s
    IDS_SUMMARY_SHUTTER_OPEN = 7232,
    IDS_SUMMARY_SHUTTER_CLOSED = 7233,
    IDS_SUMMARY_READOUT = 7234,            // %d %ld %d
    IDS_SUMMARY_BINNING = 7235,            // %s %d %d
    IDS_SUMMARY_FRINGE = 7236,
    IDS_SUMMARY_NO_FRINGE = 7237,
    IDS_SUMMARY_REGION = 7238,             // %d %d %d %d
    IDS_SUMMARY_DISPLAY = 7239,            // %3d%% x 4

    // Name tables, indexed by the field's value
    IDS_IMAGE_TYPE_FIRST = 7240,           // 4 names
    IDS_EXPOSURE_MODE_FIRST = 7245,        // 6 names
    IDS_CLEARING_MODE_FIRST = 7252,        // 6 names
    IDS_CLOCKING_MODE_FIRST = 7260,        // 8 names
    IDS_SHUTTER_MODE_FIRST = 7270,         // 5 names
    IDS_REGION_CHOICE_FIRST = 7276,        // 7 names
    IDS_NAME_OUT_OF_RANGE = 7290,          // "?"
};

inline constexpr int kImageTypeNames = 4;
inline constexpr int kExposureModeNames = 6;
inline constexpr int kClearingModeNames = 6;
inline constexpr int kClockingModeNames = 8;
inline constexpr int kShutterModeNames = 5;
inline constexpr int kRegionChoiceNames = 7;

}  // namespace res
