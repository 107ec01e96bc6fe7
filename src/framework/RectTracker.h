#pragma once
// A rectangle the user draws or edits with the mouse: a rubber band from a point, moved by its
// inside, resized by its corner and edge handles, always kept within a bounding rectangle when
// one is set. The tracker follows the mouse events it is given (begin, move, end or cancel);
// it draws itself and names the cursor shape for each part of it.
#include "framework/Rect.h"

#include <QPoint>
#include <Qt>

class QPainter;

namespace fw {

class RectTracker {
public:
    // Style flags.
    enum Style : unsigned {
        SolidLine = 1,      // a solid outline
        DottedLine = 2,     // a dotted outline
        ResizeInside = 4,   // handles inside the rectangle
        ResizeOutside = 8,  // handles outside the rectangle
    };
    // The part of the tracker under a point.
    enum Hit {
        HitNothing = -1,
        HitTopLeft = 0,
        HitTopRight = 1,
        HitBottomRight = 2,
        HitBottomLeft = 3,
        HitTop = 4,
        HitRight = 5,
        HitBottom = 6,
        HitLeft = 7,
        HitMiddle = 8,
    };

    RectTracker() = default;
    RectTracker(const EdgeRect& rect, unsigned style) : m_rect(rect), m_nStyle(style) {}

    // The rectangle as tracked: while a rubber band is inverted, left may exceed right.
    EdgeRect m_rect;
    unsigned m_nStyle = 0;
    int m_nHandleSize = 7;

    // Points and rectangles are kept within these bounds (right and bottom exclusive edges,
    // which a point may reach).
    void setBounds(const EdgeRect& bounds) { bounds_ = bounds; bounded_ = true; }
    bool bounded() const { return bounded_; }
    const EdgeRect& bounds() const { return bounds_; }

    // The rectangle with left <= right and top <= bottom.
    EdgeRect normalizedRect() const;
    // The normalised rectangle with the outside handles, which is what the tracker covers on
    // the screen.
    EdgeRect trueRect() const;
    // The part of the tracker at the point; handles exist only with a resize style.
    Hit hitTest(QPoint point) const;
    static Qt::CursorShape cursorFor(Hit hit);

    // --- Following the mouse
    // A new rubber band from the point (brought into the bounds): the bottom right corner
    // follows the mouse; with allowInvert it may pass the starting point.
    void beginRubberBand(QPoint point, bool allowInvert = true);
    // Starts moving or resizing by the part under the point; false when nothing is hit.
    bool beginTrack(QPoint point, bool allowInvert = false);
    // The mouse is at the point now.
    void trackTo(QPoint point);
    // The button went up: the rectangle stays as tracked, normalised unless inverting is
    // allowed. Returns false when the rectangle is empty.
    bool endTrack();
    // Escape: the rectangle goes back to what it was when the tracking began.
    void cancelTrack();
    bool tracking() const { return tracking_; }

    // Outline and handles on the painter.
    void draw(QPainter& painter) const;

private:
    QPoint clampPoint(QPoint point) const;
    EdgeRect handleRect(Hit hit) const;

    EdgeRect bounds_;
    bool bounded_ = false;
    bool tracking_ = false;
    bool allowInvert_ = false;
    Hit hit_ = HitNothing;
    QPoint start_;
    EdgeRect startRect_;
};

}  // namespace fw
