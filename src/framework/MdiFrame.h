#pragma once
// The main window: a multiple-document frame with two menu sets (without and with image
// windows), the toolbar, the status bar, accelerators, timers by id and a close request that
// the program may refuse. Commands go through the route active view, its document, active
// child frame, main frame, application.
#include "framework/Command.h"
#include "framework/MdiPlacement.h"
#include "framework/Menu.h"
#include "framework/Rect.h"
#include "framework/Timers.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <string>
#include <vector>

class QMenu;
class QShortcut;

namespace fw {

class ChildFrame;
class Document;
class StatusBar;
class ToolBar;
class View;

class MdiFrame : public QMainWindow, public CommandTarget, public CommandHost {
    Q_OBJECT
public:
    explicit MdiFrame(QWidget* parent = nullptr);
    ~MdiFrame() override;

    // Menus: the set shown while no image window is open and the set shown while one is.
    void setMenus(const MenuSpec& withoutWindows, const MenuSpec& withWindows);
    QMenu* popup(bool withWindows, int index) const;
    int popupCount(bool withWindows) const;
    bool showsWindowMenus() const { return showingWindowMenus_; }
    // Picks the menu set by whether child frames are open.
    void refreshMenuSet();
    // The item of `id` in the menu set shown now (null when none).
    QAction* menuAction(CommandId id) const;
    // State of a menu item as the user sees it when its menu opens.
    bool menuItemEnabled(CommandId id);
    bool menuItemChecked(CommandId id);

    ToolBar* toolBar() const { return toolBar_; }
    StatusBar* statusPanes() const { return statusBar_; }
    QMdiArea* mdiArea() const { return mdiArea_; }

    // Accelerator: the key runs `id` as a menu choice would; not while a pump runs.
    void addAccelerator(const QKeySequence& key, CommandId id);

    // The active image window: the MDI area's current sub-window.
    ChildFrame* activeChild() const;
    View* activeView() const;
    Document* activeDocument() const;
    // Open child frames (frames being closed are left out), in creation order.
    std::vector<ChildFrame*> childFrames() const;

    // The frame's own title; the window shows it followed by " - " and the active image
    // window's title, as long as one is active.
    void setFrameTitle(const std::string& title);
    void updateFrameTitle();

    // The room that image windows have: the MDI area's viewport (before the window is laid
    // out, the client area).
    QSize workspaceSize() const;
    // The position of a new child frame of `size`: cascaded, wrapping back to the top left.
    QPoint placeNewChild(const QSize& size, int step) { return placer_.place(size, workspaceSize(), step); }

    // Client area in window coordinates, menu bar excluded, right/bottom exclusive.
    EdgeRect clientRect() const;
    // Outer window rectangle in screen coordinates, right/bottom exclusive.
    EdgeRect screenRect() const;

    CommandRoute commandRoute() const;
    bool executeCommand(CommandId id) override;
    CommandUi commandState(CommandId id, QMenu* menu = nullptr, QAction* action = nullptr) override;
    void showPrompt(CommandId id) override;
    // The message pane's text while no prompt is shown (no menu open, no button under the
    // mouse).
    void showIdlePrompt() override;
    // Idle update of the toolbar buttons and status panes (see Application::runIdle).
    void idleUpdate();
    // The status pane `id` from its update handler now, outside idle time.
    void updatePane(int id);

    // Timers by id; each tick calls onTimer.
    void setTimer(int id, int ms, bool repeat = true) { timers_.start(id, ms, repeat); }
    bool stopTimer(int id) { return timers_.stop(id); }
    bool timerRunning(int id) const { return timers_.isRunning(id); }
    virtual void onTimer(int /*id*/) {}

    // A close request (the caption's close box, Exit): calls onClose, whose default is
    // closeWindow. The window never closes behind the program's back.
    virtual void onClose() { closeWindow(); }
    // Local files dropped on the window (after setAcceptDroppedFiles(true)), in drop order.
    virtual void onDropFiles(const std::vector<std::string>& /*paths*/) {}
    // Whether dropped files are taken now. While not, a drag over the window shows that it
    // cannot drop there, and a drop is refused.
    virtual bool canDropFiles() const { return true; }
    void setAcceptDroppedFiles(bool accept) { setAcceptDrops(accept); }
    // The framework's close processing: every document is asked to save; when none refuses,
    // all documents close, the window hides and the event loop ends.
    bool closeWindow();

    // Enables or disables the window's own menu bar, toolbar, MDI area and status bar
    // (the tool windows stay as they are). The image window active when they went off is the
    // active one again when they come back on.
    void setOwnControlsEnabled(bool enabled);

    // Called by child frames as they open and close.
    void childFramesChanged();
    // Called by a child frame about to close: when it is the active one, the frame active
    // before it becomes active again.
    void childClosing(ChildFrame* child);

    // Open child frames by activation, the active one last.
    std::vector<ChildFrame*> childFramesByActivation() const;
    // The Window menu (the popup holding Cascade): its fixed items, then a numbered entry per
    // open image window, the active one checked. Rebuilt as the menu opens.
    QMenu* windowMenu() const { return windowMenu_; }
    void updateWindowList();
    // Windows stepped down from the top left by a title bar each, keeping their sizes where
    // they fit, the active window on top.
    void cascadeChildren();

signals:
    void activeChildChanged();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void noteActivated(ChildFrame* child);
    std::vector<QMenu*> buildSet(const MenuSpec& spec);
    void showSet(bool withWindows);

    QMdiArea* mdiArea_;
    ToolBar* toolBar_;
    StatusBar* statusBar_;
    std::vector<QMenu*> menusWithout_, menusWith_;
    bool showingWindowMenus_ = false;
    TimerSet timers_;
    CascadePlacer placer_;
    std::string frameTitle_;
    std::string idleMessage_ = "Ready";
    std::vector<QPointer<ChildFrame>> activationOrder_;   // least recently active first
    QMenu* windowMenu_ = nullptr;
    QPointer<ChildFrame> activeWhileDisabled_;
    std::vector<QAction*> windowListItems_;
};

}  // namespace fw
