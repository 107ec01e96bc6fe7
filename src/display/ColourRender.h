#pragma once
// The colour render: contrast about the channel means, brightness, saturation and tint, the
// channel tables, the optional colour matrix and the orientation, into the display bitmap.
#include "display/ColourPixel.h"
#include "app/DisplaySettings.h"

namespace colour {

struct ConstColourLuts {
    const uint8_t* pRedLut = nullptr;
    const uint8_t* pGreenLut = nullptr;
    const uint8_t* pBlueLut = nullptr;
};

struct ColourRenderInputs {
    DisplaySettings settings{};         // CVantorView::m_settings
    ColourMeans means;                  // CVantorView::m_nMeanRed, m_nMeanGreen, m_nMeanBlue
    ConstColourLuts luts;               // CVantorView::m_pRedLut, m_pGreenLut, m_pBlueLut
    const double* colorMatrix = nullptr;// CVantorView::m_colorMatrix, 9 values row by row
    bool colourMatrixOn = false;        // colour matrix on flag of half h
    int32_t nFileType = 0;              // CVantorDoc::m_nFileType
};

// The per-image factors of the render.
struct ColourRenderFactors {
    double brightnessOffset;  // u
    double contrast;          // K
    double saturation;        // S
    double cosTint, sinTint;  // of the tint angle
};
ColourRenderFactors colourRenderFactors(const DisplaySettings& settings, int32_t nFileType);

// Renders the colour buffer pRgb (camera order) into pDisplayBits (nWidth x nHeight,
// 0x00RRGGBB) through the orientation map of geometry.nOrientation.
void renderColour(const ColourGeometry& geometry, const ColourRenderInputs& inputs,
                  const Rgb48Pixel* pRgb, uint32_t* pDisplayBits);

}  // namespace colour
