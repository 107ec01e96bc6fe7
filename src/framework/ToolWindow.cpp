/*
 * A ToolWindow object pairs with a Window dialog, which forwards data exchange, initialisation,
 * OK, Cancel and the close box to it while attached. create() builds, places, initialises and
 * shows a new Window. takeWindow() runs onDestroyWindow, detaches and hides it; destroyWindow
 * hands it to destroyLater, and destroyWindowNow deletes it at once unless a pump deeper than the
 * one at creation is running.
 */
#include "framework/ToolWindow.h"

#include "framework/Application.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace fw {

QPoint toolWindowPosition(const EdgeRect& owner, const QPoint& templatePosition, int dx, int dy)
{
    // Owner right 800, bottom 600, dx 200 and dy 150 give (600, 450); with right 150 the
    // template's position stays.
    if (owner.right > dx && owner.bottom > dy)
        return QPoint(owner.right - dx, owner.bottom - dy);
    return templatePosition;
}

// The window of a tool window: forwards its overridables to the object.
class ToolWindow::Window : public Dialog {
public:
    Window(ToolWindow* tool, QWidget* owner) : Dialog(owner), tool_(tool)
    {
        // A tool window's caption has only its close box.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    }
    void detach() { tool_ = nullptr; }
    void doDataExchange(DataExchange& dx) override
    {
        if (tool_)
            tool_->doDataExchange(dx);
    }
    bool onInitDialog() override { return tool_ ? tool_->onInitDialog() : true; }
    void onOK() override
    {
        if (tool_)
            tool_->onOK();
    }
    void onCancel() override
    {
        if (tool_)
            tool_->onCancel();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // Qt never closes the window itself; onClose decides, and by default only hides it.
        event->ignore();
        if (tool_)
            tool_->onClose();
    }

private:
    ToolWindow* tool_;
};

ToolWindow::ToolWindow(QWidget* owner) : owner_(owner) {}

ToolWindow::~ToolWindow() { destroyWindow(); }

QWidget* ToolWindow::owner() const
{
    if (owner_)
        return owner_;
    Application* a = app();
    return a ? a->mainWindow() : nullptr;
}

bool ToolWindow::create()
{
    // A second create() while a window exists does nothing and gives false.
    if (window_)
        return false;
    QWidget* own = owner();
    auto* w = new Window(this, own);
    window_ = w;
    // Recorded so destroyWindowNow can tell whether it runs inside a deeper pump.
    createdAtDepth_ = pumpDepth();
    w->setAutoDefaultButtons(false);
    buildWindow(*w);
    // Placed at the owner's client area.
    QPoint origin;
    // An MdiFrame places it at the top left of its client area, another owner at its own top left,
    // and with no owner it stays at (0, 0).
    if (auto* frame = qobject_cast<MdiFrame*>(own)) {
        EdgeRect c = frame->clientRect();
        origin = frame->mapToGlobal(QPoint(c.left, c.top));
    } else if (own) {
        origin = own->mapToGlobal(QPoint(0, 0));
    }
    w->move(origin);
    // Centring replaces that origin: over the owner's frame, or over the primary screen's
    // available area without an owner.
    if (centred_) {
        const QScreen* screen = own ? own->screen() : QGuiApplication::primaryScreen();
        const QRect over = own ? own->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
        w->move(over.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    w->initialise();
    // initialise runs the overridables, which can destroy the window, so only a window still
    // attached is shown.
    if (window_ == w)
        w->show();
    return true;
}

bool ToolWindow::onInitDialog()
{
    // The template position passed on is the window's current position, from create().
    if ((dx_ != 0 || dy_ != 0) && owner()) {
        EdgeRect o = EdgeRect::from(owner()->frameGeometry());
        window_->move(toolWindowPosition(o, window_->pos(), dx_, dy_));
    }
    updateData(false);
    return true;
}

ToolWindow::Window* ToolWindow::takeWindow()
{
    if (!window_)
        return nullptr;
    // Runs while window_ is still set, so an override can still read the window.
    onDestroyWindow();
    auto* w = static_cast<Window*>(window_);
    window_ = nullptr;
    // After detach, anything the window calls reaches no object, even if the window outlives this
    // one.
    w->detach();
    w->hide();
    return w;
}

void ToolWindow::destroyWindow()
{
    if (Window* w = takeWindow())
        destroyLater(w);
}

void ToolWindow::destroyWindowNow()
{
    // A handler of the window may still be on the stack in a deeper pump, so deletion waits.
    if (pumpDepth() > createdAtDepth_) {
        destroyWindow();
        return;
    }
    delete takeWindow();
}

bool ToolWindow::isVisible() const { return window_ && window_->isVisible(); }

void ToolWindow::show()
{
    if (window_)
        window_->show();
}

void ToolWindow::hide()
{
    if (window_)
        window_->hide();
}

void ToolWindow::onOK()
{
    // The window hides only when saving the data succeeds; otherwise it stays open.
    if (updateData(true))
        hide();
}

void ToolWindow::onCancel() { hide(); }

// False when there is no window.
bool ToolWindow::updateData(bool save) { return window_ ? window_->updateData(save) : false; }

}  // namespace fw
