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
    fw::addString(IDS_UNINIT_EXPOSURE_FAILED, "Cannot uninitialize ZETRA exposure functions");
    fw::addString(IDS_UNINIT_LIBRARY_FAILED, "Cannot uninitialize ZETRA library");
    fw::addString(IDS_EXPERIMENT_WRITE_FAILED,
                  "Cannot write the experiment file %s.\n\nThe experiments are kept only until "
                  "the program ends.");
}

}  // namespace res
