// The main window's image windows as a user handles them: the activation order, the window
// list of the Window menu and the Cascade command.
#include "framework/ChildFrame.h"
#include "framework/MdiFrame.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace fw {

// Moves the child to the end, so the vector has no duplicates. Entries whose frames were destroyed
// are dropped on the way.
void MdiFrame::noteActivated(ChildFrame* child)
{
    auto& order = activationOrder_;
    order.erase(std::remove_if(order.begin(), order.end(),
                               [child](const QPointer<ChildFrame>& c) { return !c || c == child; }),
                order.end());
    order.emplace_back(child);
}

std::vector<ChildFrame*> MdiFrame::childFramesByActivation() const
{
    const std::vector<ChildFrame*> open = childFrames();
    std::vector<ChildFrame*> ordered;
    // Frames never activated (none in practice) go below the others, oldest first.
    for (ChildFrame* c : open)
        if (std::find(activationOrder_.begin(), activationOrder_.end(), c) == activationOrder_.end())
            ordered.push_back(c);
    // Only entries still in the open list count, which leaves out destroyed and closing frames.
    for (const QPointer<ChildFrame>& c : activationOrder_)
        if (c && std::find(open.begin(), open.end(), c.data()) != open.end())
            ordered.push_back(c.data());
    return ordered;
}

// Must run while the frame is still the current sub-window, or wasActive reads false. When it was
// active, the most recent frame that is neither closing nor hidden is activated; if there is none,
// nothing is activated here.
void MdiFrame::childClosing(ChildFrame* child)
{
    const bool wasActive = mdiArea_->currentSubWindow() == child;
    activationOrder_.erase(
        std::remove_if(activationOrder_.begin(), activationOrder_.end(),
                       [child](const QPointer<ChildFrame>& c) { return !c || c == child; }),
        activationOrder_.end());
    if (!wasActive)
        return;
    for (auto it = activationOrder_.rbegin(); it != activationOrder_.rend(); ++it)
        if (*it && !(*it)->isClosing() && !(*it)->isHidden()) {
            mdiArea_->setActiveSubWindow(it->data());
            return;
        }
}

// Deletes the previous separator and items first, so entries never pile up. With no open frames,
// the menu keeps only its fixed items.
void MdiFrame::updateWindowList()
{
    if (!windowMenu_)
        return;
    for (QAction* a : windowListItems_) {
        windowMenu_->removeAction(a);
        delete a;
    }
    windowListItems_.clear();
    const std::vector<ChildFrame*> frames = childFrames();
    if (frames.empty())
        return;
    windowListItems_.push_back(windowMenu_->addSeparator());
    ChildFrame* active = activeChild();
    int number = 0;
    for (ChildFrame* frame : frames) {
        ++number;
        // Ampersands of the title are shown, not taken for mnemonics.
        QString title = frame->windowTitle();
        title.replace('&', "&&");
        // For example, a third window titled "A&B" gives "&3 A&&B", shown as "3 A&B" with 3 as the
        // mnemonic. From the tenth window on, no mnemonic is set.
        const QString label = number < 10 ? QString("&%1 %2").arg(number).arg(title)
                                          : QString("%1 %2").arg(number).arg(title);
        QAction* item = windowMenu_->addAction(label);
        item->setCheckable(true);
        item->setChecked(frame == active);
        QPointer<ChildFrame> target(frame);
        // The QPointer makes a click on an item whose frame was destroyed do nothing.
        connect(item, &QAction::triggered, this, [this, target] {
            if (!target || target->isClosing())
                return;
            if (target->isMinimized())
                target->showNormal();
            mdiArea_->setActiveSubWindow(target);
        });
        // These items carry no command prompt, so hovering one shows the idle text.
        connect(item, &QAction::hovered, this, [this] { showIdlePrompt(); });
        windowListItems_.push_back(item);
    }
}

// Frames are restored first so the sizes read are normal sizes. Raising them in order, least
// recently active first, leaves the active frame on top. The step is the first frame's top
// contents margin.
void MdiFrame::cascadeChildren()
{
    const std::vector<ChildFrame*> frames = childFramesByActivation();
    if (frames.empty())
        return;
    std::vector<QSize> sizes;
    for (ChildFrame* f : frames) {
        if (f->isMaximized() || f->isMinimized())
            f->showNormal();
        sizes.push_back(f->size());
    }
    const int step = frames.front()->contentsMargins().top();
    const std::vector<QRect> rects = cascadeRects(sizes, workspaceSize(), step);
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i]->setGeometry(rects[i]);
        frames[i]->raise();
    }
    // New windows continue the diagonal after the cascaded ones instead of starting over.
    placer_.continueAt(int(frames.size()));
    mdiArea_->setActiveSubWindow(frames.back());
}

}  // namespace fw
