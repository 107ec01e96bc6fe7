#include "framework/StatusBar.h"

#include <QPainter>
#include <QStyleOption>

namespace fw {

StatusPane::StatusPane(int id, int width, QWidget* parent) : QWidget(parent), id_(id), width_(width)
{
    setFixedWidth(width);
}

QSize StatusPane::sizeHint() const { return QSize(width_, fontMetrics().height() + 4); }

void StatusPane::setText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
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
    if (enabled_)
        p.drawText(rect().adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QString::fromStdString(text_));
}

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent) { setSizeGripEnabled(false); }

StatusPane* StatusBar::addPane(int id, int width, const std::string& text)
{
    auto* pane = new StatusPane(id, width, this);
    pane->setText(text);
    addPermanentWidget(pane);
    panes_[id] = pane;
    order_.push_back(id);
    return pane;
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
    repaint();
}

std::string StatusBar::messageText() const { return currentMessage().toStdString(); }

}  // namespace fw
