/*
 * splitRows fills rows greedily by each title's width; layoutTabs moves the row holding the chosen
 * tab to the top, stretches each row to the full width and stores one rectangle per tab in rects_.
 * Painting and mouse hits both read rects_, so layoutTabs must run after any change of tabs, width
 * or choice; addTab, setCurrentIndex and resizeEvent each call it.
 */
#include "framework/TabRows.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace fw {

TabRows::TabRows(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

int TabRows::addTab(const QString& text)
{
    texts_.push_back(text);
    // The first tab added becomes current without sending currentChanged.
    if (current_ < 0)
        current_ = 0;
    layoutTabs();
    return count() - 1;
}

QString TabRows::tabText(int index) const
{
    return index >= 0 && index < count() ? texts_[size_t(index)] : QString();
}

void TabRows::setCurrentIndex(int index)
{
    // Out-of-range indexes and the current one are ignored, so no signal is sent for them.
    if (index < 0 || index >= count() || index == current_)
        return;
    current_ = index;
    layoutTabs();
    update();
    emit currentChanged(index);
}

QRect TabRows::tabRect(int index) const
{
    return index >= 0 && index < int(rects_.size()) ? rects_[size_t(index)] : QRect();
}

int TabRows::tabWidth(int index) const
{
    // The title's width plus 16 pixels of padding; index must be valid, it is not checked.
    return fontMetrics().horizontalAdvance(texts_[size_t(index)]) + 16;
}

int TabRows::rowHeight() const { return fontMetrics().height() + 10; }

std::vector<std::vector<int>> TabRows::splitRows(int width) const
{
    std::vector<std::vector<int>> rows;
    int used = 0;
    for (int i = 0; i < count(); ++i) {
        const int w = tabWidth(i);
        // A new row starts when a tab does not fit and the row already has one, so a tab wider
        // than the whole width still gets a row to itself. Width 200 and tabs of 80, 80, 80 give
        // rows [0, 1] and [2].
        if (rows.empty() || (used + w > width && !rows.back().empty())) {
            rows.emplace_back();
            used = 0;
        }
        rows.back().push_back(i);
        used += w;
    }
    return rows;
}

int TabRows::heightForWidth(int w) const
{
    // At least one row high, even with no tabs.
    return std::max<int>(1, int(splitRows(w).size())) * rowHeight();
}

QSize TabRows::sizeHint() const
{
    int w = 0;
    for (int i = 0; i < count(); ++i)
        w += tabWidth(i);
    // The size hint asks for one row wide enough for all tabs.
    return QSize(w, rowHeight());
}

void TabRows::layoutTabs()
{
    // At least 1 pixel, so a widget not yet sized still splits, each tab on its own row.
    rows_ = splitRows(std::max(1, width()));
    // The row with the chosen tab comes first, next to the pages; the others keep their order.
    auto chosen = std::find_if(rows_.begin(), rows_.end(), [this](const std::vector<int>& r) {
        return std::find(r.begin(), r.end(), current_) != r.end();
    });
    if (chosen != rows_.end())
        std::rotate(rows_.begin(), chosen, chosen + 1);
    rects_.assign(texts_.size(), QRect());
    const int h = rowHeight();
    for (size_t r = 0; r < rows_.size(); ++r) {
        const std::vector<int>& row = rows_[r];
        int natural = 0;
        for (int i : row)
            natural += tabWidth(i);
        // Widen every tab of the row by its share of what is left.
        const int spare = std::max(0, width() - natural);
        int x = 0;
        for (size_t k = 0; k < row.size(); ++k) {
            // The spare is shared by integer division; the last tab takes whatever is left. Width
            // 200, natural 170 and 4 tabs give each tab 7 more, and the last one also gets the
            // remaining 2.
            int w = tabWidth(row[k]) + spare / int(row.size());
            if (k + 1 == row.size())
                w = width() - x;
            // Row r lies at y = r * h, so the chosen row is at the top.
            rects_[size_t(row[k])] = QRect(x, int(r) * h, w, h);
            x += w;
        }
    }
}

void TabRows::resizeEvent(QResizeEvent*) { layoutTabs(); }

void TabRows::paintEvent(QPaintEvent*)
{
    // Drawn here rather than by the style: styles draw one row of tabs only.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPalette& pal = palette();
    for (int i = 0; i < count(); ++i) {
        const bool chosen = i == current_;
        QRect r = rects_[size_t(i)].adjusted(0, 0, -1, -1);
        // Unchosen tabs are drawn 1 pixel narrower on each side and 2 pixels shorter at the
        // bottom, so the chosen tab stands larger.
        if (!chosen)
            r.adjust(1, 0, -1, -2);
        p.setPen(pal.color(QPalette::Mid));
        p.setBrush(chosen ? pal.color(QPalette::Window) : pal.color(QPalette::Button).darker(104));
        p.drawRect(r);
        if (chosen) {
            // Open towards the pages.
            p.setPen(pal.color(QPalette::Window));
            p.drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
        }
        p.setPen(pal.color(QPalette::WindowText));
        p.drawText(r, Qt::AlignCenter, texts_[size_t(i)]);
        // The focus frame is drawn only on the chosen tab and only while the widget has focus.
        if (chosen && hasFocus()) {
            QRect f = r.adjusted(4, 3, -4, -3);
            p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(f);
        }
    }
}

void TabRows::mousePressEvent(QMouseEvent* event)
{
    for (int i = 0; i < count(); ++i) {
        // The first tab containing the point wins; a click outside every tab goes to QWidget.
        if (rects_[size_t(i)].contains(event->position().toPoint())) {
            setCurrentIndex(i);
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TabRows::keyPressEvent(QKeyEvent* event)
{
    // Left and Right move one tab and stop at either end; other keys are passed on.
    if (event->key() == Qt::Key_Left && current_ > 0)
        setCurrentIndex(current_ - 1);
    else if (event->key() == Qt::Key_Right && current_ + 1 < count())
        setCurrentIndex(current_ + 1);
    else
        QWidget::keyPressEvent(event);
}

}  // namespace fw
