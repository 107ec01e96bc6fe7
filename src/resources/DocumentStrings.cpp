#include "resources/Strings.h"
#include "resources/DocumentStringIds.h"
#include "framework/StringTable.h"

namespace res {

void registerDocumentStrings()
{
    // Raw image files; %1 is the file's path.
    fw::addString(IDS_RAW_CANNOT_OPEN, "Cannot open the file %1.");
    fw::addString(IDS_RAW_NOT_RAW_IMAGE, "%1 is not a raw image file.");
    fw::addString(IDS_RAW_BAD_SIZE,
                  "%1 gives an image size of %2 x %3 pixels, which cannot be read.");
    fw::addString(IDS_RAW_TRUNCATED,
                  "%1 is shorter than the image it describes. The file may be damaged.");
    fw::addString(IDS_RAW_READ_FAILED, "Error reading the file %1.");
    fw::addString(IDS_RAW_REGION_MISMATCH,
                  "The region stored in %1 does not match its image size.");
    fw::addString(IDS_RAW_CANNOT_CREATE, "Cannot create the file %1.");
    fw::addString(IDS_RAW_WRITE_FAILED, "Error writing the file %1. The image has not been saved.");
    fw::addString(IDS_RAW_INVALID_IMAGE,
                  "The image cannot be written to %1: its size of %2 x %3 pixels is not valid.");
}

}  // namespace res
