#pragma once
// String-table ids of the image dialogs: Color Balance, Color Matrix, Display Scaling and
// RGB Merge (7100-7199).

namespace res {

enum ImageDialogStringId : int {
    IDS_SELECT_ROI = 7110,              // Scale to Region of Interest without ROI mode
    IDS_MERGE_NONE_SELECTED = 7120,
    IDS_MERGE_DIFFERENT_SIZES = 7121,
    IDS_MERGE_NO_IMAGE = 7122,          // item 0 of each plane list
};

}  // namespace res
