// Drawing the display bitmap: stretched by the zoom on the screen, fitted into the page's image
// rectangle when printing, mirrored for odd orientation codes. Painting completes an
// acquisition's display by returning the document to DocIdle.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "display/DrawnExtent.h"
#include "document/VantorDoc.h"
#include "framework/MessageBox.h"
#include "framework/RectTracker.h"

#include <QImage>
#include <QMetaObject>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>

namespace {

// A run is in progress: an acquisition command has not finished yet.
bool runInProgress(const AppState* app)
{
    return app && (app->Mode() != ModeIdle || !app->Ready());
}

// Painters that draw at once into pixels or a page; any other may keep what it is given.
bool paintsAtOnce(QPainter& dc)
{
    const QPaintEngine* engine = dc.paintEngine();
    if (!engine)
        return false;
    switch (engine->type()) {
    case QPaintEngine::Raster:
    case QPaintEngine::Pdf:
        return true;
    default:
        return false;
    }
}

}  // namespace

void CVantorView::OnDraw(QPainter& dc)
{
    // Nothing to draw without a frame.
    if (!m_pDoc || !m_pDoc->m_pFrame)
        return;
    CVantorDoc& doc = *m_pDoc;

    // Destination rectangle: the zoomed image, or the print rectangle on a page.
    const int64_t W = m_nWidth, H = m_nHeight;
    bool drawn = false;
    if (W > 0 && H > 0 && int64_t(m_pDisplayBits.size()) == W * H && dc.isActive()) {
        QRect dest;
        if (m_bDrawingPage) {
            const double sx = double(m_rectPrint.right - m_rectPrint.left) / double(W);
            const double sy = double(m_rectPrint.bottom - m_rectPrint.top) / double(H);
            const double scale = sx < sy ? sx : sy;
            dest = QRect(m_rectPrint.left, m_rectPrint.top, draw::drawnExtent(W, scale),
                         draw::drawnExtent(H, scale));
        } else {
            dest = QRect(0, 0, draw::drawnExtent(W, m_dZoom), draw::drawnExtent(H, m_dZoom));
        }
        // Wraps the bitmap without copying it. A painter that only records what it is given
        // (the print preview, a picture) reads the image later, after a new frame may have
        // replaced the bitmap: it gets a copy of its own, without the bitmap's zero top bytes,
        // which a recording may take for transparency.
        QImage image(reinterpret_cast<const uchar*>(m_pDisplayBits.data()), int(W), int(H),
                     int(W * 4), QImage::Format_RGB32);
        if (!paintsAtOnce(dc))
            image = image.convertToFormat(QImage::Format_RGB888);
        if (!image.isNull() && dest.width() > 0 && dest.height() > 0) {
            dc.save();
            dc.setRenderHint(QPainter::SmoothPixmapTransform, false);
            // Odd orientation codes are drawn mirrored left to right into the same rectangle.
            if (m_nOrientation & 1) {
                dc.translate(dest.x() + dest.width(), dest.y());
                dc.scale(-1.0, 1.0);
                dest.moveTo(0, 0);
            }
            dc.drawImage(dest, image);
            dc.restore();
            drawn = true;
        }
    }
    if (drawn) {
        // Drawn again outside a run: a later failure is worth saying again.
        if (!m_pApp || !m_pApp->IsRunInProgress())
            m_bStretchFailureSaid = 0;
    } else if (!m_bStretchFailureSaid) {
        // Said once, from the event loop (never inside the paint): a run whose every frame
        // fails to draw, or repaints of a window that cannot be drawn, do not repeat it.
        m_bStretchFailureSaid = 1;
        QPointer<CVantorView> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    fw::messageBox(std::string("Stretch Failed"));
            },
            Qt::QueuedConnection);
    }

    // The region tracker over the image and a band being dragged (screen only).
    if (!m_bDrawingPage)
        DrawRegionTrackers(dc);

    // The display is complete; an acquisition still running on the document keeps its state.
    const bool acquisitionPending = doc.m_nState == DocAcquiring || doc.m_nState == DocAcquired;
    if (!(acquisitionPending && runInProgress(m_pApp)))
        doc.m_nState = DocIdle;
}

void CVantorView::DrawRegionTrackers(QPainter& dc)
{
    if (m_pDoc && m_pDoc->m_pTracker)
        m_pDoc->m_pTracker->draw(dc);
    if (m_pDragTracker) {
        // The band is in client coordinates; the painter is offset by the scroll position.
        dc.save();
        dc.translate(scrollPosition());
        m_pDragTracker->draw(dc);
        dc.restore();
    }
}
