// The colour stages of the view: mosaic interpolation, histograms of a colour image read from a
// file, automatic colour levels, the channel tables, the colour render and sharpening. The
// arithmetic lives in the colour kernels; these take their inputs from the view, its document,
// the experiment and the application.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "display/ColourDemosaic.h"
#include "display/ColourLevels.h"
#include "display/ColourRender.h"
#include "display/ColourSharpen.h"
#include "display/HistogramExport.h"
#include "document/VantorDoc.h"
#include "framework/WaitCursor.h"


// Gathers the view's size and orientation and the document's level count for the colour kernels.
// The level count is capped at the histogram's length, so the kernels never index past tables
// sized at initial update. For example, 4096 levels with 256-entry histograms gives 256.
colour::ColourGeometry CVantorView::ColourGeometryNow() const
{
    colour::ColourGeometry g;
    g.nWidth = m_nWidth;
    g.nHeight = m_nHeight;
    g.nOrientation = m_nOrientation;
    g.nHistogramSize = m_pDoc ? m_pDoc->m_nHistogramSize : 0;
    // The tables and histograms hold this many levels.
    if (size_t(g.nHistogramSize) > m_pHistRed.size())
        g.nHistogramSize = int32_t(m_pHistRed.size());
    return g;
}

// Reads the experiment's flags for the document's half and turns each into a bool. With no
// application or no document, every flag keeps its default.
colour::ColourHalfSettings CVantorView::ColourHalfNow() const
{
    colour::ColourHalfSettings s;
    if (!m_pApp || !m_pDoc)
        return s;
    const ExperimentRecord& exp = m_pApp->m_activeExperiment;
    const SettingsHalf h = m_pDoc->m_nHalf;
    s.redChannel = half(exp.redChannel, h) != 0;
    s.greenChannel = half(exp.greenChannel, h) != 0;
    s.blueChannel = half(exp.blueChannel, h) != 0;
    s.scaling5To95 = half(exp.scaling5To95, h) != 0;
    s.autoWhiteBalance = half(exp.autoWhiteBalance, h) != 0;
    s.autoBlackBalance = half(exp.autoBlackBalance, h) != 0;
    s.fixedDisplayMinimum = half(exp.fixedDisplayMin, h) != 0;
    s.fixedDisplayMaximum = half(exp.fixedDisplayMax, h) != 0;
    s.sharpen = half(exp.sharpen, h) != 0;
    s.colourMatrixOn = half(exp.colorMatrixOn, h) != 0;
    return s;
}

namespace {

// Passes only when the count is positive and the document's RGB buffer holds at least one entry
// per pixel.
bool colourBufferFits(const CVantorDoc& doc, int64_t pixels)
{
    return pixels > 0 && int64_t(doc.m_pRgb.size()) >= pixels;
}

}  // namespace

// Interpolates the mosaic frame into the document's RGB buffer and fills the three histograms. It
// also takes the channel means that the colour render later uses as contrast centres. It needs a
// renderable frame and an application object.
void CVantorView::Demosaic()
{
    if (!HasRenderableFrame() || !m_pApp)
        return;
    const colour::ColourGeometry g = ColourGeometryNow();
    if (g.empty() || !colourBufferFits(*m_pDoc, g.pixelCount()))
        return;
    fw::WaitCursor wait;
    // The mosaic pattern follows where the frame lay on the chip when it was taken.
    CameraRegion where = m_pApp->m_camera.region;
    where.serialOrigin = uint16_t(m_pDoc->m_nSerialOrigin);
    where.parallelOrigin = uint16_t(m_pDoc->m_nParallelOrigin);
    const colour::ColourMeans means = colour::demosaicFrame(
        g, where, m_pDoc->m_pFrame, m_pDoc->m_pRgb.data(),
        colour::ColourHistograms{m_pHistRed.data(), m_pHistGreen.data(), m_pHistBlue.data()});
    m_nMeanRed = means.nMeanRed;
    m_nMeanGreen = means.nMeanGreen;
    m_nMeanBlue = means.nMeanBlue;
}

// Fills the histograms and means from an RGB buffer that is already filled, not from a mosaic
// frame. HasRenderableFrame is called only to fit the view's tables to the document, and its
// result is ignored. Only the RGB buffer's size gates the work.
void CVantorView::ComputeColorHistograms()
{
    if (!m_pDoc)
        return;
    HasRenderableFrame();
    const colour::ColourGeometry g = ColourGeometryNow();
    if (g.empty() || !colourBufferFits(*m_pDoc, g.pixelCount()))
        return;
    const colour::ColourMeans means = colour::computeColourHistograms(
        g, m_pDoc->m_pRgb.data(),
        colour::ColourHistograms{m_pHistRed.data(), m_pHistGreen.data(), m_pHistBlue.data()});
    m_nMeanRed = means.nMeanRed;
    m_nMeanGreen = means.nMeanGreen;
    m_nMeanBlue = means.nMeanBlue;
}

// Derives the channel black and white levels from histograms that Demosaic or
// ComputeColorHistograms must already have filled. It stores them and the peak in the document,
// folds them into m_settings and posts a levels-changed notice.
void CVantorView::AutoScaleColor()
{
    if (!m_pDoc || !m_pApp)
        return;
    const colour::ColourGeometry g = ColourGeometryNow();
    if (g.empty())
        return;
    AppState& app = *m_pApp;
    colour::ColourAppState state;
    state.nBadPixelCount = app.m_nBadPixelCount;
    state.dRedGreenRatio = app.m_dRedGreenRatio;
    state.dBlueRedRatio = app.m_dBlueRedRatio;
    state.dBlueGreenRatio = app.m_dBlueGreenRatio;
    state.nMode = app.Mode();
    const colour::ColourHalfSettings hs = ColourHalfNow();
    const DisplaySettings& halfDisplay = half(app.m_activeExperiment.display, m_pDoc->m_nHalf);
    const colour::AutoColourLevels lv = colour::autoScaleColour(
        g, colour::ConstColourHistograms{m_pHistRed.data(), m_pHistGreen.data(), m_pHistBlue.data()},
        hs, halfDisplay, state);
    // Kept so that WriteHistogramFile writes these levels.
    m_lastColourLevels = lv;
    for (int c = 0; c < 3; ++c) {
        m_pDoc->m_wChannelHigh[c] = lv.wChannelHigh[c];
        m_pDoc->m_wChannelLow[c] = lv.wChannelLow[c];
    }
    m_pDoc->m_nPeak = lv.nPeak;
    colour::applyLevels(lv, m_settings);
    if (lv.writeHistogram)
        WriteHistogramFile();
    app.PostViewLevelsChanged();
    // The saturation flag changes only when the kernel reports that it decided it.
    if (lv.setSaturated)
        m_pDoc->m_bSaturated = lv.bSaturated;
}

void CVantorView::WriteHistogramFile()
{
    const colour::ColourGeometry g = ColourGeometryNow();
    if (g.nHistogramSize <= 0)
        return;
    colour::writeHistogramFile(
        m_lastColourLevels,
        colour::ConstColourHistograms{m_pHistRed.data(), m_pHistGreen.data(), m_pHistBlue.data()},
        g.nHistogramSize);
}

void CVantorView::BuildColorLuts()
{
    const colour::ColourGeometry g = ColourGeometryNow();
    // The red table stands for all three, since initial update sizes them together.
    if (g.nHistogramSize <= 0 || m_pRedLut.size() < size_t(g.nHistogramSize))
        return;
    colour::buildColourLuts(m_settings, ColourHalfNow(), g.nHistogramSize,
                            colour::ColourLuts{m_pRedLut.data(), m_pGreenLut.data(), m_pBlueLut.data()});
}

// Maps the RGB buffer through the channel tables into the display bitmap, with contrast about the
// means and the colour matrix when it is on. Any failed size check skips the render.
void CVantorView::RenderColor()
{
    if (!m_pDoc)
        return;
    HasRenderableFrame();
    if (m_pDisplayBits.empty())
        return;
    const colour::ColourGeometry g = ColourGeometryNow();
    if (g.empty() || int64_t(m_pDisplayBits.size()) < g.pixelCount() ||
        !colourBufferFits(*m_pDoc, g.pixelCount()) || m_pRedLut.size() < size_t(g.nHistogramSize))
        return;
    colour::ColourRenderInputs in;
    in.settings = m_settings;
    in.means = colour::ColourMeans{m_nMeanRed, m_nMeanGreen, m_nMeanBlue};
    in.luts = colour::ConstColourLuts{m_pRedLut.data(), m_pGreenLut.data(), m_pBlueLut.data()};
    in.colorMatrix = m_colorMatrix;
    in.colourMatrixOn = ColourHalfNow().colourMatrixOn;
    in.nFileType = m_pDoc->m_nFileType;
    colour::renderColour(g, in, m_pDoc->m_pRgb.data(), m_pDisplayBits.data());
}

// Works on the already rendered bitmap, so it must follow RenderColor.
void CVantorView::SharpenImage()
{
    if (m_pDisplayBits.empty() || m_nWidth <= 0 || m_nHeight <= 0 ||
        int64_t(m_pDisplayBits.size()) < int64_t(m_nWidth) * m_nHeight)
        return;
    fw::WaitCursor wait;
    colour::sharpenBitmap(m_pDisplayBits.data(), m_nWidth, m_nHeight);
}
