#pragma once
// One pixel of a document's colour buffer, and the stage inputs shared by the colour kernels.
#include "camera/Pixels.h"

#include <cstdint>

namespace colour {

// Size and layout of the image, as the view and its document hold them.
struct ColourGeometry {
    int32_t nWidth = 0;          // CVantorView::m_nWidth
    int32_t nHeight = 0;         // CVantorView::m_nHeight
    int32_t nOrientation = 0;    // CVantorView::m_nOrientation (odd: camera rows are nHeight long)
    int32_t nHistogramSize = 0;  // CVantorDoc::m_nHistogramSize, the level count L

    bool empty() const { return nWidth <= 0 || nHeight <= 0 || nHistogramSize <= 0; }
    int64_t pixelCount() const { return empty() ? 0 : int64_t(nWidth) * nHeight; }
    // Camera row length D and row count.
    int64_t rowLength() const { return (nOrientation & 1) ? nHeight : nWidth; }
    int64_t rowCount() const { return (nOrientation & 1) ? nWidth : nHeight; }
};

// The view's colour histograms: CVantorView::m_pHistRed, m_pHistGreen, m_pHistBlue, each with
// nHistogramSize counts.
struct ColourHistograms {
    int32_t* pHistRed = nullptr;
    int32_t* pHistGreen = nullptr;
    int32_t* pHistBlue = nullptr;
};

// The view's channel means: CVantorView::m_nMeanRed, m_nMeanGreen, m_nMeanBlue.
struct ColourMeans {
    int32_t nMeanRed = 0;
    int32_t nMeanGreen = 0;
    int32_t nMeanBlue = 0;
};

// The view's colour tables: CVantorView::m_pRedLut, m_pGreenLut, m_pBlueLut, one byte per level.
struct ColourLuts {
    uint8_t* pRedLut = nullptr;
    uint8_t* pGreenLut = nullptr;
    uint8_t* pBlueLut = nullptr;
};

// What the colour stages read of the active experiment for the document's half h.
struct ColourHalfSettings {
    bool redChannel = true;           // red channel flag
    bool greenChannel = true;         // green channel flag
    bool blueChannel = true;          // blue channel flag
    bool scaling5To95 = false;        // 5-95 % scaling flag
    bool autoWhiteBalance = false;    // automatic white balance flag
    bool autoBlackBalance = false;    // automatic black balance flag
    bool fixedDisplayMinimum = false; // fixed display minimum flag
    bool fixedDisplayMaximum = false; // fixed display maximum flag
    bool sharpen = false;             // sharpen flag
    bool colourMatrixOn = false;      // colour matrix on flag
};

// What the colour stages read of the application object.
struct ColourAppState {
    int32_t nBadPixelCount = 100;   // CVantorApp::m_nBadPixelCount
    double dRedGreenRatio = 0.83;   // CVantorApp::m_dRedGreenRatio (red / green)
    double dBlueRedRatio = 0.0;     // CVantorApp::m_dBlueRedRatio (blue / red)
    double dBlueGreenRatio = 0.0;   // CVantorApp::m_dBlueGreenRatio (blue / green)
    int32_t nMode = 0;              // CVantorApp::m_nMode, an OperatingMode
};

constexpr int32_t kModeAcquire = 1;  // OperatingMode ModeAcquire

// ImageFileType values that hold 8 bits per channel.
constexpr int32_t kFileTypeTiff24 = 3;
constexpr int32_t kFileTypeJpeg = 5;
constexpr int32_t kFileTypeBmp = 6;

}  // namespace colour
