/*
 * Builds the shared dialog font from the header's constants and measures its base units. It also
 * supplies one application-wide proxy style that narrows the gap between a check box or radio
 * indicator and its text.
 */
#include "framework/DialogFont.h"

#include <QFontMetrics>

namespace fw {

QFont dialogFont()
{
    QFont font(kDialogFontFamily);
    font.setPixelSize(kDialogFontPixels);
    font.setStyleHint(QFont::SansSerif);
    // Set a little closer, its 52 letters average exactly the 6 pixels of the base unit.
    font.setLetterSpacing(QFont::PercentageSpacing, kDialogFontSpacingPercent);
    return font;
}

int fontBaseUnitX(const QFont& font)
{
    const int width =
        QFontMetrics(font).horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // width / 26 is twice the 52-letter average, so adding 1 and halving rounds half up: a width
    // of 338 gives 13, then 7.
    return (width / 26 + 1) / 2;
}

int fontBaseUnitY(const QFont& font) { return QFontMetrics(font).height(); }

}  // namespace fw

#include <QApplication>
#include <QPointer>
#include <QProxyStyle>

namespace fw {
namespace {

class DialogButtonStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing)
            return 2;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

}  // namespace

QStyle* dialogButtonStyle()
{
    // Created on the first call made while an application exists, and parented to that
    // application. The QPointer turns null once the application deletes it. Null is returned
    // before any application exists.
    static QPointer<QStyle> style;
    if (!style && QCoreApplication::instance()) {
        style = new DialogButtonStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style.data();
}

}  // namespace fw
