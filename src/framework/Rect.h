#pragma once
// A rectangle with the system's edge semantics: right and bottom are exclusive
// (right = left + width), unlike QRect::right().
#include <QRect>

namespace fw {

struct EdgeRect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    static EdgeRect from(const QRect& r) { return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
    QRect toQRect() const { return QRect(left, top, width(), height()); }
    bool operator==(const EdgeRect&) const = default;
};

}  // namespace fw
