/*
 * Registers the main window's texts: the starting status pane contents, camera start-up and
 * programming errors, pane formats, operating-mode captions, sequence-control texts and the About
 * box. Each is a literal bound to an id of MainStringIds.h, and the formats use printf
 * conversions.
 */
#include "resources/Strings.h"
#include "resources/MainStringIds.h"
#include "framework/StringTable.h"

namespace res {

void registerMainStrings()
{
    // The starting pane texts have no conversions, so their spaces and zeros are shown exactly as
    // they stand.
    fw::addString(IDS_PANE_PIXEL_START,
                  "X:     ,   Y:     ,  Red:     ,  Green:     ,  Blue:     ");
    fw::addString(IDS_PANE_LEVELS_START, "Max Intensity: 00000   Magnification: 000%");
    fw::addString(IDS_ACQUIRING_IMAGE, "Acquiring Image");

    // The doubled \n leaves a blank line between the two sentences of the message.
    fw::addString(IDS_INIT_LIBRARY_FAILED,
                  "Cannot initialize ZETRA library\n\nMake sure ZETRA32.DLL is installed in the "
                  "appropriate path");
    fw::addString(IDS_INIT_EXPOSURE_FAILED, "Cannot initialize ZETRA exposure functions");
    fw::addString(IDS_CANNOT_OPEN_CAMERA, "Cannot open camera");
    fw::addString(IDS_CAMERA_OPENED, "%s camera opened.");
    fw::addString(IDS_SHEET_CAPTION_FOCUS, "Camera Focus Properties");
    fw::addString(IDS_SHEET_CAPTION_ACQUIRE, "Camera Acquire Properties");

    fw::addString(IDS_ERR_SPEED, "Error setting camera speed. Try a different setting.");
    fw::addString(IDS_ERR_GAIN, "Error setting camera gain. Try a different setting.");
    fw::addString(IDS_ERR_ADC_OFFSET, "Error setting ADC offset.");
    fw::addString(IDS_ERR_CLOSE_DELAY, "Error setting shutter close delay.");
    fw::addString(IDS_ERR_OPEN_DELAY, "Error setting shutter open delay.");
    fw::addString(IDS_ERR_OPEN_MODE, "Error setting shutter open mode.");
    fw::addString(IDS_ERR_CLEAR_COUNT, "Error setting clear count.");
    fw::addString(IDS_ERR_CLEARING_MODE, "Error setting clearing mode.");
    fw::addString(IDS_ERR_CLOCKING_MODE, "Error setting clocking mode.");
    fw::addString(IDS_ERR_SETPOINT, "Error setting temperature setpoint.");
    fw::addString(IDS_ERR_MULT_GAIN, "Error setting avalanche gain.");

    fw::addString(IDS_PANE_PIXEL_COLOUR, "X: %d,  Y: %d,  RGB: (%d,  %d,  %d)");
    fw::addString(IDS_PANE_PIXEL_MONO, "X: %d,  Y: %d,  Intensity: %d");
    // %% prints one percent sign after the zoom value, so 150 gives "Zoom: 150%".
    fw::addString(IDS_PANE_LEVELS, "Min: %d  Max: %d   Zoom: %d%%");

    fw::addString(IDS_OPMODE_STOP, "Stop");
    // The & marks the mnemonic letter; Stop has none.
    fw::addString(IDS_OPMODE_FOCUS, "&Focus");
    fw::addString(IDS_OPMODE_SCAN, "&Scan");
    fw::addString(IDS_OPMODE_VIDEO, "&Video");
    fw::addString(IDS_OPMODE_ACQUIRE, "&Acquire");

    fw::addString(IDS_SEQUENCE_TITLE, "Sequence Control");
    fw::addString(IDS_SEQUENCE_FRAME_LABEL, "Frame #:");
    // With 9 as the argument the text reads "range 0 to 9", both ends included.
    fw::addString(IDS_SEQUENCE_RANGE, "Error - Frame # must be in the range 0 to %d.");
    // %s comes before %d, so the arguments go title first and frame number second: "Image" and 3
    // give "Image Frame 3".
    fw::addString(IDS_SEQUENCE_FRAME_TITLE, "%s Frame %d");

    fw::addString(IDS_ABOUT_TITLE, "About QV Image");
    fw::addString(IDS_ABOUT_PRODUCT, "QV Image Version %s");
    fw::addString(IDS_ABOUT_NOTICE, "Scientific camera imaging");
    fw::addString(IDS_NO_HELP_FILE, "No help file is installed for QV Image.");
}

}  // namespace res
