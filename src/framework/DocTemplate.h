#pragma once
// The document template: makes a document, its child frame and its view, in this order, and
// activates the frame synchronously. Keeps the open documents and the default titles.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fw {

class ChildFrame;
class Document;
class MdiFrame;
class View;

class DocTemplate {
public:
    using DocumentFactory = std::function<Document*()>;
    using FrameFactory = std::function<ChildFrame*()>;
    using ViewFactory = std::function<View*()>;

    // baseTitle "Image" gives the default titles "Image1", "Image2", ...
    DocTemplate(std::string baseTitle, DocumentFactory makeDocument, FrameFactory makeFrame,
                ViewFactory makeView);
    template <typename D, typename F, typename V>
    static std::unique_ptr<DocTemplate> make(std::string baseTitle)
    {
        return std::make_unique<DocTemplate>(std::move(baseTitle), [] { return new D; },
                                             [] { return new F; }, [] { return new V; });
    }
    ~DocTemplate();

    // The document's constructor runs first (it may pump), then the frame is made and sized,
    // then the view (initial update), then the frame is activated (first activation).
    // Returns the new document; null when onNewDocument refused it.
    Document* openNew(MdiFrame& main);
    // The same for a file: onOpenDocument reads it; null when it refused. A file that is open
    // already is activated again instead.
    Document* openFile(MdiFrame& main, const std::string& path);

    const std::vector<Document*>& documents() const { return documents_; }
    void removeDocument(Document* document);
    const std::string& baseTitle() const { return baseTitle_; }

private:
    ChildFrame* makeWindow(MdiFrame& main, Document* document);
    std::string baseTitle_;
    DocumentFactory makeDocument_;
    FrameFactory makeFrame_;
    ViewFactory makeView_;
    std::vector<Document*> documents_;
    int untitled_ = 0;
};

}  // namespace fw
