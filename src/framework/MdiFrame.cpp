/*
 * Builds the main window around a QMdiArea with a toolbar and status bar, and routes commands,
 * menu state, titles and closing through it. setMenus builds two menu sets, and showSet swaps
 * which one is on the menu bar, chosen again from childFrames() as child frames open and close.
 * Both sets are kept in the frame's vectors and deleted only when setMenus replaces them. Commands
 * and update queries go through commandRoute, which reads the active child, view and document at
 * call time. Sub-window activation records the activation order, retitles the frame and emits
 * activeChildChanged, while closing goes through closeEvent, onClose and closeWindow.
 */
#include "framework/MdiFrame.h"

#include "framework/Application.h"
#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/Pump.h"
#include "framework/StandardCommands.h"
#include "framework/StatusBar.h"
#include "framework/StringTable.h"
#include "framework/ToolBar.h"
#include "framework/View.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QStatusTipEvent>

namespace fw {

// The timer callback forwards each tick's id to the virtual onTimer, and the status bar starts on
// the idle message.
MdiFrame::MdiFrame(QWidget* parent)
    : QMainWindow(parent), timers_([this](int id) { onTimer(id); })
{
    mdiArea_ = new QMdiArea(this);
    setCentralWidget(mdiArea_);
    toolBar_ = new ToolBar(*this, this);
    addToolBar(Qt::TopToolBarArea, toolBar_);
    statusBar_ = new StatusBar(this);
    setStatusBar(statusBar_);
    statusBar_->setMessageText(idleMessage_);
    // Only a ChildFrame that is not closing is recorded and notified, but the title and signal
    // update on every activation, including a null one.
    connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (auto* child = qobject_cast<ChildFrame*>(w); child && !child->isClosing()) {
            noteActivated(child);
            child->onActivated();
        }
        updateFrameTitle();
        emit activeChildChanged();
    });

    onFrameworkCommand(cmd::WindowCascade, [this] { cascadeChildren(); });
    onFrameworkCommand(cmd::WindowTile, [this] { mdiArea_->tileSubWindows(); });
    onFrameworkCommand(cmd::WindowArrange, [] {});
    // setVisible(isHidden()) toggles the bar: a hidden bar is shown and a shown one hidden; the
    // update handler checks the item while the bar is shown.
    onFrameworkCommand(cmd::ViewToolBar, [this] { toolBar_->setVisible(toolBar_->isHidden()); });
    onFrameworkUpdate(cmd::ViewToolBar, [this](CommandUi& ui) { ui.check(!toolBar_->isHidden()); });
    onFrameworkCommand(cmd::ViewStatusBar, [this] { statusBar_->setVisible(statusBar_->isHidden()); });
    onFrameworkUpdate(cmd::ViewStatusBar, [this](CommandUi& ui) { ui.check(!statusBar_->isHidden()); });
}

// Clears the application's main-window pointer only while it still points at this frame, so
// another registered main window is left alone.
MdiFrame::~MdiFrame()
{
    if (Application* a = app(); a && a->mainWindow() == this)
        a->setMainWindow(nullptr);
}

// One QMenu per popup of the spec, left to right, each parented to the frame, with the frame as
// the command host.
std::vector<QMenu*> MdiFrame::buildSet(const MenuSpec& spec)
{
    std::vector<QMenu*> menus;
    for (const MenuEntry& popup : spec)
        menus.push_back(buildPopup(popup, *this, this));
    return menus;
}

// The bar is cleared before the old menus are deleted. windowListItems_ is only cleared because
// those actions were children of the deleted Window menu. The Window menu is the first popup of
// the with-windows set that holds Cascade anywhere, submenus included, and its list is rebuilt
// each time it opens.
void MdiFrame::setMenus(const MenuSpec& withoutWindows, const MenuSpec& withWindows)
{
    menuBar()->clear();
    for (QMenu* m : menusWithout_)
        delete m;
    for (QMenu* m : menusWith_)
        delete m;
    menusWithout_ = buildSet(withoutWindows);
    menusWith_ = buildSet(withWindows);
    windowListItems_.clear();
    windowMenu_ = nullptr;
    for (QMenu* m : menusWith_)
        if (findMenuCommand(m, cmd::WindowCascade)) {
            windowMenu_ = m;
            connect(m, &QMenu::aboutToShow, this, [this] { updateWindowList(); });
            break;
        }
    showSet(!childFrames().empty());
}

// clear only removes the bar's entries; the menus themselves stay alive in the two vectors and can
// be shown again.
void MdiFrame::showSet(bool withWindows)
{
    showingWindowMenus_ = withWindows;
    menuBar()->clear();
    for (QMenu* m : withWindows ? menusWith_ : menusWithout_)
        menuBar()->addMenu(m);
}

// Rebuilds the bar only when the needed set differs from the one shown.
void MdiFrame::refreshMenuSet()
{
    bool with = !childFrames().empty();
    if (with != showingWindowMenus_)
        showSet(with);
}

// Any index outside the set, negative included, gives null.
QMenu* MdiFrame::popup(bool withWindows, int index) const
{
    const auto& set = withWindows ? menusWith_ : menusWithout_;
    return index >= 0 && index < static_cast<int>(set.size()) ? set[index] : nullptr;
}

int MdiFrame::popupCount(bool withWindows) const
{
    return static_cast<int>((withWindows ? menusWith_ : menusWithout_).size());
}

// Searches only the set on the bar now, left to right, and the first match wins.
QAction* MdiFrame::menuAction(CommandId id) const
{
    for (QMenu* m : showingWindowMenus_ ? menusWith_ : menusWithout_)
        if (QAction* a = findMenuCommand(m, id))
            return a;
    return nullptr;
}

// Runs the update handlers and applies their result before reading the action, so the answer
// matches what opening the menu would show.
bool MdiFrame::menuItemEnabled(CommandId id)
{
    QAction* a = menuAction(id);
    if (!a)
        return false;
    applyToAction(a, commandState(id, qobject_cast<QMenu*>(a->parent()), a));
    return a->isEnabled();
}

bool MdiFrame::menuItemChecked(CommandId id)
{
    QAction* a = menuAction(id);
    if (!a)
        return false;
    applyToAction(a, commandState(id, qobject_cast<QMenu*>(a->parent()), a));
    return a->isChecked();
}

// The shortcut fires while the frame's window is active. A key pressed while pumpDepth() is
// nonzero is dropped, not queued.
void MdiFrame::addAccelerator(const QKeySequence& key, CommandId id)
{
    auto* shortcut = new QShortcut(key, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, id] {
        if (pumpDepth() == 0)
            executeCommand(id);
    });
}

// A current sub-window that is not a ChildFrame, or is closing, counts as no active child.
ChildFrame* MdiFrame::activeChild() const
{
    auto* child = qobject_cast<ChildFrame*>(mdiArea_->currentSubWindow());
    return child && !child->isClosing() ? child : nullptr;
}

View* MdiFrame::activeView() const
{
    ChildFrame* child = activeChild();
    return child ? child->view() : nullptr;
}

// Prefers the view's document. A child without a view falls back to its own document.
Document* MdiFrame::activeDocument() const
{
    ChildFrame* child = activeChild();
    if (!child)
        return nullptr;
    if (View* v = child->view())
        return v->document();
    return child->document();
}

std::vector<ChildFrame*> MdiFrame::childFrames() const
{
    std::vector<ChildFrame*> frames;
    // Creation order keeps the Window menu's numbering stable when activation changes.
    for (QMdiSubWindow* w : mdiArea_->subWindowList(QMdiArea::CreationOrder))
        if (auto* child = qobject_cast<ChildFrame*>(w); child && !child->isClosing())
            frames.push_back(child);
    return frames;
}

// Before the frame is shown the menu bar has no laid-out height, so its size hint is used; for
// example, a shown 800x600 frame with a 24-pixel bar gives {0, 24, 800, 600}.
EdgeRect MdiFrame::clientRect() const
{
    int top = 0;
    if (QWidget* mb = menuWidget(); mb && !mb->isHidden())
        top = isVisible() ? mb->height() : mb->sizeHint().height();
    return EdgeRect{0, top, width(), height()};
}

// The viewport is used only once it has a real size; before that, clientRect is the estimate.
QSize MdiFrame::workspaceSize() const
{
    const QSize area = mdiArea_->viewport()->size();
    if (isVisible() && !area.isEmpty())
        return area;
    const EdgeRect c = clientRect();
    return QSize(c.width(), c.height());
}

EdgeRect MdiFrame::screenRect() const { return EdgeRect::from(frameGeometry()); }

// Rebuilt on every call, so a command reaches whatever is active when it runs.
CommandRoute MdiFrame::commandRoute() const
{
    ChildFrame* child = activeChild();
    View* view = child ? child->view() : nullptr;
    Document* doc = activeDocument();
    return {view, doc, child, const_cast<MdiFrame*>(this), app()};
}

bool MdiFrame::executeCommand(CommandId id) { return fw::executeCommand(commandRoute(), id); }

CommandUi MdiFrame::commandState(CommandId id, QMenu* menu, QAction* action)
{
    return queryCommand(commandRoute(), id, menu, action);
}

void MdiFrame::showPrompt(CommandId id) { statusBar_->setMessageText(commandPrompt(id)); }

bool MdiFrame::event(QEvent* event)
{
    // A hovered item's status tip, or none when the mouse leaves it: then the idle text.
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty())
            showIdlePrompt();
        else
            statusBar_->setMessageText(tip.toStdString());
        // The tip is consumed here, so the base class does not handle it as well.
        return true;
    }
    return QMainWindow::event(event);
}

void MdiFrame::showIdlePrompt() { statusBar_->setMessageText(idleMessage_); }

// Refreshes the toolbar buttons and every status pane from their update handlers.
void MdiFrame::idleUpdate()
{
    toolBar_->updateButtons();
    for (int id : statusBar_->paneIds())
        updatePane(id);
}

// A pane id is looked up as a command id. The text changes only when the handler set one;
// otherwise the pane keeps its old text.
void MdiFrame::updatePane(int id)
{
    CommandUi ui = commandState(id);
    statusBar_->setPaneEnabled(id, ui.enabled());
    if (ui.text())
        statusBar_->setPaneText(id, *ui.text());
}

// If a save prompt is refused it returns false and nothing is closed. Without an application
// object the save step is skipped, and the child frames are destroyed directly.
bool MdiFrame::closeWindow()
{
    if (Application* a = app()) {
        if (!a->saveAllModified())
            return false;
        a->closeAllDocuments();
    }
    for (ChildFrame* child : childFrames())
        child->destroyFrame();
    hide();
    // Everything has been asked already. Qt's quit would ask every shown window again and give
    // up at the first one that declines, and a tool window only hides itself: the loop would go
    // on with no window left.
    QCoreApplication::exit(0);
    return true;
}

void MdiFrame::setOwnControlsEnabled(bool enabled)
{
    // Disabling takes the keyboard focus from the active image window, and Qt gives it back to
    // the first window in the focus chain, which would become the active one.
    if (!enabled && mdiArea_->isEnabled())
        activeWhileDisabled_ = activeChild();
    if (QWidget* mb = menuWidget())
        mb->setEnabled(enabled);
    toolBar_->setEnabled(enabled);
    mdiArea_->setEnabled(enabled);
    statusBar_->setEnabled(enabled);
    // The QPointer reads null if the remembered child was destroyed while disabled, and then
    // nothing is reactivated.
    if (enabled) {
        if (ChildFrame* child = activeWhileDisabled_; child && !child->isClosing()) {
            if (mdiArea_->currentSubWindow() != child)
                mdiArea_->setActiveSubWindow(child);
            if (QWidget* w = child->widget())
                w->setFocus(Qt::OtherFocusReason);
        }
        activeWhileDisabled_ = nullptr;
    }
}

// Called after a child opens or closes: swaps the menu set if needed and retitles.
void MdiFrame::childFramesChanged()
{
    refreshMenuSet();
    updateFrameTitle();
    // With every window closed the next one opens at the first place again.
    if (childFrames().empty())
        placer_.reset();
}

void MdiFrame::setFrameTitle(const std::string& title)
{
    frameTitle_ = title;
    updateFrameTitle();
}

// For example, frame title "Editor" with an active document titled "scan1" gives "Editor - scan1";
// with no active child or no document, only "Editor" is shown.
void MdiFrame::updateFrameTitle()
{
    QString title = QString::fromStdString(frameTitle_);
    if (ChildFrame* child = activeChild(); child && child->document())
        title += " - " + QString::fromStdString(child->document()->title());
    setWindowTitle(title);
}

// Qt's close is always ignored, so the window hides only through closeWindow; an onClose override
// can keep it open.
void MdiFrame::closeEvent(QCloseEvent* event)
{
    event->ignore();
    onClose();
}

}  // namespace fw
