/*
 * Keeps a document's title and path and finds the distinct frames of its views. It notifies those
 * views of changes, and closes the document at most once, unlinking it from its template.
 */
#include "framework/Document.h"

#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/Pump.h"
#include "framework/StandardCommands.h"
#include "framework/View.h"

#include <algorithm>

namespace fw {

Document::Document()
{
    // The close command asks saveModified first and closes only when it agrees.
    onFrameworkCommand(cmd::FileClose, [this] {
        if (saveModified())
            onCloseDocument();
    });
}

Document::~Document()
{
    if (template_)
        template_->removeDocument(this);
}

void Document::setTitle(const std::string& title)
{
    title_ = title;
    for (ChildFrame* f : frames())
        f->updateTitle();
}

void Document::setPathName(const std::string& path, bool setTitleToo)
{
    path_ = path;
    if (setTitleToo) {
        // Either separator counts: "C:\\data\\a.tif" gives the title "a.tif", and a path with no
        // separator is used whole.
        auto slash = path.find_last_of("/\\");
        setTitle(slash == std::string::npos ? path : path.substr(slash + 1));
    }
}

std::vector<ChildFrame*> Document::frames() const
{
    std::vector<ChildFrame*> result;
    for (View* v : views_) {
        ChildFrame* f = v->frame();
        // Several views may share a frame, so each frame appears once; frames already closing are
        // left out.
        if (f && !f->isClosing() && std::find(result.begin(), result.end(), f) == result.end())
            result.push_back(f);
    }
    return result;
}

void Document::updateAllViews(View* sender)
{
    // Iterates a copy so that an onUpdate which adds or removes views does not disturb the loop.
    std::vector<View*> views = views_;
    for (View* v : views)
        if (v != sender)
            v->onUpdate(sender);
}

bool Document::canCloseFrame(ChildFrame* frame)
{
    // Any other open frame keeps the document alive, so closing this one asks nothing.
    for (ChildFrame* f : frames())
        if (f != frame)
            return true;
    return saveModified();
}

void Document::onCloseDocument()
{
    // The flag stops a second pass when closing a frame leads back here.
    if (closing_)
        return;
    closing_ = true;
    for (ChildFrame* f : frames())
        f->destroyFrame();
    if (template_) {
        template_->removeDocument(this);
        template_ = nullptr;
    }
    // The document passes itself to destroyLater instead of deleting itself at once.
    destroyLater(this);
}

void Document::addView(View* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void Document::removeView(View* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

}  // namespace fw
