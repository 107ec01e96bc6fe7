// The mono stages of the view: grey table, mono lookup table, mono render, and the bias and dark
// correction of the current frame. The arithmetic lives in the kernels; these take their inputs
// from the view, its document, the experiment and the application.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "display/GrayTable.h"
#include "display/MonoLut.h"
#include "display/MonoRender.h"
#include "display/Orientation.h"
#include "document/VantorDoc.h"
#include "framework/MessageBox.h"
#include "framework/WaitCursor.h"
#include "resources/DisplayStringIds.h"

#include <QImage>
#include <QPaintDevice>

#include <algorithm>

namespace {

// Bit depth of the first speed of the camera's current readout port.
int32_t firstSpeedBitDepth(const CameraState& camera)
{
    const int port = camera.currentPort < kMaxPorts ? camera.currentPort : 0;
    return camera.ports[port].speeds[0].bitDepth;
}

}  // namespace

void CVantorView::BuildGrayTable(const QPaintDevice* dc)
{
    m_pGrayTable.resize(mono::kGrayTableSize, 0);
    if (m_nBitsPixel != 8) {
        m_nGrayCount = uint16_t(mono::buildDirectGrayTable(m_pGrayTable.data()));
    } else {
        // A palette screen: draw the 256 palette indices as a 256 x 1 bitmap in the screen's
        // arrangement and keep the ones that come back grey.
        QImage indices(mono::kGrayTableSize, 1, QImage::Format_Indexed8);
        QList<QRgb> palette;
        for (int i = 0; i < mono::kGrayTableSize; ++i)
            palette.append(qRgb(i, i, i));
        indices.setColorTable(palette);
        for (int i = 0; i < mono::kGrayTableSize; ++i)
            indices.setPixel(i, 0, uint(i));
        const QImage::Format screenFormat =
            dc && dc->depth() == 8 ? QImage::Format_Indexed8 : QImage::Format_RGB32;
        const QImage shown = indices.convertToFormat(screenFormat).convertToFormat(QImage::Format_RGB32);
        uint32_t readBack[mono::kGrayTableSize];
        for (int i = 0; i < mono::kGrayTableSize; ++i)
            readBack[i] = shown.pixel(i, 0) & 0x00FFFFFFu;
        m_nGrayCount = uint16_t(mono::buildPaletteGrayTable(readBack, m_pGrayTable.data()));
    }
    m_bGrayTableReady = 1;
}

void CVantorView::BuildMonoLut()
{
    if (!m_pDoc || m_pMonoLut.empty() || m_pGrayTable.empty())
        return;
    const int levels = int(std::min<size_t>(m_pMonoLut.size(), size_t(std::max(0, m_pDoc->m_nHistogramSize))));
    mono::buildMonoLut(m_pMonoLut.data(), levels, m_settings.monoBlack, m_settings.monoWhite,
                       m_pGrayTable.data(), std::min<int>(m_nGrayCount, int(m_pGrayTable.size())));
}

void CVantorView::RenderMono()
{
    if (!HasRenderableFrame() || m_pMonoLut.empty() || !m_pApp)
        return;
    const int levels = int(std::min<size_t>(m_pMonoLut.size(), size_t(std::max(0, m_pDoc->m_nHistogramSize))));
    const mono::MonoTone tone{m_pDoc->m_nMean, m_settings.brightness, m_settings.contrast,
                              firstSpeedBitDepth(m_pApp->m_camera)};
    mono::renderMono(m_pDoc->m_pFrame, m_pDisplayBits.data(), m_nWidth, m_nHeight, m_nOrientation,
                     m_pMonoLut.data(), levels, tone);
}

void CVantorView::ApplyCalibration()
{
    if (!HasRenderableFrame() || !m_pApp)
        return;
    CVantorDoc& doc = *m_pDoc;
    AppState& app = *m_pApp;
    const int32_t frame = doc.m_nCurrentFrame;
    if (frame < 0 || size_t(frame) >= doc.m_pCorrected.size())
        return;
    // Once per frame.
    if (doc.m_pCorrected[size_t(frame)])
        return;
    // Without both calibration frames there is nothing to subtract.
    if (app.m_pBias.empty() || app.m_pDark.empty()) {
        fw::messageBox(res::IdsCalibrationFileNotFound);
        return;
    }
    fw::WaitCursor wait;

    // The dark frame is scaled by the exposure the frame was taken with: its own half's.
    const double exposure = half(app.m_activeExperiment.exposureTime, doc.m_nHalf);
    const double k = app.m_dDarkExposure > 0.0 ? exposure / app.m_dDarkExposure : 0.0;

    // The frame's own region, the one it was acquired with (none for images that did
    // not come from the camera). The kernel corrects only when both calibration frames cover
    // that region at equal binning and the frame has the size the region describes.
    const int64_t D = std::max<int64_t>(doc.CameraRowLength(), 1);
    const int64_t rows = doc.CameraRows();
    const StoredRegion region = toStoredRegion(doc.m_acquiredRegion);

    // A frame the calibration frames do not cover stays as it is and is not tried again.
    app.SubtractCalibrationFrames(doc.m_pFrame, D, rows, region, k, std::max(1, doc.m_nHistogramSize));
    doc.m_pCorrected[size_t(frame)] = 1;
}
