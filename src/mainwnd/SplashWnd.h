#pragma once
// The splash window: the start-up picture in the middle of the screen, gone after 2.5 s or at
// the first key or mouse-button press, which it swallows.
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>
#include <vector>

class QEvent;
class QPainter;
class QPaintEvent;
class QTimerEvent;

// The splash window's timer.
inline constexpr int TimerSplash = 1;
inline constexpr int TimerSplashMs = 2500;

class CSplashWnd : public QWidget {  // the framework has no plain window class
public:
    static constexpr int IdSplashBitmap = 102;  // 520 x 317

    ~CSplashWnd() override;  // clears the single-instance pointer

    static void EnableSplash(bool enable);
    static void ShowSplash(QWidget* parent);
    static bool PreTranslateAppMessage(QEvent* event);  // true: the press was swallowed

    bool Create(QWidget* parent);  // false when the picture cannot be loaded
    void HideSplash();             // destroys the window and repaints the main window
    int OnCreate();                // centres, starts TimerSplash; -1 on failure
    void OnPaint(QPainter& dc);
    void OnTimer(int id);
    void PostNcDestroy();          // deletes the object once its window is gone

    // The one splash window, null when there is none.
    static CSplashWnd* instance() { return c_pSplashWnd; }

    // The start-up picture, drawn by the program itself.
    static QPixmap SplashPicture();
    // The picture's texts, each in the largest font up to its own in which it shows whole.
    struct SplashText {
        QRect rect;
        QFont font;
        QString text;
    };
    static std::vector<SplashText> SplashTexts();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // A modal window (a message box) about to show hides the splash first, so that no click
    // meant for the box is swallowed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CSplashWnd();

    QPixmap m_bitmap;                       // the splash picture
    int m_nTimer = 0;                       // Qt's id of TimerSplash

    static bool c_bShowSplashWnd;           // this run shows a splash at all
    static CSplashWnd* c_pSplashWnd;        // the one splash window
};
