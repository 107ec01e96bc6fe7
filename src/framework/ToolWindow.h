#pragma once
// A modeless tool window. The object lives as long as its owner; its window is made by
// create() and destroyed by destroyWindow(), as often as needed. The owner is the main window.
// On initialisation the window places itself relative to the owner's lower right corner.
#include "framework/Rect.h"

#include <QPoint>
#include <QPointer>

class QWidget;

namespace fw {

class DataExchange;
class Dialog;

// Where a tool window goes: when the owner's right edge > dx and its bottom edge > dy, the
// top-left corner is (right - dx, bottom - dy); otherwise the template's position stays.
QPoint toolWindowPosition(const EdgeRect& owner, const QPoint& templatePosition, int dx, int dy);

class ToolWindow {
public:
    // owner: the window that owns it; null means the application's main window.
    explicit ToolWindow(QWidget* owner = nullptr);
    virtual ~ToolWindow();
    ToolWindow(const ToolWindow&) = delete;
    ToolWindow& operator=(const ToolWindow&) = delete;

    // Makes the window when there is none: builds it, initialises it, shows it.
    // Returns false when it had one already.
    bool create();
    // Destroys the window (hidden at once, deleted once no pump runs).
    void destroyWindow();
    // Destroys the window at once. Only for a window that lives within one call of its owner
    // (a wait's progress window), called once that call's pumps have returned: no handler of
    // the window can be running then. Called inside a pump deeper than the one the window was
    // made in, it destroys the window as destroyWindow does.
    void destroyWindowNow();
    bool hasWindow() const { return window_ != nullptr; }
    Dialog* window() const { return window_; }
    bool isVisible() const;
    void show();
    void hide();

    // Offset from the owner's lower right corner; (0, 0) means no placement.
    void setCornerOffset(int dx, int dy) { dx_ = dx; dy_ = dy; }
    QWidget* owner() const;

    // Overridables. buildWindow lays out the template (size, title, controls); onInitDialog
    // runs after it (the default places the window and loads the data).
    virtual void buildWindow(Dialog& window) = 0;
    virtual bool onInitDialog();
    virtual void doDataExchange(DataExchange& /*dx*/) {}
    // The caption's close box; default as Cancel.
    virtual void onClose() { onCancel(); }
    // Enter and Escape; default hide the window (it stays existing).
    virtual void onOK();
    virtual void onCancel();
    // The window is going away (before it is deleted).
    virtual void onDestroyWindow() {}

    bool updateData(bool save = true);
    // A template that asks to be centred: over the owner (over the screen without one).
    void setTemplateCentred(bool centred) { centred_ = centred; }

private:
    class Window;
    // Detaches the window from this object and hides it; null when there is none.
    Window* takeWindow();

    QPointer<QWidget> owner_;
    Dialog* window_ = nullptr;
    int createdAtDepth_ = 0;   // the pump depth create() ran at
    int dx_ = 0, dy_ = 0;
    bool centred_ = false;
};

}  // namespace fw
