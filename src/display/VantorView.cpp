// The image view: creation, initial update, zoom, new display settings and the settings
// comparisons.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "display/DrawnExtent.h"
#include "display/Orientation.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/MdiFrame.h"
#include "framework/ToolBar.h"
#include "resources/CommandIds.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

constexpr double kZoomMin = 0.25;
constexpr double kZoomMax = 2.0;
constexpr double kZoomStep = 0.25;

// The zoom of a half, brought into 0.25 .. 2.0 (a damaged experiment never divides by zero).
double clampedZoom(double zoom)
{
    if (!(zoom >= kZoomMin))
        return zoom > kZoomMax ? kZoomMax : kZoomMin;
    return std::min(zoom, kZoomMax);
}

// The image as drawn at the view's zoom.
QSize zoomedSize(const CVantorView& view)
{
    return QSize(draw::drawnExtent(view.m_nWidth, view.m_dZoom),
                 draw::drawnExtent(view.m_nHeight, view.m_dZoom));
}

// Scroll sizes for the image as drawn: total, page half of it, line an eighth.
void applyScrollSizes(CVantorView& view)
{
    const QSize drawn = zoomedSize(view);
    const int cx = drawn.width();
    const int cy = drawn.height();
    view.setScrollSizes(QSize(cx, cy), QSize(cx / 2, cy / 2), QSize(cx / 8, cy / 8));
}

}  // namespace

CVantorView::CVantorView()
{
    m_pApp = dynamic_cast<AppState*>(fw::app());
    onCommand(cmd::FilePrint, [this] { OnFilePrint(false); });
    onCommand(cmd::FilePrintDirect, [this] { OnFilePrint(true); });
    onCommand(cmd::FilePrintPreview, [this] { OnFilePrintPreview(); });
    onCommand(cmd::ColorBalance, [this] { OnColorBalance(); });
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
}

CVantorView::~CVantorView() = default;

void CVantorView::OnInitialUpdate()
{
    // Nothing to scroll yet.
    setScrollSizes(QSize(0, 0), QSize(0, 0), QSize(0, 0));
    m_pDoc = dynamic_cast<CVantorDoc*>(document());
    if (!m_pApp)
        m_pApp = dynamic_cast<AppState*>(fw::app());
    if (!m_pDoc || !m_pApp)
        return;
    AppState& app = *m_pApp;
    CVantorDoc& doc = *m_pDoc;
    const ExperimentRecord& exp = app.m_activeExperiment;

    // The application's recorded half, not the document's (but for the orientation, below).
    m_bGrayTableReady = 0;
    const SettingsHalf h = app.EditedHalf();

    // Settings of the half, black levels 0, channel mask from the half's channel flags.
    m_settings = half(exp.display, h);
    for (uint16_t& b : m_settings.black)
        b = 0;
    m_settings.channelMask = 4 * (half(exp.redChannel, h) ? 1 : 0) +
                             2 * (half(exp.greenChannel, h) ? 1 : 0) +
                             (half(exp.blueChannel, h) ? 1 : 0);

    // No grey table, cursor readout or interpolation rows yet.
    m_pGrayTable.assign(256, 0);
    m_ptCursor = QPoint(0, 0);
    std::fill(std::begin(m_wCursorRgb), std::end(m_wCursorRgb), 0);
    m_wCursorMono = 0;
    m_bMouseInside = 0;
    for (auto& row : m_pMosaicRows)
        row.clear();
    for (auto& row : m_pPatternRows)
        row.clear();

    // Bits per pixel of the main window's screen.
    fw::MdiFrame* mainWindow = app.mainWindow();
    const QPaintDevice* dc = mainWindow;
    m_nBitsPixel = mainWindow ? mainWindow->depth() : 8;

    // Tables sized for the level count.
    const int32_t L = std::max<int32_t>(doc.m_nHistogramSize, 0);
    m_pRedLut.assign(size_t(L), 0);
    m_pGreenLut.assign(size_t(L), 0);
    m_pBlueLut.assign(size_t(L), 0);
    m_pMonoLut.assign(size_t(L), 0);
    m_pHistRed.assign(size_t(L), 0);
    m_pHistGreen.assign(size_t(L), 0);
    m_pHistBlue.assign(size_t(L), 0);

    // White levels at the top level; the mono levels from the document.
    const uint16_t top = uint16_t(std::clamp<int32_t>(L - 1, 0, 65535));
    for (uint16_t& w : m_settings.white)
        w = top;
    m_settings.monoWhite = uint16_t(std::clamp<int32_t>(doc.m_nHighLevel, 0, 65535));
    m_settings.monoBlack = uint16_t(std::clamp<int32_t>(doc.m_nLowLevel, 0, 65535));

    // Colour and chip name from the document and the camera.
    m_bColor = doc.m_bColor;
    m_strChipName = chipNameText(app.m_camera);

    // Zoom of the half; the zoom buttons it allows are enabled.
    m_dZoom = clampedZoom(half(exp.zoom, h));
    if (mainWindow) {
        if (fw::ToolBar* bar = mainWindow->toolBar()) {
            if (m_dZoom > kZoomMin)
                bar->setButtonEnabled(cmd::ZoomOut, true);
            if (m_dZoom < kZoomMax)
                bar->setButtonEnabled(cmd::ZoomIn, true);
        }
    }

    // A Focus image without correction is shown grey.
    if (app.Focusing() && !app.m_bApplyCorrection)
        m_bColor = 0;

    // No frame: no bitmap, nothing drawn.
    if (!doc.m_pFrame)
        return;

    // A grey image needs its grey table.
    if (!m_bColor)
        BuildGrayTable(dc);

    // Image size and orientation: the document's half turns the image, by the code its width
    // and height were exchanged by when its buffers were made (a turn applied since, during an
    // exposure, reaches the next image).
    m_nWidth = doc.m_nWidth;
    m_nHeight = doc.m_nHeight;
    m_nOrientation = doc.m_nOrientation & 7;

    // The experiment's colour matrix.
    std::copy(std::begin(exp.colorMatrix), std::end(exp.colorMatrix), std::begin(m_colorMatrix));

    // Bitmap, interpolation rows and headers.
    HasRenderableFrame();

    // Channel levels from the document.
    for (int c = 0; c < 3; ++c) {
        m_settings.white[c] = doc.m_wChannelHigh[c];
        m_settings.black[c] = doc.m_wChannelLow[c];
    }

    // Scroll sizes for the zoomed image.
    applyScrollSizes(*this);
}

int64_t CVantorView::FramePixelCount() const
{
    if (!m_pDoc || !m_pDoc->m_pFrame || m_pDoc->m_nWidth <= 0 || m_pDoc->m_nHeight <= 0)
        return 0;
    return int64_t(m_pDoc->m_nWidth) * m_pDoc->m_nHeight;
}

bool CVantorView::HasRenderableFrame()
{
    if (!m_pDoc)
        return false;
    CVantorDoc& doc = *m_pDoc;
    const int64_t n = FramePixelCount();
    if (n <= 0)
        return false;
    // The current frame must lie wholly inside the frame buffer.
    const MonoPixel* begin = doc.m_pPixels.data();
    const MonoPixel* end = begin + doc.m_pPixels.size();
    if (doc.m_pFrame < begin || doc.m_pFrame > end || end - doc.m_pFrame < n)
        return false;

    // The view follows its document's size (a window reused for an image of another size).
    const bool resized = m_nWidth != doc.m_nWidth || m_nHeight != doc.m_nHeight;
    m_nWidth = doc.m_nWidth;
    m_nHeight = doc.m_nHeight;
    if (int64_t(m_pDisplayBits.size()) != n) {
        // No room for the bitmap: the view keeps none and draws nothing (its drawing says so).
        try {
            m_pDisplayBits.assign(size_t(n), 0);
        } catch (const std::bad_alloc&) {
            DisplayBitmap().swap(m_pDisplayBits);
            return false;
        }
    }
    const size_t D = size_t(orient::cameraRowLength(m_nOrientation, m_nWidth, m_nHeight));
    for (auto& row : m_pMosaicRows)
        if (row.size() != D + 2)
            row.assign(D + 2, 0);
    for (auto& row : m_pPatternRows)
        if (row.size() != D + 3)
            row.assign(D + 3, 0);

    m_bmih = DisplayBitmapHeader{};
    m_bmih.size = 40;
    m_bmih.width = m_nWidth;
    m_bmih.height = -m_nHeight;
    m_bmih.planes = 1;
    m_bmih.bitCount = 32;
    m_bmfh = DisplayBitmapFileHeader{};
    m_bmfh.type = 0x4D42;
    const uint32_t rowBytes = (3u * uint32_t(m_nWidth) + 3u) & ~3u;
    m_bmfh.size = uint32_t(m_nHeight) * rowBytes + 54u;
    m_bmfh.offBits = 54;
    if (resized && !totalSize().isEmpty())
        applyScrollSizes(*this);
    return true;
}

void CVantorView::OnUpdate(fw::View*)
{
    viewport()->update();
}

void CVantorView::SetDisplaySettings(DisplaySettings settings)
{
    if (!m_pApp || !m_pDoc)
        return;
    // Settings of another camera never reach the image.
    if (m_strChipName != chipNameText(m_pApp->m_camera))
        return;
    const DisplaySettings before = m_settings;
    m_settings = settings;
    if (m_bColor) {
        // Automatic colour levels, unless a balance point is being picked.
        if (!m_bPickMode)
            AutoScaleColor();
        BuildColorLuts();
        RenderColor();
    } else {
        // The document's display levels, unless the experiment keeps its own.
        m_pDoc->ComputeHistogram();
        ExperimentRecord& exp = m_pApp->m_activeExperiment;
        const SettingsHalf h = m_pDoc->m_nHalf;
        if (!half(exp.fixedDisplayMax, h)) {
            const uint16_t white = uint16_t(std::clamp<int32_t>(m_pDoc->m_nHighLevel, 0, 65535));
            m_settings.monoWhite = white;
            half(exp.display, h).monoWhite = white;
        }
        if (!half(exp.fixedDisplayMin, h)) {
            const uint16_t black = uint16_t(std::clamp<int32_t>(m_pDoc->m_nLowLevel, 0, 65535));
            m_settings.monoBlack = black;
            half(exp.display, h).monoBlack = black;
        }
        BuildMonoLut();
        RenderMono();
    }
    // Only settings that show the image otherwise mark it unsaved.
    if (!showTheSamePicture(before, m_settings, m_bColor != 0))
        m_pDoc->m_bUnsaved = 1;
    viewport()->update();
}

void CVantorView::RefreshColorDisplay()
{
    if (!m_bColor)
        return;
    AutoScaleColor();
    BuildColorLuts();
    RenderColor();
    viewport()->update();
}

void CVantorView::ZoomStep(bool in)
{
    if (in) {
        if (m_dZoom < kZoomMax)
            m_dZoom += kZoomStep;
    } else if (m_dZoom > kZoomMin) {
        m_dZoom -= kZoomStep;
    }
    m_dZoom = clampedZoom(m_dZoom);
    applyScrollSizes(*this);
    const QSize drawn = zoomedSize(*this);
    const int cx = drawn.width();
    const int cy = drawn.height();
    fw::ChildFrame* parent = frame();
    fw::MdiFrame* mainWindow = m_pApp ? m_pApp->mainWindow() : nullptr;
    if (parent && mainWindow && !parent->isMaximized()) {
        const fw::EdgeRect r = mainWindow->clientRect();
        const QSize client(r.width(), r.height());
        if (cx + 48 < client.width() && cy + 48 < client.height())
            resizeParentToFit(false);
    }
    viewport()->update();
}

bool CVantorView::ColorTripleDiffers(const uint16_t (&a)[3], const uint16_t (&b)[3])
{
    return a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
}

bool CVantorView::DisplaySettingsDiffer(const DisplaySettings& a, const DisplaySettings& b)
{
    return ColorTripleDiffers(a.black, b.black) || ColorTripleDiffers(a.white, b.white) ||
           a.brightness != b.brightness || a.contrast != b.contrast ||
           a.saturation != b.saturation || a.tint != b.tint || a.monoWhite != b.monoWhite ||
           a.monoBlack != b.monoBlack || a.channelMask != b.channelMask;
}
