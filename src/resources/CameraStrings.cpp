/*
 * Adds the camera-access text IDS_ZETRA_ERROR_CODE to the string table.
 */
#include "resources/Strings.h"
#include "framework/StringTable.h"
#include "resources/CameraStringIds.h"

namespace res {

void registerCameraStrings()
{
    fw::addString(IDS_ZETRA_ERROR_CODE, "ZETRA error code");
}

}  // namespace res
