/*
 * Shows one splash window, drawn at run time, and takes it down on the first of three events.
 * These are its 2.5 s timer, a key or mouse press passed through PreTranslateAppMessage, and a
 * modal window about to show, seen by its application-wide event filter. ShowSplash creates the
 * window only when splashes are enabled and none exists. c_pSplashWnd tracks that window and is
 * cleared by HideSplash and by the destructor.
 */
#include "mainwnd/SplashWnd.h"

#include "framework/Application.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "resources/MainStringIds.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QTimerEvent>

bool CSplashWnd::c_bShowSplashWnd = true;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

CSplashWnd::CSplashWnd() : QWidget(nullptr) {}

CSplashWnd::~CSplashWnd()
{
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplash(bool enable) { c_bShowSplashWnd = enable; }

void CSplashWnd::ShowSplash(QWidget* parent)
{
    if (!c_bShowSplashWnd || c_pSplashWnd)
        return;
    c_pSplashWnd = new CSplashWnd;
    // On failure the destructor resets c_pSplashWnd, which still points at this object, so a later
    // ShowSplash can try again.
    if (!c_pSplashWnd->Create(parent)) {
        delete c_pSplashWnd;
        return;
    }
    c_pSplashWnd->repaint();
}

// While a splash exists, a key or mouse press hides it and returns true, swallowing the press;
// once HideSplash has cleared the pointer, presses pass through.
bool CSplashWnd::PreTranslateAppMessage(QEvent* event)
{
    if (!c_pSplashWnd || !event)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::NonClientAreaMouseButtonPress:
        c_pSplashWnd->HideSplash();
        return true;
    default:
        return false;
    }
}

namespace {

// The font of `points` or smaller, down to 6 points, in which `text` shows whole in `room`.
QFont fittedFont(const QString& family, int points, QFont::Weight weight, const QString& text,
                 const QSize& room)
{
    // Tries sizes downwards from `points` until the text's bounding box fits the room's width and
    // the line height fits its height. The smallest size it sets is 7, so a text that never fits
    // keeps 7 points. Example: the title starts at 40 within 256 x 70.
    QFont font(family, points, weight);
    for (; points > 6; --points) {
        font.setPointSize(points);
        const QRect need = QFontMetrics(font).boundingRect(text);
        if (need.width() <= room.width() && QFontMetrics(font).height() <= room.height())
            break;
    }
    return font;
}

}  // namespace

std::vector<CSplashWnd::SplashText> CSplashWnd::SplashTexts()
{
    // Left of the sensor, which starts at x 292.
    const QRect titleRect(30, 80, 256, 70);
    const QRect lineRect(32, 150, 254, 30);
    const QRect versionRect(32, 270, 254, 24);
    const QString title = "QV Image";
    const QString line = "Scientific camera imaging";
    const QString version = QString("Version %1").arg(res::kProgramVersion);
    return {
        {titleRect, fittedFont("Sans", 40, QFont::Bold, title, titleRect.size()), title},
        {lineRect, fittedFont("Sans", 13, QFont::Normal, line, lineRect.size()), line},
        {versionRect, fittedFont("Sans", 13, QFont::Normal, version, versionRect.size()), version},
    };
}

QPixmap CSplashWnd::SplashPicture()
{
    QPixmap picture(520, 317);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 317);
    sky.setColorAt(0.0, QColor(16, 24, 64));
    sky.setColorAt(1.0, QColor(0, 96, 128));
    p.fillRect(picture.rect(), sky);

    // A sensor: a grid of pixels with a bright spot, the program's subject.
    const QRect chip(300, 60, 180, 180);
    p.fillRect(chip.adjusted(-8, -8, 8, 8), QColor(64, 64, 72));
    // Cells of 14 px on a 15 px pitch leave 1 px gaps, and 12 x 15 = 180 fills the chip.
    // Brightness falls with squared distance from cell (7, 4): that cell gets 255, its neighbour
    // (8, 4) gets 237, and far cells such as (0, 0) stop at 24.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const int dx = x - 7, dy = y - 4;
            const int level = std::max(24, 255 - 18 * (dx * dx + dy * dy));
            p.fillRect(chip.x() + x * 15, chip.y() + y * 15, 14, 14, QColor(level, level, level / 2 + 64));
        }

    p.setPen(Qt::white);
    for (const SplashText& t : SplashTexts()) {
        p.setFont(t.font);
        p.drawText(t.rect, Qt::AlignLeft | Qt::AlignVCenter, t.text);
    }
    return picture;
}

bool CSplashWnd::Create(QWidget* parent)
{
    m_bitmap = SplashPicture();
    if (m_bitmap.isNull())
        return false;
    setParent(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setCursor(Qt::ArrowCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(m_bitmap.size());
    move(0, 0);
    // A failed OnCreate returns false with the window never shown, and ShowSplash then deletes it.
    if (OnCreate() != 0)
        return false;
    show();
    return true;
}

int CSplashWnd::OnCreate()
{
    // Centred over a visible parent, else on the screen.
    QWidget* p = parentWidget();
    QRect area;
    if (p && p->isVisible())
        area = p->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->geometry();
    // With no visible parent and no primary screen, the window stays at 0, 0.
    if (!area.isNull())
        move(area.center() - QPoint(width() / 2, height() / 2));
    m_nTimer = startTimer(TimerSplashMs);
    if (m_nTimer == 0)
        return -1;
    qApp->installEventFilter(this);
    return 0;
}

void CSplashWnd::OnPaint(QPainter& dc) { dc.drawPixmap(0, 0, m_bitmap); }

void CSplashWnd::OnTimer(int) { HideSplash(); }

void CSplashWnd::HideSplash()
{
    if (m_nTimer) {
        killTimer(m_nTimer);
        m_nTimer = 0;
    }
    qApp->removeEventFilter(this);
    hide();
    // Clearing the pointer here stops the swallowing of presses at once and lets ShowSplash make a
    // new splash.
    if (c_pSplashWnd == this)
        c_pSplashWnd = nullptr;
    // Deletion is left to fw::destroyLater rather than done here, because HideSplash is called
    // from this object's own timer and event handlers.
    PostNcDestroy();
    if (fw::Application* a = fw::app())
        if (fw::MdiFrame* frame = a->mainWindow())
            frame->update();
}

void CSplashWnd::PostNcDestroy() { fw::destroyLater(this); }

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter dc(this);
    OnPaint(dc);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_nTimer)
        OnTimer(TimerSplash);
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    // Sees every object's events. A modal top-level window being shown hides the splash, and
    // returning false lets the Show proceed.
    if (event->type() == QEvent::Show && watched != this && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        if (w->isWindow() && w->isModal())
            HideSplash();
    }
    return false;
}
