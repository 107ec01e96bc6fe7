#pragma once
// Colour-mosaic interpolation of a camera frame into the colour buffer, and the histograms and
// means of a colour buffer read from a file.
#include "camera/CameraRegion.h"
#include "display/ColourPixel.h"

namespace colour {

// Chip colour at chip column x and chip row y: red when both are even, blue when both are odd.
enum class MosaicColour : uint8_t { Red, Green, Blue };
inline MosaicColour mosaicColourAt(int64_t chipX, int64_t chipY)
{
    const bool xOdd = (chipX & 1) != 0, yOdd = (chipY & 1) != 0;
    if (!xOdd && !yOdd)
        return MosaicColour::Red;
    if (xOdd && yOdd)
        return MosaicColour::Blue;
    return MosaicColour::Green;
}

// Bilinear interpolation of pFrame (camera order, geometry.pixelCount() samples) into pRgb.
// The frame lies on the chip at the origin of cameraRegion. Neighbours beyond an edge are taken
// from the mirrored row or column (the second, or the last but one); an image one pixel wide or
// high takes the pixel itself. Values of L or more are stored as L - 1 and not counted.
// Fills the three histograms (L entries each, cleared first) and returns the channel means.
ColourMeans demosaicFrame(const ColourGeometry& geometry, const CameraRegion& cameraRegion,
                          const uint16_t* pFrame, Rgb48Pixel* pRgb,
                          const ColourHistograms& histograms);

// Histograms (values below L) and means of a colour buffer that was read from a file.
ColourMeans computeColourHistograms(const ColourGeometry& geometry, const Rgb48Pixel* pRgb,
                                    const ColourHistograms& histograms);

}  // namespace colour
