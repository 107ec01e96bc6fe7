/*
 * Draws the toolbar icons and the program icon with QPainter at run time. drawingFor maps a
 * command id to a drawing function on a 30 x 15 canvas. toolbarIcon hands that function to
 * buttonIcon, which renders it at one and two times the pixels into one QIcon. An id with no
 * drawing gives a null QIcon. programIcon draws a chip in a 32-unit space at four sizes.
 */
#include "resources/ProgramIcons.h"

#include "resources/CommandIds.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace res {
namespace {

using Draw = std::function<void(QPainter&)>;

// Shared palette: kInk for outlines, kAccent for highlights, kPaper for light fills and kWarm for
// the folder.
const QColor kInk(40, 48, 64);
const QColor kAccent(32, 110, 200);
const QColor kPaper(250, 250, 245);
const QColor kWarm(230, 160, 40);

// Draws on a 30 x 15 canvas, at one and two times the pixels.
QIcon buttonIcon(const Draw& draw)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        // With scale 2 the pixmap is 60 x 30 pixels, yet p.scale keeps the drawing coordinates at
        // 30 x 15, so every drawing serves both sizes.
        QPixmap pixmap(30 * scale, 15 * scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(scale, scale);
        // Every drawing starts with this 1.2-wide ink pen with round joins and caps. A drawing
        // that changes the pen affects only its own pass.
        QPen pen(kInk, 1.2);
        pen.setJoinStyle(Qt::RoundJoin);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        draw(p);
        // The painter is ended before the pixmap's ratio is set and before the pixmap is copied
        // into the icon, so no painter is still active on it.
        p.end();
        // A ratio of 2 makes the 60 x 30 pixmap report a 30 x 15 size, so Qt can choose it on
        // screens of twice the density.
        pixmap.setDevicePixelRatio(scale);
        icon.addPixmap(pixmap);
    }
    return icon;
}

void magnifier(QPainter& p, bool plus)
{
    p.setBrush(kPaper);
    // The lens circle is centred at (13, 6.5) and the handle runs diagonally from its lower right.
    // The accent bar through the centre is the minus, and plus crosses it with a vertical bar.
    p.drawEllipse(QPointF(13, 6.5), 4.8, 4.8);
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(16.5, 10), QPointF(20, 13.5));
    p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10.5, 6.5), QPointF(15.5, 6.5));
    if (plus)
        p.drawLine(QPointF(13, 4), QPointF(13, 9));
}

Draw drawingFor(int id)
{
    switch (id) {
    case cmd::FileOpen:
        return [](QPainter& p) {
            QPainterPath folder;
            folder.moveTo(8, 3); folder.lineTo(12, 3); folder.lineTo(13.5, 4.5);
            folder.lineTo(21, 4.5); folder.lineTo(21, 12.5); folder.lineTo(8, 12.5);
            folder.closeSubpath();
            p.setBrush(kWarm);
            p.drawPath(folder);
            QPainterPath flap;
            flap.moveTo(8, 12.5); flap.lineTo(10.5, 7); flap.lineTo(23, 7); flap.lineTo(21, 12.5);
            flap.closeSubpath();
            p.setBrush(QColor(245, 200, 90));
            p.drawPath(flap);
        };
    case cmd::FileSave:
        return [](QPainter& p) {
            p.setBrush(kAccent);
            p.drawRoundedRect(QRectF(9, 1.5, 12, 12), 1.2, 1.2);
            p.setBrush(kPaper);
            p.drawRect(QRectF(11.5, 1.5, 7, 4.5));
            p.drawRect(QRectF(11, 8.5, 8, 5));
        };
    case cmd::FilePrint:
        return [](QPainter& p) {
            p.setBrush(kPaper);
            p.drawRect(QRectF(11, 1.5, 8, 4));
            p.setBrush(QColor(170, 175, 185));
            p.drawRoundedRect(QRectF(8, 5.5, 14, 6), 1.5, 1.5);
            p.setBrush(kPaper);
            p.drawRect(QRectF(11, 9.5, 8, 4));
        };
    case cmd::Focus:
        return [](QPainter& p) {
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPointF(15, 7.5), 5.5, 5.5);
            p.setPen(QPen(kAccent, 1.2));
            p.drawEllipse(QPointF(15, 7.5), 2, 2);
            p.setPen(QPen(kInk, 1.2));
            p.drawLine(QPointF(15, 0.5), QPointF(15, 3.5));
            p.drawLine(QPointF(15, 11.5), QPointF(15, 14.5));
            p.drawLine(QPointF(8, 7.5), QPointF(11, 7.5));
            p.drawLine(QPointF(19, 7.5), QPointF(22, 7.5));
        };
    case cmd::Acquire:
        return [](QPainter& p) {
            // A camera body with its lens.
            p.setBrush(QColor(90, 98, 115));
            p.drawRoundedRect(QRectF(7.5, 3.5, 15, 10), 1.5, 1.5);
            p.drawRect(QRectF(11, 1.5, 5, 2));
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(15, 8.5), 3.3, 3.3);
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(15, 8.5), 1.2, 1.2);
        };
    case cmd::Scan:
        return [](QPainter& p) {
            // Frames one after another.
            for (int i = 2; i >= 0; --i) {
                p.setBrush(i == 0 ? kAccent : kPaper);
                p.drawRect(QRectF(8 + 3 * i, 1.5 + 2 * i, 9, 7.5));
            }
        };
    case cmd::Video:
        return [](QPainter& p) {
            p.setBrush(QColor(90, 98, 115));
            p.drawRoundedRect(QRectF(7, 2.5, 16, 10), 1.5, 1.5);
            QPainterPath play;
            play.moveTo(13, 4.8); play.lineTo(18.5, 7.5); play.lineTo(13, 10.2); play.closeSubpath();
            // With no pen, the triangle is filled in paper without an ink outline.
            p.setPen(Qt::NoPen);
            p.setBrush(kPaper);
            p.drawPath(play);
        };
    case cmd::SetRoi:
        return [](QPainter& p) {
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(7.5, 1.5, 15, 12));
            p.setPen(QPen(kAccent, 1.2, Qt::DashLine));
            p.drawRect(QRectF(11, 4.5, 7, 6));
        };
    case cmd::SetFullCcd:
        return [](QPainter& p) {
            p.setBrush(QColor(200, 215, 235));
            p.drawRect(QRectF(7.5, 1.5, 15, 12));
            p.setPen(QPen(kAccent, 1.6));
            for (QPointF c : {QPointF(7.5, 1.5), QPointF(22.5, 1.5), QPointF(7.5, 13.5),
                              QPointF(22.5, 13.5)}) {
                // sx and sy point each tick inward. The top-right corner (22.5, 1.5) gets sx = -1
                // and sy = 1, so its ticks run left to 19.5 and down to 4.5.
                const double sx = c.x() < 15 ? 1 : -1, sy = c.y() < 7 ? 1 : -1;
                p.drawLine(c, c + QPointF(3 * sx, 0));
                p.drawLine(c, c + QPointF(0, 3 * sy));
            }
        };
    case cmd::ZoomIn:
        return [](QPainter& p) { magnifier(p, true); };
    case cmd::ZoomOut:
        return [](QPainter& p) { magnifier(p, false); };
    case cmd::BrightnessContrast:
        return [](QPainter& p) {
            // A disc half light, half dark.
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(15, 7.5), 5.5, 5.5);
            QPainterPath dark;
            dark.moveTo(15, 2);
            // Starting at the top, 90 degrees, a sweep of -180 runs clockwise down the right side.
            // closeSubpath adds the vertical diameter, so the right half is filled dark.
            dark.arcTo(QRectF(9.5, 2, 11, 11), 90, -180);
            dark.closeSubpath();
            p.setBrush(kInk);
            p.drawPath(dark);
        };
    case cmd::Exposure:
        return [](QPainter& p) {
            // A stopwatch.
            p.setBrush(kPaper);
            p.drawEllipse(QPointF(15, 8.3), 5.3, 5.3);
            p.drawLine(QPointF(15, 3), QPointF(15, 1.5));
            p.drawLine(QPointF(13.3, 1.2), QPointF(16.7, 1.2));
            p.setPen(QPen(kAccent, 1.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(15, 8.3), QPointF(17.5, 5.8));
        };
    case cmd::HelpTopics:
        return [](QPainter& p) {
            p.setBrush(kAccent);
            p.drawEllipse(QPointF(15, 7.5), 6, 6);
            QFont f;
            // The pixel size is in canvas units and is scaled with the painter, so the mark
            // doubles on the 2x pixmap.
            f.setPixelSize(10);
            f.setBold(true);
            p.setFont(f);
            p.setPen(kPaper);
            p.drawText(QRectF(9, 1.5, 12, 12), Qt::AlignCenter, "?");
        };
    default:
        // An empty std::function, which toolbarIcon tests in order to return a null QIcon.
        return {};
    }
}

}  // namespace

QIcon toolbarIcon(int commandId)
{
    const Draw draw = drawingFor(commandId);
    return draw ? buttonIcon(draw) : QIcon();
}

QIcon programIcon()
{
    // Made afresh each time: no pixmap may outlive the application object.
    QIcon result;
    {
        for (int size : {16, 32, 48, 64}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            // The drawing is laid out for 32 units, so size 16 scales by 0.5 and size 64 by 2.
            p.scale(size / 32.0, size / 32.0);
            // A sensor chip in its package: pins, the dark die and its pixel grid.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(190, 160, 80));
            // Five pins at top and bottom, at x = 7 + 4.2 i; the last, i = 4, spans 23.8 to 25.8.
            for (int i = 0; i < 5; ++i) {
                p.drawRect(QRectF(7 + 4.2 * i, 1, 2, 4));
                p.drawRect(QRectF(7 + 4.2 * i, 27, 2, 4));
            }
            p.setBrush(QColor(60, 64, 72));
            p.drawRoundedRect(QRectF(3, 4, 26, 24), 2.5, 2.5);
            p.setBrush(QColor(40, 90, 170));
            p.drawRect(QRectF(8, 9, 16, 14));
            p.setPen(QPen(QColor(140, 180, 235), 0.8));
            // Three lines each way split the 16 x 14 die into a 4 x 4 grid: verticals at 12, 16
            // and 20, horizontals at 12.5, 16 and 19.5.
            for (int i = 1; i < 4; ++i) {
                p.drawLine(QPointF(8 + 4 * i, 9), QPointF(8 + 4 * i, 23));
                p.drawLine(QPointF(8, 9 + 3.5 * i), QPointF(24, 9 + 3.5 * i));
            }
            p.end();
            result.addPixmap(pixmap);
        }
    }
    return result;
}

}  // namespace res
