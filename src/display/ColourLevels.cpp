/*
 * Derives black and white display levels for each channel from three colour histograms, and turns
 * levels into 8-bit lookup tables. autoScaleColour scans each histogram from both ends against a
 * clip count. It sets white by automatic balance, fixed settings or ratios to the dominant
 * channel, then sets black and widens narrow ranges. applyLevels copies the result into a settings
 * block, from which buildColourLuts builds one table per channel.
 */
#include "display/ColourLevels.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <cmath>

namespace colour {

namespace {

enum { Red = 0, Green = 1, Blue = 2 };

// A white level derived with a ratio: truncated, 0 for negative or undefined results, and
// L - 1 for results of L or more.
int64_t derivedLevel(double v, int64_t levels)
{
    // The negated test also sends NaN to 0.
    if (!(v >= 0.0))
        return 0;
    if (v >= double(levels))
        return levels - 1;
    return int64_t(v);
}

// level / ratio without dividing by zero: a zero ratio gives an unlimited result.
double dividedBy(double level, double ratio)
{
    // A level of 1000 over a zero ratio gives HUGE_VAL, which derivedLevel limits to L - 1.
    if (ratio == 0.0)
        return level > 0.0 ? HUGE_VAL : 0.0;
    return level / ratio;
}

}  // namespace

AutoColourLevels autoScaleColour(const ColourGeometry& g, const ConstColourHistograms& hists,
                                 const ColourHalfSettings& half, const DisplaySettings& halfDisplay,
                                 const ColourAppState& app)
{
    AutoColourLevels out;
    if (g.nHistogramSize <= 0)
        return out;
    const int64_t L = g.nHistogramSize;
    const int64_t n = g.pixelCount();
    const int32_t* hist[3] = {hists.pHistRed, hists.pHistGreen, hists.pHistBlue};

    // Clip count.
    const int64_t clip = half.scaling5To95 ? (3 * n) / 100 : int64_t(app.nBadPixelCount);
    // The clip is 3% of the pixels with 5-to-95 scaling (n = 10000 gives 300); otherwise it is the
    // bad-pixel count.
    const int64_t bad = app.nBadPixelCount;

    // Peak, high and low levels.
    int64_t peak = 0;
    int64_t high[3] = {0, 0, 0}, low[3] = {0, 0, 0};
    for (int c = 0; c < 3; ++c) {
        int64_t sum = 0;
        // The scan goes downward and skips level 0. high is the first level where the running
        // count reaches the clip, or 0 if it never does. peak is the highest level in any channel
        // where the count reaches the bad-pixel count.
        for (int64_t level = L - 1; level >= 1; --level) {
            const int32_t count = hist[c][level];
            if (count == 0)
                continue;
            sum += count;
            if (sum >= bad && peak < level)
                peak = level;
            if (sum >= clip) {
                high[c] = level;
                break;
            }
        }
        sum = 0;
        // low is the first level from 0 where the running count reaches the clip, or 0 if it never
        // does.
        for (int64_t level = 0; level <= L - 2; ++level) {
            sum += hist[c][level];
            if (sum >= clip) {
                low[c] = level;
                break;
            }
        }
    }

    // Dominant channel: the highest high level, red before green before blue.
    int dominant = Red;
    // Ties keep the earlier channel, since only a strictly higher level replaces it.
    if (high[Green] > high[dominant])
        dominant = Green;
    if (high[Blue] > high[dominant])
        dominant = Blue;

    // White levels.
    int64_t white[3];
    const bool ratioPath = !half.autoWhiteBalance && !half.fixedDisplayMaximum;
    if (half.autoWhiteBalance) {
        for (int c = 0; c < 3; ++c)
            white[c] = high[c];
    } else {
        if (half.fixedDisplayMaximum) {
            for (int c = 0; c < 3; ++c)
                white[c] = halfDisplay.white[c];
        } else {
            // The other whites follow the dominant one through the ratios: red dominant at 2000
            // with a blue-red ratio of 0.5 gives blue 1000.
            const double d = double(high[dominant]);
            white[dominant] = high[dominant];
            switch (dominant) {
            case Red:
                white[Blue] = derivedLevel(d * app.dBlueRedRatio, L);
                white[Green] = derivedLevel(dividedBy(d, app.dRedGreenRatio), L);
                break;
            case Green:
                white[Red] = derivedLevel(d * app.dRedGreenRatio, L);
                white[Blue] = derivedLevel(d * app.dBlueGreenRatio, L);
                break;
            default:
                white[Red] = derivedLevel(dividedBy(d, app.dBlueRedRatio), L);
                white[Green] = derivedLevel(dividedBy(d, app.dBlueGreenRatio), L);
                break;
            }
        }
        for (int c = 0; c < 3; ++c)
            if (white[c] >= L)
                white[c] = L - 1;
    }

    // Black levels.
    int64_t black[3] = {0, 0, 0};
    // With neither automatic balance nor a fixed minimum, black stays 0.
    for (int c = 0; c < 3; ++c) {
        if (half.autoBlackBalance)
            black[c] = low[c];
        else if (half.fixedDisplayMinimum)
            black[c] = halfDisplay.black[c];
    }

    // A black level not below its white level, and (ratio path) a white level below 255,
    // open a range of 255 levels above black; white stays below L.
    for (int c = 0; c < 3; ++c)
        if (black[c] >= white[c])
            white[c] = black[c] + 255;
    // For example, black 50 and white 200 on the ratio path give white 305.
    if (ratioPath)
        for (int c = 0; c < 3; ++c)
            if (white[c] < 255)
                white[c] = black[c] + 255;
    // With L = 256, black 100 and white 80 become white 355, then 255.
    for (int c = 0; c < 3; ++c)
        if (white[c] >= L)
            white[c] = L - 1;

    // The levels, the peak, and during an acquisition the histogram file and the saturation
    // flag (more than 10000 pixels at the top level).
    for (int c = 0; c < 3; ++c) {
        out.wChannelHigh[c] = uint16_t(white[c]);
        out.wChannelLow[c] = uint16_t(black[c]);
    }
    out.nPeak = int32_t(peak);
    // The histogram write and the saturation update are requested only in acquire mode, but
    // bSaturated is computed either way.
    const bool acquiring = app.nMode == kModeAcquire;
    out.writeHistogram = acquiring;
    out.setSaturated = acquiring;
    out.bSaturated = 0;
    for (int c = 0; c < 3; ++c)
        if (hist[c][L - 1] > 10000)
            out.bSaturated = 1;
    return out;
}

void applyLevels(const AutoColourLevels& levels, DisplaySettings& settings)
{
    for (int c = 0; c < 3; ++c) {
        settings.black[c] = levels.wChannelLow[c];
        settings.white[c] = levels.wChannelHigh[c];
    }
}

void buildColourLut(uint16_t black, uint16_t white, bool channelOn, int32_t levels, uint8_t* lut)
{
    if (levels <= 0)
        return;
    const int64_t L = levels;
    // A channel that is off maps every level to 0.
    if (!channelOn) {
        std::fill_n(lut, L, uint8_t(0));
        return;
    }
    // Black 0 and white 1024 give a step of 4: levels 0 to 3 map to 0, 4 to 7 to 1, and each
    // shared edge takes the later index.
    double step = (double(white) - double(black)) / 256.0;
    if (step < 1.0)
        step = 1.0;
    const int64_t lo = black, hi = white;
    std::fill_n(lut, std::min(lo, L), uint8_t(0));
    int last = 255;
    double pos = double(lo);
    for (int i = 0; i < 256; ++i) {
        const int64_t from = int64_t(pos);
        const int64_t to = std::min({int64_t(pos + step), hi, L - 1});
        for (int64_t e = from; e <= to; ++e) {
            lut[e] = uint8_t(i);
            last = i;
        }
        // A range narrower than 256 levels reaches white early, so white maps to white - black.
        if (pos > double(hi))
            break;
        pos = pos + step;
    }
    // Levels from white up to L - 1 repeat the last index written, or 255 when the ramp wrote
    // none.
    for (int64_t e = hi; e < L; ++e)
        lut[e] = uint8_t(last);
}

void buildColourLuts(const DisplaySettings& s, const ColourHalfSettings& half,
                     int32_t nHistogramSize, const ColourLuts& luts)
{
    cpu::clearUpperVectorState();
    buildColourLut(s.black[0], s.white[0], half.redChannel, nHistogramSize, luts.pRedLut);
    buildColourLut(s.black[1], s.white[1], half.greenChannel, nHistogramSize, luts.pGreenLut);
    buildColourLut(s.black[2], s.white[2], half.blueChannel, nHistogramSize, luts.pBlueLut);
}

}  // namespace colour
