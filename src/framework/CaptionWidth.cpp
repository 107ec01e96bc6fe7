#include "framework/CaptionWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace fw {

int captionWidth(const QWidget& window, const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    // The window manager's icon, three buttons and the margins take about five caption heights.
    const int bar = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(title) + 5 * std::max(bar, QFontMetrics(font).height());
}

int widthForCaption(const QWidget& window, int clientWidth)
{
    if (!window.isWindow() || window.windowTitle().isEmpty())
        return clientWidth;
    return std::max(clientWidth, captionWidth(window, window.windowTitle()));
}

}  // namespace fw
