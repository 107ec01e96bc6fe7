#pragma once
// Automatic colour levels with white and black balance, and the per-channel lookup tables.
#include "display/ColourPixel.h"
#include "app/DisplaySettings.h"

namespace colour {

// The view's histograms, read only.
struct ConstColourHistograms {
    const int32_t* pHistRed = nullptr;
    const int32_t* pHistGreen = nullptr;
    const int32_t* pHistBlue = nullptr;
};

// What one automatic scaling found. Channels are red, green, blue.
struct AutoColourLevels {
    uint16_t wChannelLow[3] = {0, 0, 0};   // black levels: CVantorDoc::m_wChannelLow and the view's
    uint16_t wChannelHigh[3] = {0, 0, 0};  // white levels: CVantorDoc::m_wChannelHigh and the view's
    int32_t nPeak = 0;                     // CVantorDoc::m_nPeak
    bool writeHistogram = false;           // ModeAcquire: write the histogram file now
    bool setSaturated = false;             // ModeAcquire: CVantorDoc::m_bSaturated := bSaturated
    int32_t bSaturated = 0;                // a channel holds more than 10000 pixels at L - 1
};

// The levels of one automatic scaling from the view's histograms. halfDisplay is the
// DisplaySettings of the experiment's half h (its levels serve the fixed paths).
// Ratios that are zero, negative or not a number never divide: such a derived level falls to 0
// (or to L - 1 for a zero divisor), and the black-plus-255 rule then applies as usual.
AutoColourLevels autoScaleColour(const ColourGeometry& geometry,
                                 const ConstColourHistograms& histograms,
                                 const ColourHalfSettings& half,
                                 const DisplaySettings& halfDisplay, const ColourAppState& app);

// Puts the levels into a settings block: black from wChannelLow, white from wChannelHigh.
void applyLevels(const AutoColourLevels& levels, DisplaySettings& settings);

// One channel's table of L entries from its black and white level.
void buildColourLut(uint16_t black, uint16_t white, bool channelOn, int32_t levels, uint8_t* pLut);

// The three tables from the view's settings (CVantorView::m_settings) and the channel flags.
void buildColourLuts(const DisplaySettings& settings, const ColourHalfSettings& half,
                     int32_t nHistogramSize, const ColourLuts& luts);

}  // namespace colour
