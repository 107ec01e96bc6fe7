/*
 * Adds the camera-settings texts to the framework string table, one fw::addString call per id from
 * SettingsStringIds.h; registerStrings calls this among the other subsystems.
 */
#include "resources/SettingsStringIds.h"
#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {

void registerSettingsStrings()
{
    fw::addString(IDS_PROPERTY_SHEET, "Property Sheet");
    fw::addString(IDS_IMAGE_TYPE_NORMAL, "Normal");
    fw::addString(IDS_IMAGE_TYPE_RAW, "Raw (uncorrected)");
    fw::addString(IDS_IMAGE_TYPE_DARK, "Dark");
    fw::addString(IDS_IMAGE_TYPE_BIAS, "Bias");
    // The ampersand follows the Qt convention of marking the next letter as the button's keyboard
    // mnemonic.
    fw::addString(IDS_SHEET_APPLY, "&Apply");
    fw::addString(IDS_SHEET_CLOSE, "&Close");
    fw::addString(IDS_SHUTTER_STATE_ERROR, "Error unable to set shutter state.");
    fw::addString(IDS_COLOR_PICK_BLACK, "Click on an area of the image to use as black.");
    fw::addString(IDS_COLOR_PICK_WHITE, "Click on an area of the image to use as white.");
}

}  // namespace res
