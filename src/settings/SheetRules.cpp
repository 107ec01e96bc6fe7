/*
 * Helpers, free of widgets, that the sheet's pages use for stepping, clamping and formatting
 * values; they share no state.
 */
#include "settings/SheetRules.h"

#include "camera/CameraState.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sheet {

double exposureStep(double t)
{
    // Each boundary belongs to the coarser step: t = 0.0002 gives 0.00001, and t = 0.3 gives 0.01.
    if (t < 0.0002)
        return 0.000001;
    if (t < 0.0005)
        return 0.00001;
    if (t < 0.001)
        return 0.0001;
    if (t < 0.2)
        return 0.001;
    if (t < 0.5)
        return 0.01;
    if (t < 5)
        return 0.1;
    if (t < 120)
        return 1;
    return 10;
}

double stepExposureTime(double t, int delta)
{
    const double step = exposureStep(t);
    // The step comes from the time before the step, so going down from 0.2 uses 0.01 and gives
    // 0.19.
    double next = delta < 0 ? t - step : t + step;
    if (next < 0)
        next = 0;
    // Keep the decimal value the steps stand for (0.2 - 0.01 is 0.19, not 0.19000000000000003).
    return std::round(next * 1e9) / 1e9;
}

int zoomIndexFromFactor(double zoom)
{
    // NaN and infinity map to index 3, which is 100 %.
    if (!std::isfinite(zoom))
        return 3;   // 100 %
    // A zoom of 1.0 gives floor(4) - 1 = 3, 0.3 gives 0, and 3.0 gives 11, which is clamped to 7.
    const double idx = std::floor(4.0 * zoom) - 1.0;
    return static_cast<int>(std::clamp(idx, 0.0, double(ZoomItems - 1)));
}

double zoomFactorFromIndex(int index)
{
    return (std::clamp(index, 0, ZoomItems - 1) + 1) * 0.25;
}

bool evenCircularBufferSize(bool circularBuffer, int& sizeX, int& sizeY)
{
    // If either size is already even, the pixel count is even and nothing changes.
    if (!circularBuffer || sizeX % 2 == 0 || sizeY % 2 == 0)
        return false;
    // For example, 5 by 3 becomes 4 by 3, 1 by 3 becomes 1 by 2, and 1 by 1 becomes 2 by 1.
    if (sizeX > 1)
        --sizeX;
    else if (sizeY > 1)
        --sizeY;
    else
        ++sizeX;
    return true;
}

int positionInList(int index, int count, int fallback)
{
    if (count <= 0)
        return -1;
    if (index >= 0 && index < count)
        return index;
    // For example, index 9 with count 5 and fallback 2 gives 2.
    return fallback >= 0 && fallback < count ? fallback : 0;
}

uint16_t clampMultGain(unsigned gain, bool available, unsigned min, unsigned max)
{
    // When min > max there is no usable range, and only the 16-bit cap applies.
    if (available && min <= max)
        gain = std::clamp(gain, min, max);
    return static_cast<uint16_t>(std::min(gain, 65535u));
}

double clampSetpoint(double degrees, double min, double max)
{
    if (!std::isfinite(degrees) || !(min <= max))
        return std::isfinite(degrees) ? degrees : min <= max ? min : 0.0;
    return std::clamp(degrees, min, max);
}

std::string speedRateText(uint16_t pixelTimeNs)
{
    if (pixelTimeNs == 0)
        return std::string();
    // A pixel time of 1000 ns gives "1000", and 3 ns gives "333333".
    return std::to_string(1000000u / pixelTimeNs);
}

unsigned shownBitDepth(uint8_t bitDepth) { return bitDepth ? bitDepth : 12u; }

std::vector<int> acceptedGains(const SpeedEntry& speed, int maxGain)
{
    std::vector<int> gains;
    const int top = std::min(maxGain, kMaxGainIndex);
    // Index 0 is never checked, and a gain counts only when its entry is exactly 1.
    for (int g = 1; g <= top; ++g)
        if (speed.gainValid[g] == 1)
            gains.push_back(g);
    return gains;
}

std::string validGainsText(const std::vector<int>& gains)
{
    std::string text;
    for (int g : gains) {
        if (!text.empty())
            text += ',';
        text += std::to_string(g);
    }
    return text;
}

double limitSetpoint(double degrees, double min, double max)
{
    // Unlike clampSetpoint, a range with min > max always yields max.
    if (degrees < min)
        degrees = min;
    if (degrees > max)
        degrees = max;
    return degrees;
}

namespace {
// "%5.2f" in the C locale.
std::string fixed2Width5(double v)
{
    char buf[64];
    // to_chars does not use the locale, so the decimal point is always a period; a failed
    // conversion leaves an empty text, which becomes five spaces.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    std::string s = ec == std::errc() ? std::string(buf, end) : std::string();
    // The text is padded on the left to width 5: 1.5 gives " 1.50".
    if (s.size() < 5)
        s.insert(0, 5 - s.size(), ' ');
    return s;
}
}  // namespace

std::string setpointRangeText(double min, double max)
{
    return fixed2Width5(min) + "..." + fixed2Width5(max);
}

// Negative values and NaN give 0, since the comparison is false for NaN.
double timeInPageRange(double seconds) { return seconds >= 0 ? std::min(seconds, 100000.0) : 0.0; }

}  // namespace sheet
