/*
 * Creates documents together with their child frame and view through the three factories, tracks
 * the documents it made, and numbers the untitled ones. A document joins documents_ before its
 * window exists. It leaves again through removeDocument when it closes or is destroyed.
 */
#include "framework/DocTemplate.h"

#include "framework/ChildFrame.h"
#include "framework/Document.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "framework/View.h"

#include <algorithm>

namespace fw {

DocTemplate::DocTemplate(std::string baseTitle, DocumentFactory makeDocument,
                         FrameFactory makeFrame, ViewFactory makeView)
    : baseTitle_(std::move(baseTitle)), makeDocument_(std::move(makeDocument)),
      makeFrame_(std::move(makeFrame)), makeView_(std::move(makeView))
{
}

DocTemplate::~DocTemplate()
{
    std::vector<Document*> docs;
    // Swapping first and unhooking each document keeps ~Document from calling removeDocument on
    // the vector being walked.
    docs.swap(documents_);
    for (Document* d : docs) {
        d->setDocTemplate(nullptr);
        delete d;
    }
}

void DocTemplate::removeDocument(Document* document)
{
    documents_.erase(std::remove(documents_.begin(), documents_.end(), document), documents_.end());
}

ChildFrame* DocTemplate::makeWindow(MdiFrame& main, Document* document)
{
    ChildFrame* frame = makeFrame_();
    // The frame is attached to the main window and the document before the view is attached to it.
    frame->attachFrame(&main, document);
    View* view = makeView_();
    frame->attachView(view);
    return frame;
}

Document* DocTemplate::openNew(MdiFrame& main)
{
    Document* doc = makeDocument_();   // may run a whole acquisition
    doc->setDocTemplate(this);
    documents_.push_back(doc);
    ChildFrame* frame = makeWindow(main, doc);
    // untitled_ grows only after onNewDocument accepts. With "Image" and untitled_ at 0 the title
    // is "Image1", and a refused document does not use up its number.
    doc->setTitle(baseTitle_ + std::to_string(untitled_ + 1));
    if (!doc->onNewDocument()) {
        // onCloseDocument tears down the frame already made and takes the document out of
        // documents_.
        doc->onCloseDocument();
        return nullptr;
    }
    ++untitled_;
    if (View* v = frame->view())
        v->onInitialUpdate();
    frame->activateFrame(true);
    return doc;
}

Document* DocTemplate::openFile(MdiFrame& main, const std::string& path)
{
    for (Document* d : documents_) {
        // Paths are compared as exact strings, and a document that is already closing is not
        // reused.
        if (!d->isClosing() && d->pathName() == path) {
            auto frames = d->frames();
            if (!frames.empty())
                frames.front()->activateFrame(false);
            return d;
        }
    }
    Document* doc = makeDocument_();
    doc->setDocTemplate(this);
    documents_.push_back(doc);
    ChildFrame* frame = makeWindow(main, doc);
    if (!doc->onOpenDocument(path)) {
        doc->onCloseDocument();
        return nullptr;
    }
    // The path is set only after a successful read, and setting it also makes the title the file's
    // name.
    doc->setPathName(path);
    doc->setModified(false);
    if (View* v = frame->view())
        v->onInitialUpdate();
    frame->activateFrame(true);
    return doc;
}

}  // namespace fw
