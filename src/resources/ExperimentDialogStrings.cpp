/*
 * Registers the texts of the Experiment Setup and Experiment Definition dialogs: two messages, the
 * pieces a settings summary is put together from, and six tables that turn a numeric field into
 * its name. The summary pieces use printf conversions, CRLF line ends and tab indents. Optional
 * pieces begin with their own line break, so they can simply follow one another. Each name table
 * takes consecutive ids from its IDS_..._FIRST value and is filled by addNames.
 */
#include "resources/ExperimentDialogStringIds.h"
#include "resources/Strings.h"
#include "framework/StringTable.h"

namespace res {
namespace {

// Gives the names the ids first, first + 1 and so on, in list order. The list length must equal
// the matching count constant in ExperimentDialogStringIds.h, and nothing here checks that.
void addNames(int first, std::initializer_list<const char*> names)
{
    int id = first;
    for (const char* n : names)
        fw::addString(id++, n);
}

}  // namespace

void registerExperimentDialogStrings()
{
    fw::addString(IDS_NO_EXPERIMENT_SELECTED, "No experiment selected.");
    fw::addString(IDS_REMOVE_EXPERIMENT, "Are you sure you want to\nremove %s?");

    fw::addString(IDS_SUMMARY_ACQUIRE, "Camera Properties - Acquire:\r\n\r\n");
    fw::addString(IDS_SUMMARY_FOCUS, "Camera Properties - Focus:\r\n\r\n");
    // %% yields one percent sign. The preference pieces after this one each start with a line
    // break and two tabs, and IDS_SUMMARY_PIECE_END closes the list.
    fw::addString(IDS_SUMMARY_ZOOM, "\tPreferences:\r\n\t\t%d%% Zoom");
    fw::addString(IDS_SUMMARY_SHARPEN, "\r\n\t\tSharpen");
    fw::addString(IDS_SUMMARY_SCALING, "\r\n\t\t5% - 95% Scaling");
    fw::addString(IDS_SUMMARY_AUTO_WHITE, "\r\n\t\tAuto White Balance");
    fw::addString(IDS_SUMMARY_AUTO_BLACK, "\r\n\t\tAuto Black Balance");
    fw::addString(IDS_SUMMARY_SAVE_ON_CLOSE, "\r\n\t\tSave On Close");
    fw::addString(IDS_SUMMARY_REUSE_WINDOW, "\r\n\t\tReuse Window");
    fw::addString(IDS_SUMMARY_CIRCULAR_BUFFER, "\r\n\t\tCircular Buffer");
    fw::addString(IDS_SUMMARY_PIECE_END, "\r\n\r\n");
    fw::addString(IDS_SUMMARY_CHANNELS, "\tRGB Channel Selection:\r\n\t\t");
    fw::addString(IDS_SUMMARY_RED, "Red  ");
    fw::addString(IDS_SUMMARY_GREEN, "Green  ");
    fw::addString(IDS_SUMMARY_BLUE, "Blue  ");
    fw::addString(IDS_SUMMARY_NO_CHANNELS, "\tNo channels selected");
    fw::addString(IDS_SUMMARY_MANUAL_EXPOSURE,
                  "\t%s\r\n\t%s\r\n\tManual Exposure\r\n\tExposure Time: \t%7.3f seconds\r\n\r\n");
    fw::addString(IDS_SUMMARY_AUTO_EXPOSURE,
                  "\t%s\r\n\t%s\r\n\tAuto Exposure\r\n\tIntensity Target: \t%d\r\n"
                  "\tUpper Limit: \t%7.3f seconds\r\n\r\n");
    fw::addString(IDS_SUMMARY_SEQUENCE, "\tSequence Frame Count: %ld\r\n");
    fw::addString(IDS_SUMMARY_CLEARING, "\tClear count: %d\r\n\tClearing mode: %s\r\n\r\n");
    // The literal is split after the \xb0 escape because a hex escape takes every hex digit that
    // follows it, and C is a hex digit. Joined into one literal, the escape would swallow the C.
    fw::addString(IDS_SUMMARY_CLOCKING,
                  "\tClocking mode: %s\r\n\tADC offset: %d\r\n"
                  "\tTemperature set point: %6.2f \xc2\xb0" "C\r\n\r\n");
    fw::addString(IDS_SUMMARY_SHUTTER,
                  "\tOpen shutter delay: %d mS\r\n\tClose shutter delay: %d mS\r\n"
                  "\tOpen shutter mode: %s\r\n\tShutter state: %s\r\n\r\n");
    fw::addString(IDS_SUMMARY_SHUTTER_OPEN, "open");
    fw::addString(IDS_SUMMARY_SHUTTER_CLOSED, "closed");
    fw::addString(IDS_SUMMARY_READOUT, "\tReadout Port: %d\r\n\tSpeed: %ld kHz\r\n\tGain: %d\r\n\r\n");
    fw::addString(IDS_SUMMARY_BINNING, "\t%s\r\n\tSerial binning: %d\r\n\tParallel binning: %d\r\n");
    fw::addString(IDS_SUMMARY_FRINGE, "\tEliminate fringe\r\n\r\n");
    fw::addString(IDS_SUMMARY_NO_FRINGE, "\r\n");
    fw::addString(IDS_SUMMARY_REGION,
                  "\t\tOrigin\tSize\r\n\tSerial:\t %d\t %d\r\n\tParallel:\t %d\t %d\r\n\r\n");
    fw::addString(IDS_SUMMARY_DISPLAY,
                  "\tDisplay:\r\nBrightness, Contrast, Saturation, Tint:\r\n"
                  "\t%3d%%,\t%3d%%,\t%3d%%,\t%3d%%\r\n\r\n");

    addNames(IDS_IMAGE_TYPE_FIRST,
             {"Normal Image", "Raw (uncorrected) Image", "Dark Image", "Bias Image"});
    addNames(IDS_EXPOSURE_MODE_FIRST, {"Timed Mode", "Strobed Mode", "Bulb Mode",
                                       "Trigger First Mode", "Flash Mode", "Variable Timed Mode"});
    addNames(IDS_CLEARING_MODE_FIRST,
             {"Never", "Pre-exposure", "Pre-sequence", "Post-sequence", "Pre & Post-Sequence",
              "Pre-exposure & Post-sequence"});
    // The clocking table runs from 7260 to 7267 and the shutter table starts at 7270, so each
    // table has only a few free ids after it. A ninth clocking name at 7268 still fits, but an
    // eleventh would land on the first shutter name.
    addNames(IDS_CLOCKING_MODE_FIRST,
             {"Normal", "Frame Transfer", "MPP", "Frame Transfer MPP", "Alternate Normal",
              "Alternate Frame Transfer", "Alternate MPP", "Alternate Frame Transfer MPP"});
    addNames(IDS_SHUTTER_MODE_FIRST,
             {"Never", "Pre-exposure", "Pre-sequence", "Pre-trigger", "No change"});
    addNames(IDS_REGION_CHOICE_FIRST,
             {"Central region", "Top-left quadrant", "Top-right quadrant", "Bottom-left quadrant",
              "Bottom-right quadrant", "Region of interest", "Full CCD"});
    // Its id 7290 lies past the last region name at 7282, so it cannot clash with any table entry.
    fw::addString(IDS_NAME_OUT_OF_RANGE, "?");
}

}  // namespace res
