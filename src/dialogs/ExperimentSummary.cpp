/*
 * Builds the Experiment Definition summary as one string from string-table texts: the Acquire half
 * (index 0), then the Focus half (index 1), each through appendHalf. Texts with fields serve as
 * format strings for formatInCLocale. Enumerated values are named through SummaryName, which gives
 * the out-of-range text for a value outside its table. The readout speed comes from
 * SummarySpeedKhz, which reads the camera record's pixel time for the half's port and speed index.
 */
#include "dialogs/ExperimentSummary.h"

#include "app/ExperimentRecord.h"
#include "camera/CameraState.h"
#include "framework/CLocaleText.h"
#include "framework/StringTable.h"
#include "resources/ExperimentDialogStringIds.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using fw::formatInCLocale;

const std::string& text(int id) { return fw::loadString(id); }

// Zoom in percent, truncated; values no int holds are brought to its ends.
int zoomPercent(double zoom)
{
    // NaN gives 0, and values past the int range are clamped before the cast, which would
    // otherwise be undefined. For example, zoom 1.256 gives 125.6 and so 125, and -0.5 gives -50.
    const double p = zoom * 100.0;
    if (!(p == p))
        return 0;
    if (p >= 2147483647.0)
        return 2147483647;
    if (p <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(p);
}

void appendHalf(std::string& s, const ExperimentRecord& r, const CameraState& cam, int m)
{
    using namespace res;
    // Which half: Acquire or Focus.
    s += text(m == 0 ? IDS_SUMMARY_ACQUIRE : IDS_SUMMARY_FOCUS);
    // The zoom and the display and window flags that are set.
    s += formatInCLocale(text(IDS_SUMMARY_ZOOM).c_str(), zoomPercent(r.zoom[m]));
    // Each nonzero flag adds its text, in this order; a half with none adds nothing before the
    // piece end.
    const std::pair<int32_t, int> flags[] = {
        {r.sharpen[m], IDS_SUMMARY_SHARPEN},
        {r.scaling5To95[m], IDS_SUMMARY_SCALING},
        {r.autoWhiteBalance[m], IDS_SUMMARY_AUTO_WHITE},
        {r.autoBlackBalance[m], IDS_SUMMARY_AUTO_BLACK},
        {r.saveOnClose[m], IDS_SUMMARY_SAVE_ON_CLOSE},
        {r.reuseWindow[m], IDS_SUMMARY_REUSE_WINDOW},
        {r.circularBuffer[m], IDS_SUMMARY_CIRCULAR_BUFFER},
    };
    for (const auto& [set, id] : flags)
        if (set)
            s += text(id);
    s += text(IDS_SUMMARY_PIECE_END);
    // The colour channels shown.
    if (r.redChannel[m] || r.greenChannel[m] || r.blueChannel[m]) {
        // The channel texts follow one heading in red, green, blue order; with all three off only
        // the no-channel text is added.
        s += text(IDS_SUMMARY_CHANNELS);
        if (r.redChannel[m])
            s += text(IDS_SUMMARY_RED);
        if (r.greenChannel[m])
            s += text(IDS_SUMMARY_GREEN);
        if (r.blueChannel[m])
            s += text(IDS_SUMMARY_BLUE);
    } else {
        s += text(IDS_SUMMARY_NO_CHANNELS);
    }
    s += text(IDS_SUMMARY_PIECE_END);
    // Image type, exposure mode and the exposure: automatic (target and limit) or manual (time).
    const std::string type = SummaryName(IDS_IMAGE_TYPE_FIRST, kImageTypeNames, r.imageType[m]);
    // A value outside its name table comes out as the out-of-range text rather than failing.
    const std::string mode =
        SummaryName(IDS_EXPOSURE_MODE_FIRST, kExposureModeNames, r.exposureMode[m]);
    // The intensity target is passed as int, while the limit and the exposure time go through as
    // they are held.
    if (r.autoExposure[m])
        s += formatInCLocale(text(IDS_SUMMARY_AUTO_EXPOSURE).c_str(), type.c_str(), mode.c_str(),
                     int(r.intensityTarget[m]), r.autoExposureLimit[m]);
    else
        s += formatInCLocale(text(IDS_SUMMARY_MANUAL_EXPOSURE).c_str(), type.c_str(), mode.c_str(),
                     r.exposureTime[m]);
    // Frames in a sequence.
    s += formatInCLocale(text(IDS_SUMMARY_SEQUENCE).c_str(), long(r.sequenceFrames[m]));
    // Clearing count and mode.
    s += formatInCLocale(text(IDS_SUMMARY_CLEARING).c_str(), int(r.clearCount[m]),
                 SummaryName(IDS_CLEARING_MODE_FIRST, kClearingModeNames, r.clearingMode[m]).c_str());
    // Clocking mode, ADC offset and set point.
    s += formatInCLocale(text(IDS_SUMMARY_CLOCKING).c_str(),
                 SummaryName(IDS_CLOCKING_MODE_FIRST, kClockingModeNames, r.clockingMode[m]).c_str(),
                 int(r.adcOffset[m]), r.setPoint[m]);
    // Shutter delays, open mode and whether it stays open.
    s += formatInCLocale(text(IDS_SUMMARY_SHUTTER).c_str(), int(r.shutterOpenDelay[m]),
                 int(r.shutterCloseDelay[m]),
                 SummaryName(IDS_SHUTTER_MODE_FIRST, kShutterModeNames, r.shutterOpenMode[m]).c_str(),
                 text(r.shutterFlag[m] ? IDS_SUMMARY_SHUTTER_OPEN : IDS_SUMMARY_SHUTTER_CLOSED).c_str());
    // Read-out port, speed in kHz and gain.
    s += formatInCLocale(text(IDS_SUMMARY_READOUT).c_str(), int(r.readoutPort[m] + 1u),
                 SummarySpeedKhz(cam, r.readoutPort[m], r.speedIndex[m]), int(r.gainIndex[m]));
    // Region choice, binning and fringe elimination.
    s += formatInCLocale(text(IDS_SUMMARY_BINNING).c_str(),
                 SummaryName(IDS_REGION_CHOICE_FIRST, kRegionChoiceNames, r.regionChoice[m]).c_str(),
                 int(r.serialBinning[m]), int(r.parallelBinning[m]));
    // The fringe text follows the binning piece directly, with no format fields of its own.
    s += text(r.eliminateFringe[m] ? IDS_SUMMARY_FRINGE : IDS_SUMMARY_NO_FRINGE);
    // The region: serial and parallel origin and size.
    s += formatInCLocale(text(IDS_SUMMARY_REGION).c_str(), int(r.serialOrigin[m]), int(r.serialSize[m]),
                 int(r.parallelOrigin[m]), int(r.parallelSize[m]));
    // Brightness, contrast, saturation and tint.
    const DisplaySettings& d = r.display[m];
    // Each of the first three display values is shown as 100 minus the stored one, so a stored
    // brightness of 40 shows as 60. Tint is shown as stored.
    s += formatInCLocale(text(IDS_SUMMARY_DISPLAY).c_str(), int(100u - uint32_t(d.brightness)),
                 int(100u - uint32_t(d.contrast)), int(100u - uint32_t(d.saturation)), int(d.tint));
}

}  // namespace

// A table's texts lie at consecutive ids, so value 2 loads firstId + 2. A negative value, or one
// of count or more, loads the out-of-range text.
std::string SummaryName(int firstId, int count, int value)
{
    if (value < 0 || value >= count)
        return fw::loadString(res::IDS_NAME_OUT_OF_RANGE);
    return fw::loadString(firstId + value);
}

long SummarySpeedKhz(const CameraState& camera, int port, int speedIndex)
{
    // The index checks keep both table reads in range.
    if (port < 0 || port >= kMaxPorts || speedIndex < 0 || speedIndex >= kMaxSpeeds)
        return 0;
    const uint16_t ns = camera.ports[port].speeds[speedIndex].pixelTime;
    // Zero is checked so nothing is divided by it. A pixel time of 100 gives 1000000 / 100 = 10000
    // kHz, and integer division truncates, so 3 gives 333333.
    return ns == 0 ? 0 : 1000000L / ns;
}

std::string ExperimentSummary(const ExperimentRecord& record, const CameraState& camera)
{
    std::string s;
    appendHalf(s, record, camera, 0);
    appendHalf(s, record, camera, 1);
    return s;
}
