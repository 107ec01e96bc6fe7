// The mouse over the image: the readout under the cursor, the balance pick, the region of
// interest dragged in ROI mode and Image Information on a right click. Positions are image
// pixels of the screen as drawn, turned into camera pixels with the screen maps, so that the
// value reported and the region stored are those of the pixel the user sees.
#include "display/VantorView.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "display/Orientation.h"
#include "display/RegionOfInterest.h"
#include "document/VantorDoc.h"
#include "framework/RectTracker.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {

// The half's region choice for a region of interest (the Region/Binning page's preset).
constexpr int32_t kRegionOfInterest = 5;

}  // namespace

QPoint CVantorView::ImagePosition(QPoint point) const
{
    const QPoint scroll = scrollPosition();
    return QPoint(roi::imageCoordinate(point.x(), scroll.x(), m_dZoom),
                  roi::imageCoordinate(point.y(), scroll.y(), m_dZoom));
}

int64_t CVantorView::CameraPixelAt(int64_t x, int64_t y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return -1;
    const int64_t n = FramePixelCount();
    if (n != int64_t(m_nWidth) * m_nHeight)
        return -1;
    const int64_t i = orient::screenToCamera(m_nOrientation, m_nWidth, m_nHeight, x, y);
    return i >= 0 && i < n ? i : -1;
}

int64_t CVantorView::CameraPixelUnder(QPoint point) const
{
    // Left of or above the image (reported while a button is held) truncates to column or
    // row 0: it is still outside.
    const QPoint scroll = scrollPosition();
    if (point.x() + scroll.x() < 0 || point.y() + scroll.y() < 0)
        return -1;
    const QPoint at = ImagePosition(point);
    return CameraPixelAt(at.x(), at.y());
}

bool CVantorView::RoiModeOn() const
{
    return m_pApp && m_pApp->IsRoiMode();
}

void CVantorView::OnMouseMove(unsigned, QPoint point)
{
    if (m_pDragTracker) {
        m_pDragTracker->trackTo(point);
        viewport()->update();
    }
    m_ptCursor = ImagePosition(point);
    const bool wasInside = m_bMouseInside != 0;
    const int64_t i = m_pDoc ? CameraPixelUnder(point) : -1;
    if (i >= 0) {
        if (int64_t(m_pDoc->m_pRgb.size()) > i) {
            const Rgb48Pixel& p = m_pDoc->m_pRgb[size_t(i)];
            m_wCursorRgb[0] = p.red;
            m_wCursorRgb[1] = p.green;
            m_wCursorRgb[2] = p.blue;
        }
        m_wCursorMono = m_pDoc->m_pFrame[i];
        m_bMouseInside = 1;
    } else {
        m_bMouseInside = 0;
    }
    if (wasInside && !m_bMouseInside)
        CursorLeftImage();
    UpdateCursorShape();
}

long CVantorView::OnMouseLeave()
{
    if (m_bMouseInside) {
        m_bMouseInside = 0;
        CursorLeftImage();
    }
    return 0;
}

void CVantorView::CursorLeftImage()
{
    // The pixel pane shows no readout from here on, even while a run pumps.
    if (m_pApp)
        m_pApp->CursorLeftImage();
}

void CVantorView::UpdateCursorShape()
{
    // A cross over the image while a click picks or starts a region; the arrow elsewhere.
    const bool aiming = m_pDragTracker || (m_bMouseInside && (m_bPickMode || RoiModeOn()));
    const Qt::CursorShape shape = aiming ? Qt::CrossCursor : Qt::ArrowCursor;
    if (viewport()->cursor().shape() != shape)
        viewport()->setCursor(shape);
}

void CVantorView::OnLButtonDown(unsigned, QPoint point)
{
    if (m_bPickMode) {
        PickBalancePoint(point);
        return;
    }
    if (RoiModeOn() && m_pDoc)
        BeginRegionDrag(point);
}

void CVantorView::PickBalancePoint(QPoint point)
{
    if (CameraPixelUnder(point) < 0)
        return;
    const QPoint at = ImagePosition(point);
    // The 3 x 3 window, kept inside the image (smaller images give a smaller window).
    const int x0 = roi::pickWindowStart(at.x(), m_nWidth);
    const int y0 = roi::pickWindowStart(at.y(), m_nHeight);
    uint16_t best[3] = {0, 0, 0};
    uint16_t bestMono = 0;
    for (int yy = y0; yy < std::min(y0 + 3, int(m_nHeight)); ++yy) {
        for (int xx = x0; xx < std::min(x0 + 3, int(m_nWidth)); ++xx) {
            const int64_t i = CameraPixelAt(xx, yy);
            if (i < 0)
                continue;
            if (int64_t(m_pDoc->m_pRgb.size()) > i) {
                const Rgb48Pixel& p = m_pDoc->m_pRgb[size_t(i)];
                best[0] = std::max(best[0], p.red);
                best[1] = std::max(best[1], p.green);
                best[2] = std::max(best[2], p.blue);
            }
            bestMono = std::max(bestMono, m_pDoc->m_pFrame[i]);
        }
    }
    std::copy(std::begin(best), std::end(best), std::begin(m_wPickedRgb));
    m_wPickedMono = bestMono;
    m_bPickPosted = 1;
    if (m_pApp)
        m_pApp->PostBalancePointPicked();
}

void CVantorView::BeginRegionDrag(QPoint point)
{
    // The document's tracker goes; a new one comes when the button is released.
    RemoveDocumentTracker();
    // The band starts and stays at or after the image's first pixel; past the far edges it
    // follows the mouse (Qt reports such points while the button is held), and the region it
    // gives is cut at the image's width and height.
    const QPoint scroll = scrollPosition();
    constexpr int kFar = 1 << 24;
    m_pDragTracker = std::make_unique<fw::RectTracker>();
    m_pDragTracker->setBounds(fw::EdgeRect{std::max(0, -scroll.x()), std::max(0, -scroll.y()), kFar, kFar});
    m_pDragTracker->beginRubberBand(point, true);
    setFocus(Qt::MouseFocusReason);
    UpdateCursorShape();
    viewport()->update();
}

void CVantorView::RemoveDocumentTracker()
{
    if (m_pDoc && m_pDoc->m_pTracker) {
        m_pDoc->m_pTracker.reset();
        m_pDoc->updateAllViews(nullptr);
    }
}

void CVantorView::OnLButtonUp(unsigned, QPoint point)
{
    if (!m_pDragTracker)
        return;
    m_pDragTracker->trackTo(point);
    m_pDragTracker->endTrack();
    const fw::EdgeRect band = m_pDragTracker->m_rect;
    m_pDragTracker.reset();
    if (!m_pDoc)
        return;
    // The document's tracker on the band, dotted; kept in image coordinates of the screen so
    // that it stays on the image when the view scrolls.
    const QPoint scroll = scrollPosition();
    const fw::EdgeRect onImage{band.left + scroll.x(), band.top + scroll.y(),
                               band.right + scroll.x(), band.bottom + scroll.y()};
    m_pDoc->m_pTracker = std::make_shared<fw::RectTracker>(onImage, fw::RectTracker::DottedLine);
    m_pDoc->updateAllViews(nullptr);
    StoreDraggedRegion(band);
    UpdateCursorShape();
}

void CVantorView::CancelRegionDrag()
{
    if (!m_pDragTracker)
        return;
    m_pDragTracker.reset();
    viewport()->update();
    UpdateCursorShape();
}

void CVantorView::StoreDraggedRegion(const fw::EdgeRect& band)
{
    if (!m_pApp || !m_pDoc || m_nWidth <= 0 || m_nHeight <= 0)
        return;
    const QPoint scroll = scrollPosition();
    const auto r = roi::imageRectFromBand(band.left, band.top, band.right, band.bottom, scroll.x(),
                                          scroll.y(), m_dZoom, m_nWidth, m_nHeight);
    if (!r)
        return;  // started outside the image: the experiment stays
    ExperimentRecord& e = m_pApp->m_activeExperiment;
    const SettingsHalf h = m_pDoc->m_nHalf;
    const int sb = std::max(1, half(e.serialBinning, h));
    const int pb = std::max(1, half(e.parallelBinning, h));
    const roi::ChipRegion c = roi::chipRegion(m_nOrientation, m_nWidth, m_nHeight, *r, sb, pb,
                                              m_pDoc->m_nSerialOrigin, m_pDoc->m_nParallelOrigin);
    // The region is the region of interest of both halves, whatever an Apply or an experiment
    // chose since ROI mode began: a half never reads a dragged region under another preset.
    for (int i = 0; i < 2; ++i) {
        e.regionChoice[i] = kRegionOfInterest;
        e.serialOrigin[i] = c.serialOrigin;
        e.serialSize[i] = c.serialSize;
        e.parallelOrigin[i] = c.parallelOrigin;
        e.parallelSize[i] = c.parallelSize;
    }
}

void CVantorView::OnRButtonDown(unsigned, QPoint)
{
    // Image Information on the image; during an acquisition a right click does nothing.
    if (m_pDoc && m_pApp && m_pApp->Mode() == ModeIdle)
        m_pDoc->OnImageInfo();
}

void CVantorView::mouseMoveEvent(QMouseEvent* event)
{
    OnMouseMove(unsigned(event->buttons()), event->position().toPoint());
    fw::View::mouseMoveEvent(event);
}

void CVantorView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(unsigned(event->buttons()), event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(unsigned(event->buttons()), event->position().toPoint());
    fw::View::mousePressEvent(event);
}

void CVantorView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(unsigned(event->buttons()), event->position().toPoint());
    fw::View::mouseReleaseEvent(event);
}

void CVantorView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_pDragTracker) {
        CancelRegionDrag();
        event->accept();
        return;
    }
    fw::View::keyPressEvent(event);
}

void CVantorView::leaveEvent(QEvent* event)
{
    OnMouseLeave();
    fw::View::leaveEvent(event);
}
