// The display update: the one entry point that turns a document's pixels into the display
// bitmap of the active image window's view. The document that asks decides the stages; every
// stage works on the view's own document.
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/MdiFrame.h"

#include <algorithm>

namespace {

uint16_t level16(int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); }

}  // namespace

void CVantorDoc::UpdateDisplay()
{
    CVantorApp* appPtr = m_pApp ? m_pApp : dynamic_cast<CVantorApp*>(fw::app());
    // A stopped run shows nothing more.
    if (!appPtr || appPtr->m_bStopRequest) {
        m_nState = DocIdle;
        return;
    }
    CVantorApp& app = *appPtr;
    // The active image window's view.
    fw::MdiFrame* main = app.mainWindow();
    CVantorView* v = main ? dynamic_cast<CVantorView*>(main->activeView()) : nullptr;
    if (!v || !v->m_pDoc) {
        m_nState = DocIdle;
        return;
    }
    ExperimentRecord& exp = app.m_activeExperiment;
    const SettingsHalf h = m_nHalf;
    const bool sharpen = half(exp.sharpen, h) != 0;

    auto buildGrayTableIfNeeded = [&] {
        if (!v->m_bGrayTableReady)
            v->BuildGrayTable(app.mainWindow());
    };

    if (m_nState == DocAcquired && !m_bColor) {
        // Camera data, mono.
        buildGrayTableIfNeeded();
        if (app.m_bApplyCorrection)
            v->ApplyCalibration();
        ComputeHistogram();
        if (half(exp.fixedDisplayMax, h)) {
            v->m_settings.monoWhite = half(exp.display, h).monoWhite;
        } else {
            v->m_settings.monoWhite = level16(m_nHighLevel);
            half(exp.display, h).monoWhite = v->m_settings.monoWhite;
        }
        if (half(exp.fixedDisplayMin, h)) {
            v->m_settings.monoBlack = half(exp.display, h).monoBlack;
        } else {
            v->m_settings.monoBlack = level16(m_nLowLevel);
            half(exp.display, h).monoBlack = v->m_settings.monoBlack;
        }
        v->BuildMonoLut();
        v->RenderMono();
        m_nState = DocIdle;
        v->viewport()->update();
        return;
    }
    if (m_nState == DocAcquired) {
        // Camera data, colour mosaic: corrected before interpolation.
        m_nState = DocIdle;
        if (app.m_bApplyCorrection)
            v->ApplyCalibration();
        v->Demosaic();
        v->AutoScaleColor();
        v->m_autoSettings = v->m_settings;
        v->BuildColorLuts();
        v->RenderColor();
        if (sharpen)
            v->SharpenImage();
    } else if (m_nState == DocLoaded) {
        // Read from a file or merged.
        v->m_bColor = m_bColor;
        switch (m_nFileType) {
        case FileTypeTiff8:
        case FileTypeTiff16:
            ComputeHistogram();
            v->m_settings.monoWhite = half(exp.fixedDisplayMax, h) ? half(exp.display, h).monoWhite
                                                                   : level16(m_nHighLevel);
            v->m_settings.monoBlack = half(exp.fixedDisplayMin, h) ? half(exp.display, h).monoBlack
                                                                   : level16(m_nLowLevel);
            buildGrayTableIfNeeded();
            v->BuildMonoLut();
            v->RenderMono();
            m_nState = DocIdle;
            v->viewport()->update();
            return;
        case FileTypeTiff24:
        case FileTypeTiff48:
        case FileTypeJpeg:
        case FileTypeBmp:
            v->ComputeColorHistograms();
            v->AutoScaleColor();
            v->m_autoSettings = v->m_settings;
            v->BuildColorLuts();
            v->RenderColor();
            if (sharpen && m_nFileType != FileTypeTiff24)
                v->SharpenImage();
            break;
        default:
            v->BuildColorLuts();
            v->RenderColor();
            if (sharpen)
                v->SharpenImage();
            break;
        }
    } else {
        // Nothing waits to be shown.
        m_nState = DocIdle;
        return;
    }
    // A colour image keeps its peak as the last one shown.
    app.m_bLastPeakValid = 1;
    app.m_nLastPeak = m_nPeak;
    m_nState = DocIdle;
    v->viewport()->update();
}
