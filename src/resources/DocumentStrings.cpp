#include "resources/Strings.h"
#include "resources/DocumentStringIds.h"
#include "framework/StringTable.h"

namespace res {

void registerDocumentStrings()
{
    // Exposure engine and buffers
    fw::addString(IDS_CANNOT_SETUP_EXPOSURE, "Cannot setup exposure");
    fw::addString(IDS_CANNOT_START_EXPOSURE, "Cannot start exposure");
    fw::addString(IDS_DATA_COLLECTION_ERROR, "Error during data collection");
    fw::addString(IDS_DATA_COLLECTION_TIMEOUT, "TIMEOUT: data collection took too long");
    fw::addString(IDS_PIXEL_COUNT_MISMATCH, "Image dimensions don't match pixel count");
    fw::addString(IDS_CANNOT_ALLOCATE_IMAGE, "Error: could not allocate image memory");
    fw::addString(IDS_CANNOT_FREE_IMAGE, "Error: could not free image memory");

    // Bias and dark frames
    fw::addString(IDS_CALIBRATION_MEMORY,
                  "Unable to allocate sufficient memory. \nPlease close any unnecessary "
                  "applications or images.");
    fw::addString(IDS_RESTORE_LIGHT, "Please restore light to the camera.");

    // Focus, Scan and Video loops
    fw::addString(IDS_SETPOINT_ERROR, "Error setting temperature setpoint.");
    fw::addString(IDS_GAIN_ERROR, "Error setting avalanche gain.");
    fw::addString(IDS_FOCUS_STATUS, "Focus Mode: Image #%ld");
    fw::addString(IDS_SCAN_STATUS, "Scan Mode: Image #%ld");
    fw::addString(IDS_VIDEO_STATUS, "Video Mode: Image #%ld");

    // Image types whose readers and writers are not part of this version; %1 is the type.
    fw::addString(IDS_FILE_TYPE_NOT_READABLE, "%1 files cannot be opened by this version.");
    fw::addString(IDS_FILE_TYPE_NOT_WRITABLE, "%1 files cannot be written by this version.");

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
