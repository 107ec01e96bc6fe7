#pragma once
// String-table ids of the camera settings (6000-6999, and the fixed ones).

namespace res {

enum SettingsStringId : int {
    IDS_PROPERTY_SHEET = 144,         // the sheet's own caption (never shown)
    IDS_IMAGE_TYPE_NORMAL = 6000,
    IDS_IMAGE_TYPE_RAW = 6001,
    IDS_IMAGE_TYPE_DARK = 6002,
    IDS_IMAGE_TYPE_BIAS = 6003,
    IDS_SHEET_APPLY = 6010,
    IDS_SHEET_CLOSE = 6011,
    IDS_SHUTTER_STATE_ERROR = 6040,
    IDS_COLOR_PICK_BLACK = 6070,     // Color Control page prompts while a pick is pending
    IDS_COLOR_PICK_WHITE = 6071,
};

}  // namespace res
