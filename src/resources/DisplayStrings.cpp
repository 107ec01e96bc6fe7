/*
 * Adds the image display's one text, IdsCalibrationFileNotFound, to the string table.
 */
#include "framework/StringTable.h"
#include "resources/DisplayStringIds.h"
#include "resources/Strings.h"

namespace res {

void registerDisplayStrings()
{
    fw::addString(IdsCalibrationFileNotFound, "Calibration file not found for this camera.");
}

}  // namespace res
