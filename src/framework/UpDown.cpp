/*
 * Two focusless arrow buttons repeat while held. Each click moves the position one step within the
 * range and sends stepped, even at a limit where the position stays the same.
 */
#include "framework/UpDown.h"

#include <QToolButton>

#include <algorithm>

namespace fw {

UpDown::UpDown(QWidget* parent) : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    for (auto* b : {up_, down_}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    connect(up_, &QToolButton::clicked, this, [this] { step(+1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setRange(int low, int high)
{
    // Swapped bounds are accepted: setRange(10, 0) gives 0 to 10, and the position is clamped into
    // the new range.
    low_ = std::min(low, high);
    high_ = std::max(low, high);
    pos_ = std::clamp(pos_, low_, high_);
}

void UpDown::setPosition(int pos) { pos_ = std::clamp(pos, low_, high_); }

void UpDown::step(int delta)
{
    pos_ = std::clamp(pos_ + delta, low_, high_);
    emit stepped(delta);
}

void UpDown::resizeEvent(QResizeEvent*)
{
    // The up arrow takes the top half and the down arrow the rest: a height of 21 gives 10 and 11.
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    down_->setGeometry(0, h, width(), height() - h);
}

}  // namespace fw
