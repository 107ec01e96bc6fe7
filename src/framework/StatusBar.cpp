/*
 * Each StatusPane holds a text and an enabled flag, repaints only when one of them really changes,
 * and draws a sunken frame with the text inside its margins. StatusBar makes panes as permanent
 * widgets and keeps them in a map by id for lookup and in a vector for their order of creation.
 * Every by-id call goes through pane(), so for an unknown id it does nothing or gives an empty
 * text or false.
 */
#include "framework/StatusBar.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOption>

#include <algorithm>

namespace fw {

StatusPane::StatusPane(int id, int width, QWidget* parent) : QWidget(parent), id_(id), width_(width)
{
    setFixedWidth(width);
}

QSize StatusPane::sizeHint() const { return QSize(width_, fontMetrics().height() + 4); }

void StatusPane::fitTexts(const std::vector<std::string>& texts)
{
    const QFontMetrics fm = fontMetrics();
    int widest = 0;
    for (const std::string& t : texts)
        widest = std::max(widest, fm.horizontalAdvance(QString::fromStdString(t)));
    // textRect loses kTextMargin on each side, so the widest text needs both margins and one pixel
    // more: widest 50 gives 50 + 6 + 1 = 57. The pane only ever grows.
    const int needed = widest + 2 * kTextMargin + 1;
    if (needed > width_) {
        width_ = needed;
        setFixedWidth(width_);
    }
}

void StatusPane::setText(const std::string& text)
{
    // The same text again costs no repaint.
    if (text == text_)
        return;
    text_ = text;
    // repaint() draws at once rather than waiting for the event loop, so the new text shows even
    // during a long operation.
    repaint();
}

void StatusPane::setEnabledPane(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    repaint();
}

void StatusPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.frameShape = QFrame::Panel;
    opt.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_Frame, &opt, &p, this);
    // A disabled pane still draws its frame, only without the text.
    if (enabled_)
        p.drawText(textRect(), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(text_));
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

StatusPane* StatusBar::addPane(int id, int width, const std::string& text)
{
    auto* pane = new StatusPane(id, width, this);
    pane->setText(text);
    addPermanentWidget(pane);
    // A repeated id points the map at the new pane; the earlier pane stays in the bar and order_
    // holds the id twice.
    panes_[id] = pane;
    order_.push_back(id);
    return pane;
}

void StatusBar::fitPane(int id, const std::vector<std::string>& texts)
{
    if (StatusPane* p = pane(id))
        p->fitTexts(texts);
}

StatusPane* StatusBar::pane(int id) const
{
    auto it = panes_.find(id);
    return it == panes_.end() ? nullptr : it->second;
}

void StatusBar::setPaneText(int id, const std::string& text)
{
    if (StatusPane* p = pane(id))
        p->setText(text);
}

void StatusBar::setPaneEnabled(int id, bool enabled)
{
    if (StatusPane* p = pane(id))
        p->setEnabledPane(enabled);
}

std::string StatusBar::paneText(int id) const
{
    StatusPane* p = pane(id);
    return p ? p->text() : std::string();
}

bool StatusBar::paneEnabled(int id) const
{
    StatusPane* p = pane(id);
    return p && p->paneEnabled();
}

std::string StatusBar::paneShownText(int id) const
{
    StatusPane* p = pane(id);
    return p ? p->shownText() : std::string();
}

void StatusBar::setMessageText(const std::string& text)
{
    showMessage(QString::fromStdString(text));
    // Repainted at once so the message shows before control returns to the event loop.
    repaint();
}

std::string StatusBar::messageText() const { return currentMessage().toStdString(); }

}  // namespace fw
