#pragma once
// Mouse events sent straight to an image view's viewport, in client coordinates.
#include "display/VantorView.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace qvtest {

inline void sendMouse(CVantorView* view, QEvent::Type type, QPoint p, Qt::MouseButton button,
                      Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(p), view->viewport()->mapToGlobal(QPointF(p)), button, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &e);
}

inline void moveTo(CVantorView* view, QPoint p)
{
    sendMouse(view, QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
}

// A left-button drag: press, a move half way, the end, release.
inline void drag(CVantorView* view, QPoint from, QPoint to)
{
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

}  // namespace qvtest
