#include "app/ExperimentRanges.h"

#include "camera/CameraState.h"

#include <algorithm>
#include <cmath>

namespace {

// The flags of a record, each 0 or 1 in every record the program writes.
bool flagsAreFlags(const ExperimentRecord& r)
{
    const int32_t(*const pairs[])[2] = {
        &r.autoExposure,     &r.sharpen,         &r.scaling5To95,    &r.autoWhiteBalance,
        &r.autoBlackBalance, &r.reuseWindow,     &r.saveOnClose,     &r.redChannel,
        &r.greenChannel,     &r.blueChannel,     &r.fixedDisplayMin, &r.fixedDisplayMax,
        &r.colorMatrixOn,    &r.eliminateFringe, &r.mirrorX,         &r.mirrorY,
        &r.circularBuffer,
    };
    auto isFlag = [](int32_t v) { return v == 0 || v == 1; };
    if (!isFlag(r.completeFromCamera))
        return false;
    for (const auto* pair : pairs)
        if (!isFlag((*pair)[0]) || !isFlag((*pair)[1]))
            return false;
    return true;
}

void clampPair(int32_t (&pair)[2], int32_t lo, int32_t hi)
{
    for (int32_t& v : pair)
        v = std::clamp(v, lo, hi);
}

// An index outside lo..hi takes the fallback.
void indexPair(int32_t (&pair)[2], int32_t lo, int32_t hi, int32_t fallback)
{
    for (int32_t& v : pair)
        if (v < lo || v > hi)
            v = fallback;
}

// A number outside lo..hi is brought to its nearer end; a non-number takes `otherwise`.
double inRange(double v, double lo, double hi, double otherwise)
{
    if (std::isnan(v))
        return otherwise;
    return std::clamp(v, lo, hi);
}

void realPair(double (&pair)[2], double lo, double hi, double otherwise)
{
    for (double& v : pair)
        v = inRange(v, lo, hi, otherwise);
}

void bringDisplayIntoRange(DisplaySettings& d)
{
    d.brightness = std::clamp(d.brightness, 0, 100);
    d.contrast = std::clamp(d.contrast, 0, 100);
    d.saturation = std::clamp(d.saturation, 0, 100);
    d.tint = std::clamp(d.tint, -180, 180);
    if (d.channelMask < 0 || d.channelMask > 7)
        d.channelMask = 7;
}

}  // namespace

bool bringRecordIntoRange(ExperimentRecord& r)
{
    if (!flagsAreFlags(r))
        return false;
    r.name[sizeof r.name - 1] = '\0';

    clampPair(r.intensityTarget, 0, 65535);
    // An image type outside its list is an uncorrected image, as Acquire takes it.
    if (r.imageType[0] < ImageNormal || r.imageType[0] > ImageBias)
        r.imageType[0] = ImageRaw;
    if (r.imageType[1] != ImageNormal && r.imageType[1] != ImageRaw)
        r.imageType[1] = ImageRaw;
    realPair(r.exposureTime, 0.0, 100000.0, 0.0);
    realPair(r.autoExposureLimit, 0.0, 100000.0, 0.0);
    realPair(r.zoom, 0.25, 2.0, 0.5);
    for (DisplaySettings& d : r.display)
        bringDisplayIntoRange(d);

    // Camera settings: the record's limits here; the open camera's lists when shown.
    clampPair(r.clearCount, 0, 65535);
    indexPair(r.clearingMode, 0, 5, 1);
    indexPair(r.clockingMode, 0, 7, 1);
    // Sent as 16 bits: a count 0 to 65535, or the camera's own 16-bit value read back.
    clampPair(r.adcOffset, -32768, 65535);
    // Degrees: what the camera's hundredths of a degree can hold.
    realPair(r.setPoint, -327.68, 327.67, 0.0);

    indexPair(r.regionChoice, 0, 6, 6);
    clampPair(r.parallelBinning, 1, 65535);
    clampPair(r.serialBinning, 1, 65535);
    clampPair(r.parallelOrigin, 0, 65535);
    clampPair(r.serialOrigin, 0, 65535);
    clampPair(r.parallelSize, 1, 65535);
    clampPair(r.serialSize, 1, 65535);

    clampPair(r.shutterOpenDelay, 0, 65535);
    clampPair(r.shutterCloseDelay, 0, 65535);
    indexPair(r.shutterOpenMode, 0, 4, 1);
    indexPair(r.readoutPort, 0, kMaxPorts - 1, 0);
    indexPair(r.speedIndex, 0, kMaxSpeeds - 1, 0);
    indexPair(r.gainIndex, 1, 16, 1);

    indexPair(r.rotation, 0, 3, 0);
    clampPair(r.sequenceFrames, 1, 65535);
    // A matrix entry that is no number is the unit matrix's.
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(r.colorMatrix[i]))
            r.colorMatrix[i] = i % 4 == 0 ? 1.0 : 0.0;
    indexPair(r.exposureMode, 0, 5, 0);
    return true;
}
