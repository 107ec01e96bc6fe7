// The mouse over the image: the readout under the cursor and the balance pick. Positions are
// image pixels of the screen as drawn, turned into camera pixels with the screen maps.
#include "display/VantorView.h"

#include "app/VantorApp.h"
#include "display/Orientation.h"
#include "document/VantorDoc.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

QPoint CVantorView::ImagePosition(QPoint point) const
{
    const QPoint scroll = scrollPosition();
    const double zoom = m_dZoom > 0.0 ? m_dZoom : 1.0;
    return QPoint(int(std::trunc((point.x() + scroll.x()) / zoom)),
                  int(std::trunc((point.y() + scroll.y()) / zoom)));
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

void CVantorView::OnMouseMove(unsigned, QPoint point)
{
    m_ptCursor = ImagePosition(point);
    const int64_t i = CameraPixelAt(m_ptCursor.x(), m_ptCursor.y());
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
}

long CVantorView::OnMouseLeave()
{
    m_bMouseInside = 0;
    return 0;
}

void CVantorView::OnLButtonDown(unsigned, QPoint point)
{
    if (!m_bPickMode)
        return;
    const QPoint at = ImagePosition(point);
    const int x = at.x(), y = at.y();
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || CameraPixelAt(x, y) < 0)
        return;
    // The 3 x 3 window, kept inside the image (smaller images give a smaller window).
    auto first = [](int v, int extent) {
        int v0 = v == 0 ? 0 : (v == extent - 1 ? v - 2 : v - 1);
        return std::max(0, v0);
    };
    const int x0 = first(x, m_nWidth), y0 = first(y, m_nHeight);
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
    if (m_pApp)
        m_pApp->PostBalancePointPicked();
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
    fw::View::mousePressEvent(event);
}

void CVantorView::leaveEvent(QEvent* event)
{
    OnMouseLeave();
    fw::View::leaveEvent(event);
}
