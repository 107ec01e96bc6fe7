/*
 * Implements the tool frame: setClient reparents the one child, and fitClient sizes the frame to
 * that child, widening it when the caption needs more room and centring the child across it. A
 * title change refits the frame, a close request becomes an onClose call, and gaining activation
 * becomes an onActivated call.
 */
#include "framework/MiniFrame.h"

#include "framework/CaptionWidth.h"

#include <QCloseEvent>

namespace fw {

MiniFrame::MiniFrame(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::CustomizeWindowHint)
{
}

void MiniFrame::setClient(QWidget* child)
{
    client_ = child;
    child->setParent(this);
    fitClient();
    child->show();
}

void MiniFrame::fitClient()
{
    if (!client_)
        return;
    const QSize size = client_->size();
    const int width = widthForCaption(*this, size.width());
    // The child is centred across the extra width: when widthForCaption gives 260 for a 200-wide
    // child, the child sits at x = 30.
    client_->move((width - size.width()) / 2, 0);
    setFixedSize(width, size.height());
}

void MiniFrame::centreOver(QWidget* over)
{
    QWidget* ref = over ? over : parentWidget();
    if (!ref)
        return;
    const QRect r = ref->frameGeometry();
    move(r.center() - QPoint(width() / 2, height() / 2));
}

void MiniFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the frame from closing by itself, so onClose alone decides what
    // happens (hiding, by default).
    event->ignore();
    onClose();
}

void MiniFrame::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowTitleChange)
        fitClient();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        onActivated();
}

}  // namespace fw
