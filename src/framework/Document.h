#pragma once
// A document: title, path, modified flag, its views, the open/save virtuals and the close
// questions. Destroyed with its last frame, never while a pump runs.
#include "framework/Command.h"

#include <QObject>
#include <string>
#include <vector>

namespace fw {

class ChildFrame;
class DocTemplate;
class View;

class Document : public QObject, public CommandTarget {
    Q_OBJECT
public:
    Document();
    ~Document() override;

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title);
    const std::string& pathName() const { return path_; }
    // Sets the path; with setTitle, the title becomes the file's name without folder.
    void setPathName(const std::string& path, bool setTitle = true);
    bool isModified() const { return modified_; }
    void setModified(bool modified = true) { modified_ = modified; }

    const std::vector<View*>& views() const { return views_; }
    std::vector<ChildFrame*> frames() const;
    // Calls onUpdate of every view except `sender`.
    void updateAllViews(View* sender = nullptr);
    DocTemplate* docTemplate() const { return template_; }
    bool isClosing() const { return closing_; }

    // After construction for a new document; false refuses it.
    virtual bool onNewDocument() { return true; }
    // Reads `path`; false refuses it (the new document is discarded).
    virtual bool onOpenDocument(const std::string& /*path*/) { return true; }
    // Writes `path`; false when it could not be written.
    virtual bool onSaveDocument(const std::string& /*path*/) { return true; }
    // Asked before the document closes; false keeps it open. Default: true.
    virtual bool saveModified() { return true; }
    // Asked before `frame` closes; default: true while other frames remain, else saveModified().
    virtual bool canCloseFrame(ChildFrame* frame);
    // Closes every frame and the document.
    virtual void onCloseDocument();

    // Used by the template and the views.
    void addView(View* view);
    void removeView(View* view);
    void setDocTemplate(DocTemplate* t) { template_ = t; }

private:
    std::string title_;
    std::string path_;
    bool modified_ = false;
    bool closing_ = false;
    std::vector<View*> views_;
    DocTemplate* template_ = nullptr;
};

}  // namespace fw
