// The rectangle tracker: geometry of its handles, following the mouse within bounds, drawing.
#include "framework/RectTracker.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace fw {

// Example: an inverted rubber band {50,40,10,20} gives {10,20,50,40}.
EdgeRect RectTracker::normalizedRect() const
{
    return {std::min(m_rect.left, m_rect.right), std::min(m_rect.top, m_rect.bottom),
            std::max(m_rect.left, m_rect.right), std::max(m_rect.top, m_rect.bottom)};
}

// With ResizeOutside the handles stick out by m_nHandleSize on every side. For example,
// {10,10,50,30} with size 7 becomes {3,3,57,37}.
EdgeRect RectTracker::trueRect() const
{
    EdgeRect r = normalizedRect();
    if (m_nStyle & ResizeOutside) {
        r.left -= m_nHandleSize;
        r.top -= m_nHandleSize;
        r.right += m_nHandleSize;
        r.bottom += m_nHandleSize;
    }
    return r;
}

// Each handle is an s-by-s square. Example: for {10,10,50,30} with s = 7 and inside handles, the
// top-left handle is at (10,10), the bottom-right at (43,23), and the top handle at x =
// 10+(40-7)/2 = 26. With outside handles, the top-left is at (3,3) and the bottom-right at
// (50,30).
EdgeRect RectTracker::handleRect(Hit hit) const
{
    const EdgeRect r = normalizedRect();
    const int s = m_nHandleSize;
    const bool outside = (m_nStyle & ResizeOutside) != 0;
    // Near edges start outside (or at) the rectangle, far edges end outside (or at) it.
    const int leftX = outside ? r.left - s : r.left;
    const int rightX = outside ? r.right : r.right - s;
    const int topY = outside ? r.top - s : r.top;
    const int bottomY = outside ? r.bottom : r.bottom - s;
    const int midX = r.left + (r.width() - s) / 2;
    const int midY = r.top + (r.height() - s) / 2;
    int x = 0, y = 0;
    switch (hit) {
    case HitTopLeft: x = leftX; y = topY; break;
    case HitTopRight: x = rightX; y = topY; break;
    case HitBottomRight: x = rightX; y = bottomY; break;
    case HitBottomLeft: x = leftX; y = bottomY; break;
    case HitTop: x = midX; y = topY; break;
    case HitRight: x = rightX; y = midY; break;
    case HitBottom: x = midX; y = bottomY; break;
    case HitLeft: x = leftX; y = midY; break;
    // HitMiddle and HitNothing have no handle; the empty rectangle returned contains no point.
    default: return {};
    }
    return {x, y, x + s, y + s};
}

RectTracker::Hit RectTracker::hitTest(QPoint p) const
{
    auto inside = [&p](const EdgeRect& r) {
        return p.x() >= r.left && p.x() < r.right && p.y() >= r.top && p.y() < r.bottom;
    };
    // Handles are tested before the middle, in enum order, so a handle overlapping the rectangle
    // wins. Where handles overlap on a small rectangle, the corners come first.
    if (m_nStyle & (ResizeInside | ResizeOutside)) {
        for (int h = HitTopLeft; h <= HitLeft; ++h)
            if (inside(handleRect(Hit(h))))
                return Hit(h);
    }
    return inside(normalizedRect()) ? HitMiddle : HitNothing;
}

Qt::CursorShape RectTracker::cursorFor(Hit hit)
{
    switch (hit) {
    case HitTopLeft:
    case HitBottomRight: return Qt::SizeFDiagCursor;
    case HitTopRight:
    case HitBottomLeft: return Qt::SizeBDiagCursor;
    case HitTop:
    case HitBottom: return Qt::SizeVerCursor;
    case HitLeft:
    case HitRight: return Qt::SizeHorCursor;
    case HitMiddle: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

QPoint RectTracker::clampPoint(QPoint p) const
{
    if (!bounded_)
        return p;
    // Points may reach the exclusive right and bottom edges. The max keeps the clamp's upper bound
    // from falling below its lower bound when the bounds are inverted.
    return QPoint(std::clamp(p.x(), bounds_.left, std::max(bounds_.left, bounds_.right)),
                  std::clamp(p.y(), bounds_.top, std::max(bounds_.top, bounds_.bottom)));
}

void RectTracker::beginRubberBand(QPoint point, bool allowInvert)
{
    const QPoint p = clampPoint(point);
    m_rect = {p.x(), p.y(), p.x(), p.y()};
    startRect_ = m_rect;
    start_ = p;
    // The band starts empty at the point; HitBottomRight makes trackTo move only the right and
    // bottom edges.
    hit_ = HitBottomRight;
    allowInvert_ = allowInvert;
    tracking_ = true;
}

bool RectTracker::beginTrack(QPoint point, bool allowInvert)
{
    const Hit hit = hitTest(point);
    if (hit == HitNothing)
        return false;
    // The rectangle is normalised so that the edges moved by the hit handle match where the
    // handles were drawn. start_ is clamped like every later point, so dx and dy count only
    // movement within the bounds.
    m_rect = normalizedRect();
    startRect_ = m_rect;
    start_ = clampPoint(point);
    hit_ = hit;
    allowInvert_ = allowInvert;
    tracking_ = true;
    return true;
}

void RectTracker::trackTo(QPoint point)
{
    if (!tracking_)
        return;
    const QPoint p = clampPoint(point);
    // Offsets are measured from the start point and applied to startRect_ each time, not added up
    // across calls, so repeated calls do not drift.
    const int dx = p.x() - start_.x(), dy = p.y() - start_.y();
    EdgeRect r = startRect_;
    if (hit_ == HitMiddle) {
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
        // Example: with bounds {0,0,100,100}, a rectangle moved to {90,10,130,30} has sx = 30 and
        // ends at {60,10,100,30}.
        if (bounded_) {
            // Shift back inside; a rectangle larger than the bounds keeps its top left there.
            const int sx = std::max(0, r.right - bounds_.right);
            r.left -= sx;
            r.right -= sx;
            const int sy = std::max(0, r.bottom - bounds_.bottom);
            r.top -= sy;
            r.bottom -= sy;
            const int ux = std::max(0, bounds_.left - r.left);
            r.left += ux;
            r.right += ux;
            const int uy = std::max(0, bounds_.top - r.top);
            r.top += uy;
            r.bottom += uy;
        }
        m_rect = r;
        return;
    }
    const bool moveLeft = hit_ == HitTopLeft || hit_ == HitBottomLeft || hit_ == HitLeft;
    const bool moveRight = hit_ == HitTopRight || hit_ == HitBottomRight || hit_ == HitRight;
    const bool moveTop = hit_ == HitTopLeft || hit_ == HitTopRight || hit_ == HitTop;
    const bool moveBottom = hit_ == HitBottomLeft || hit_ == HitBottomRight || hit_ == HitBottom;
    if (moveLeft)
        r.left += dx;
    if (moveRight)
        r.right += dx;
    if (moveTop)
        r.top += dy;
    if (moveBottom)
        r.bottom += dy;
    // Example: dragging the left handle of {10,10,50,30} right by 60 gives left 70, which is cut
    // to 50 and leaves a width of zero.
    if (!allowInvert_) {
        // Edges do not pass each other.
        if (moveLeft)
            r.left = std::min(r.left, r.right);
        if (moveRight)
            r.right = std::max(r.right, r.left);
        if (moveTop)
            r.top = std::min(r.top, r.bottom);
        if (moveBottom)
            r.bottom = std::max(r.bottom, r.top);
    }
    // Each edge is clamped on its own, so a resized rectangle is cut at the bounds rather than
    // shifted back inside.
    if (bounded_) {
        r.left = std::clamp(r.left, bounds_.left, bounds_.right);
        r.right = std::clamp(r.right, bounds_.left, bounds_.right);
        r.top = std::clamp(r.top, bounds_.top, bounds_.bottom);
        r.bottom = std::clamp(r.bottom, bounds_.top, bounds_.bottom);
    }
    m_rect = r;
}

bool RectTracker::endTrack()
{
    if (!tracking_)
        return false;
    tracking_ = false;
    if (!allowInvert_)
        m_rect = normalizedRect();
    // A click without a drag leaves a zero width and returns false. With allowInvert the rectangle
    // may stay inverted; its width is then negative but not zero.
    return m_rect.width() != 0 && m_rect.height() != 0;
}

void RectTracker::cancelTrack()
{
    if (!tracking_)
        return;
    tracking_ = false;
    // For beginTrack this restores the normalised rectangle; for a rubber band, the empty
    // rectangle at the start point.
    m_rect = startRect_;
}

void RectTracker::draw(QPainter& painter) const
{
    const EdgeRect r = normalizedRect();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // The outline runs on the rectangle's inside pixels.
    const QRect outline(r.left, r.top, std::max(0, r.width() - 1), std::max(0, r.height() - 1));
    // DottedLine is checked first, so with both flags set the outline is dashed. The pen width 0
    // makes a one-pixel cosmetic pen.
    if (m_nStyle & DottedLine) {
        // Black dashes over white: visible on dark, light and noisy images alike.
        painter.setPen(QPen(Qt::white, 0, Qt::SolidLine));
        painter.drawRect(outline);
        QPen dashes(Qt::black, 0, Qt::CustomDashLine);
        dashes.setDashPattern({4.0, 4.0});
        painter.setPen(dashes);
        painter.drawRect(outline);
    } else if (m_nStyle & SolidLine) {
        painter.setPen(QPen(Qt::black, 0, Qt::SolidLine));
        painter.drawRect(outline);
    }
    if (m_nStyle & (ResizeInside | ResizeOutside)) {
        // The handles are filled after the outline, so they cover it where the two meet.
        for (int h = HitTopLeft; h <= HitLeft; ++h)
            painter.fillRect(handleRect(Hit(h)).toQRect(), Qt::black);
    }
    painter.restore();
}

}  // namespace fw
