/*
 * Fills the string table with the application core's texts under the ids of AppStringIds.h:
 * experiment names, the profile section, shut-down failures, run texts, warnings, calibration
 * prompts and the File Open filter. Texts that hold printf specifiers are formats that callers
 * fill in. For example, InitInstance passes IDS_PROFILE_TOO_LARGE to snprintf with the profile
 * path for %s.
 */
#include "resources/Strings.h"
#include "resources/AppStringIds.h"
#include "framework/StringTable.h"

namespace res {

void registerAppStrings()
{
    fw::addString(IDS_EXPERIMENT_GENERAL, "General");
    fw::addString(IDS_EXPERIMENT_FLUORESCENCE, "Fluorescence");
    fw::addString(IDS_EXPERIMENT_BRIGHTFIELD, "Brightfield");
    fw::addString(IDS_PROFILE_SECTION, "QV IMAGE PARAMETERS");
    // %s receives the profile file's path.
    fw::addString(IDS_PROFILE_TOO_LARGE,
                  "The settings file %s is larger than 64 MB and was not read.\n\nThe program "
                  "starts with its default settings and writes them there at exit.");
    fw::addString(IDS_UNINIT_EXPOSURE_FAILED, "Cannot uninitialize ZETRA exposure functions");
    fw::addString(IDS_UNINIT_LIBRARY_FAILED, "Cannot uninitialize ZETRA library");
    fw::addString(IDS_EXPERIMENT_WRITE_FAILED,
                  "Cannot write the experiment file %s.\n\nThe experiments are kept only until "
                  "the program ends.");

    fw::addString(IDS_ACQUIRING_IMAGE, "Acquiring Image...");
    // %ld needs a long argument, the frame number; the Scan and Video texts take the same
    // argument.
    fw::addString(IDS_FOCUS_MODE_IMAGE, "Focus Mode: Image #%ld");
    fw::addString(IDS_SCAN_MODE_IMAGE, "Scan Mode: Image #%ld");
    fw::addString(IDS_VIDEO_MODE_IMAGE, "Video Mode: Image #%ld");
    fw::addString(IDS_CHECKING_CAMERA, "Checking Camera...");
    fw::addString(IDS_CALIBRATING_CAMERA, "Calibrating Camera...");

    fw::addString(IDS_SATURATION_WARNING,
                  "Warning!  One or more colors are in saturation.\nFor best results, decrease "
                  "exposure time.");
    // This text breaks its lines with \r\n, while the other texts use \n.
    fw::addString(IDS_DARK_IMAGE_PROMPT,
                  "Acquiring Dark Image.\r\nPlease block all light to the camera.\r\nPress the OK "
                  "button when ready.");
    // %6.3f gives a field six characters wide with three decimals: 2.5 becomes " 2.500 second Dark
    // Image".
    fw::addString(IDS_DARK_IMAGE_TITLE, "%6.3f second Dark Image");
    fw::addString(IDS_BIAS_IMAGE_TITLE, "Bias Image");
    fw::addString(IDS_EXPOSURE_ABORTED, "Exposure aborted by user.");
    fw::addString(IDS_FOCUS_TITLE, "Focus");

    fw::addString(IDS_CALIBRATION_FILE_NOT_FOUND, "Calibration file not found for this camera.");
    fw::addString(IDS_NOT_ENOUGH_MEMORY,
                  "Unable to allocate sufficient memory. \nPlease close any unnecessary "
                  "applications or images.");
    fw::addString(IDS_CALIBRATE_PROMPT,
                  "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK "
                  "button when ready.");
    fw::addString(IDS_CALIBRATION_FAILED,
                  "Camera calibration failed. \nPlease check the camera connections and try "
                  "calibrating again.");
    fw::addString(IDS_NO_USABLE_BIAS,
                  "No usable bias frame could be taken for the stored dark frame.\nPlease check "
                  "the camera connections and try again.");

    fw::addString(IDS_INVALID_FILE, "**Error invalid file");
    // Description and pattern pairs separated by bars; the list ends with a double bar.
    fw::addString(IDS_OPEN_FILTER,
                  "TIFF Files (*.tif)|*.tif|JPEG files (*.jpg)|*.jpg|Bitmap files "
                  "(*.bmp)|*.bmp|Raw Image Files (*.img)|*.img|All Files (*.*)|*.*||");
    // The default extension includes its leading dot.
    fw::addString(IDS_OPEN_DEFAULT_EXTENSION, ".tif");
}

}  // namespace res
