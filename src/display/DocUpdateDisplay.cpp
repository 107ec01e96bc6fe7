// The display update in the view: CVantorDoc::UpdateDisplay hands the asking document to the
// active image window's view, which turns its pixels into the display bitmap. The document that
// asks decides the stages; every stage works on the view's own document.
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/MdiFrame.h"

#include <algorithm>

namespace {

// Limits a level to 16 bits, e.g. 70000 gives 65535 and -5 gives 0.
uint16_t level16(int32_t v) { return uint16_t(std::clamp<int32_t>(v, 0, 65535)); }

}  // namespace

void CVantorView::ShowDocument(CVantorDoc& doc)
{
    // Uses the document's own application state, else the framework application. Without either,
    // or without a document on the view, the asking document goes idle and nothing is drawn.
    AppState* appPtr = doc.m_pApp ? doc.m_pApp : dynamic_cast<AppState*>(fw::app());
    CVantorView* v = this;
    if (!appPtr || !v->m_pDoc) {
        doc.m_nState = DocIdle;
        return;
    }
    AppState& app = *appPtr;
    ExperimentRecord& exp = app.m_activeExperiment;
    const SettingsHalf h = doc.m_nHalf;
    // Sharpening is read from the settings half of the asking document.
    const bool sharpen = half(exp.sharpen, h) != 0;

    auto buildGrayTableIfNeeded = [&] {
        if (!v->m_bGrayTableReady)
            v->BuildGrayTable(app.mainWindow());
    };

    if (doc.m_nState == DocAcquired && !doc.m_bColor) {
        // Camera data, mono.
        buildGrayTableIfNeeded();
        // Calibration runs before the histogram, so the automatic levels come from corrected
        // counts.
        if (app.m_bApplyCorrection)
            v->ApplyCalibration();
        doc.ComputeHistogram();
        // A fixed level takes the stored display value. Otherwise the histogram level is used and
        // written back into the experiment, so a later fixed level starts from it.
        if (half(exp.fixedDisplayMax, h)) {
            v->m_settings.monoWhite = half(exp.display, h).monoWhite;
        } else {
            v->m_settings.monoWhite = level16(doc.m_nHighLevel);
            half(exp.display, h).monoWhite = v->m_settings.monoWhite;
        }
        if (half(exp.fixedDisplayMin, h)) {
            v->m_settings.monoBlack = half(exp.display, h).monoBlack;
        } else {
            v->m_settings.monoBlack = level16(doc.m_nLowLevel);
            half(exp.display, h).monoBlack = v->m_settings.monoBlack;
        }
        v->BuildMonoLut();
        v->RenderMono();
        doc.m_nState = DocIdle;
        v->viewport()->update();
        return;
    }
    if (doc.m_nState == DocAcquired) {
        // Camera data, colour mosaic: corrected before interpolation.
        doc.m_nState = DocIdle;
        if (app.m_bApplyCorrection)
            v->ApplyCalibration();
        v->Demosaic();
        v->AutoScaleColor();
        // Records the settings the automatic scaling produced, before the colour tables are built
        // from them.
        v->m_autoSettings = v->m_settings;
        v->BuildColorLuts();
        v->RenderColor();
        if (sharpen)
            v->SharpenImage();
    } else if (doc.m_nState == DocLoaded) {
        // Read from a file or merged.
        v->m_bColor = doc.m_bColor;
        switch (doc.m_nFileType) {
        case FileTypeTiff8:
        case FileTypeTiff16:
            doc.ComputeHistogram();
            // Unlike camera data, levels found for a loaded file are not written back into the
            // experiment.
            v->m_settings.monoWhite = half(exp.fixedDisplayMax, h) ? half(exp.display, h).monoWhite
                                                                   : level16(doc.m_nHighLevel);
            v->m_settings.monoBlack = half(exp.fixedDisplayMin, h) ? half(exp.display, h).monoBlack
                                                                   : level16(doc.m_nLowLevel);
            buildGrayTableIfNeeded();
            v->BuildMonoLut();
            v->RenderMono();
            doc.m_nState = DocIdle;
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
            // 24-bit TIFFs are not sharpened even when sharpening is on.
            if (sharpen && doc.m_nFileType != FileTypeTiff24)
                v->SharpenImage();
            break;
        // Other file types keep the current settings: no histogram and no automatic scaling.
        default:
            v->BuildColorLuts();
            v->RenderColor();
            if (sharpen)
                v->SharpenImage();
            break;
        }
    } else {
        // Nothing waits to be shown.
        doc.m_nState = DocIdle;
        return;
    }
    // A colour image keeps its peak as the last one shown.
    app.RecordLastPeak(doc.m_nPeak);
    doc.m_nState = DocIdle;
    v->viewport()->update();
}

bool CVantorView::ShowsColour() const { return m_bColor != 0; }

bool CVantorView::DisplayedPixels(std::vector<uint32_t>& pixels, int32_t& width,
                                  int32_t& height) const
{
    const CVantorView* view = this;
    width = view->m_nWidth;
    height = view->m_nHeight;
    // The bitmap must hold exactly width x height pixels, e.g. 5000 for 100 x 50.
    if (width <= 0 || height <= 0 ||
        int64_t(view->m_pDisplayBits.size()) != int64_t(width) * height)
        return false;
    pixels.assign(view->m_pDisplayBits.begin(), view->m_pDisplayBits.end());
    // Odd orientation codes mirror each row of the copy only; the view's own bitmap is left as it
    // is.
    if (view->m_nOrientation & 1)
        for (int32_t r = 0; r < height; ++r)
            std::reverse(pixels.begin() + int64_t(r) * width, pixels.begin() + int64_t(r + 1) * width);
    return true;
}

