/*
 * Builds the three starting experiments. Fluorescence is built field by field from a zeroed
 * record. Brightfield is a copy of it with white balance, 5-to-95 scaling and shorter exposures,
 * and no black balance. General is a copy of Brightfield whose Focus half bins 2 by 2. The copies
 * run in order (slot 2 from slot 1, slot 0 from slot 2), so each change carries into the records
 * made after it, and every display's white level is the caller's.
 */
#include "app/DefaultExperiments.h"

#include "framework/StringTable.h"
#include "resources/AppStringIds.h"

#include <cstring>

namespace {

// Index 0 is the Acquire half and index 1 the Focus half; both values are cast to the pair's
// element type, so int literals can fill double or uint16_t pairs alike.
template <class T, class U>
void setPair(T (&pair)[2], U acquire, U focus)
{
    pair[0] = static_cast<T>(acquire);
    pair[1] = static_cast<T>(focus);
}

// Every colour channel and the mono range span 0 to `white`. The 50s mean 50 percent shown, since
// each field holds 100 minus the percentage, and mask 7 shows red, green and blue (4 + 2 + 1).
DisplaySettings defaultDisplay(uint16_t white)
{
    DisplaySettings d{};
    for (int c = 0; c < 3; ++c) {
        d.black[c] = 0;
        d.white[c] = white;
    }
    d.brightness = 50;
    d.contrast = 50;
    d.saturation = 45;
    d.tint = 0;
    d.monoBlack = 0;
    d.monoWhite = white;
    d.channelMask = 7;
    return d;
}

ExperimentRecord fluorescence(uint16_t white)
{
    ExperimentRecord r;
    // Zeroing first leaves every field not set below at 0, such as reserved1, reserved2 and
    // shutterFlag, so they are written out as zeros.
    std::memset(&r, 0, sizeof r);
    setExperimentName(r, fw::loadString(res::IDS_EXPERIMENT_FLUORESCENCE));
    setPair(r.intensityTarget, 3000, 2000);
    setPair(r.imageType, ImageRaw, ImageRaw);
    setPair(r.exposureTime, 1.0, 0.25);
    setPair(r.autoExposureLimit, 6.0, 1.0);
    setPair(r.zoom, 0.5, 0.5);
    r.completeFromCamera = 1;
    setPair(r.autoExposure, 1, 1);
    setPair(r.sharpen, 0, 0);
    setPair(r.scaling5To95, 0, 0);
    setPair(r.autoWhiteBalance, 0, 0);
    setPair(r.autoBlackBalance, 1, 1);
    setPair(r.reuseWindow, 0, 0);
    setPair(r.saveOnClose, 1, 1);
    setPair(r.redChannel, 1, 1);
    setPair(r.greenChannel, 1, 1);
    setPair(r.blueChannel, 1, 1);
    setPair(r.fixedDisplayMin, 0, 0);
    setPair(r.fixedDisplayMax, 0, 0);
    setPair(r.colorMatrixOn, 0, 0);
    r.display[0] = defaultDisplay(white);
    r.display[1] = defaultDisplay(white);
    setPair(r.clearCount, 2, 2);
    setPair(r.clearingMode, 1, 1);
    setPair(r.clockingMode, 0, 0);
    setPair(r.adcOffset, 100, 100);
    setPair(r.setPoint, 0.0, 0.0);
    setPair(r.regionChoice, 6, 0);  // full chip, central
    setPair(r.parallelBinning, 1, 1);
    setPair(r.serialBinning, 1, 1);
    setPair(r.parallelOrigin, 0, 0);
    setPair(r.serialOrigin, 0, 0);
    setPair(r.parallelSize, 100, 100);
    setPair(r.serialSize, 100, 100);
    setPair(r.eliminateFringe, 0, 0);
    setPair(r.shutterOpenDelay, 0, 0);
    setPair(r.shutterCloseDelay, 0, 0);
    setPair(r.shutterOpenMode, 0, 1);  // Never, Pre-exposure
    setPair(r.readoutPort, 0, 0);
    setPair(r.speedIndex, 0, 0);
    setPair(r.gainIndex, 1, 1);
    setPair(r.rotation, 0, 0);
    setPair(r.mirrorX, 0, 0);
    setPair(r.mirrorY, 0, 0);
    setPair(r.sequenceFrames, 1, 1);
    // Row by row, one matrix for both halves; colorMatrixOn stays 0, so it is stored but not
    // applied.
    const double matrix[9] = {1.247, -0.055, 0.183, -0.059, 1.135, 0.002, 0.155, -0.331, 1.254};
    std::memcpy(r.colorMatrix, matrix, sizeof matrix);
    setPair(r.exposureMode, ExposureTimed, ExposureTimed);
    setPair(r.multiplicationGain, 0, 0);
    setPair(r.circularBuffer, 0, 1);
    return r;
}

}  // namespace

uint16_t defaultExperimentWhiteLevel(int32_t levelsOfCurrentPort)
{
    // A port with 4096 levels gives a white level of 4095.
    return static_cast<uint16_t>(levelsOfCurrentPort - 1);
}

void CreateDefaultExperiments(ExperimentSlots& records, int32_t& count, uint16_t whiteLevel)
{
    // The count is set to 3 even if the table held more, so any later slots drop out of the count.
    count = 3;
    records[1] = fluorescence(whiteLevel);

    // Brightfield starts as a whole copy of Fluorescence, so only the fields that differ are set.
    records[2] = records[1];
    ExperimentRecord& bright = records[2];
    setExperimentName(bright, fw::loadString(res::IDS_EXPERIMENT_BRIGHTFIELD));
    setPair(bright.autoWhiteBalance, 1, 1);
    setPair(bright.autoBlackBalance, 0, 0);
    setPair(bright.scaling5To95, 1, 1);
    setPair(bright.exposureTime, 0.1, 0.02);
    setPair(bright.autoExposureLimit, 1.0, 0.5);

    // General copies Brightfield after its changes, so it inherits Brightfield's balance, scaling
    // and exposures.
    records[0] = records[2];
    ExperimentRecord& general = records[0];
    setExperimentName(general, fw::loadString(res::IDS_EXPERIMENT_GENERAL));
    setPair(general.parallelBinning, 1, 2);
    setPair(general.serialBinning, 1, 2);
    setPair(general.imageType, ImageRaw, ImageRaw);
    setPair(general.exposureMode, ExposureTimed, ExposureTimed);
}
