/*
 * Registers the four texts of the Display Scaling and RGB Merge dialogs: one ROI warning, two
 * merge warnings and a list label.
 */
#include "resources/ImageDialogStringIds.h"
#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {

void registerImageDialogStrings()
{
    fw::addString(IDS_SELECT_ROI, "You must select an ROI.");
    fw::addString(IDS_MERGE_NONE_SELECTED, "Warning: no images selected for merge.");
    fw::addString(IDS_MERGE_DIFFERENT_SIZES, "Color planes are of different sizes, can not merge.");
    fw::addString(IDS_MERGE_NO_IMAGE, "No Image");
}

}  // namespace res
