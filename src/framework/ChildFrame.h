#pragma once
// The frame of one image window inside the main window's MDI area, around one view.
#include "framework/Command.h"
#include "framework/Document.h"
#include "framework/View.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace fw {

class Document;
class MdiFrame;
class View;

class ChildFrame : public QMdiSubWindow, public CommandTarget {
    Q_OBJECT
public:
    ChildFrame();
    ~ChildFrame() override;

    Document* document() const { return document_.data(); }
    View* view() const { return view_.data(); }
    MdiFrame* mainFrame() const { return mainFrame_; }
    bool isClosing() const { return closing_; }

    // Size of the new window, given the room of the MDI workspace; an empty size leaves it to
    // the framework. Asked once the frame is in the area, before the view; the window is then
    // cascaded.
    virtual QSize initialSize(const QSize& /*workspace*/) { return {}; }
    // What the frame adds around the view's client area (title bar, borders, and the view's
    // own frame once it is attached; views have none), measured on this frame.
    QSize decorationSize() const;
    // The smallest frame that is still usable: its title bar with every button and room for the
    // first characters of its title, over a small picture area. However small its image, no
    // frame is made or resized smaller.
    QSize smallestSize() const;
    static constexpr int kSmallestPictureSide = 32;
    static constexpr int kSmallestTitleCharacters = 8;
    // Shows the frame and makes it the active image window, synchronously. firstTime is set
    // for the activation right after creation.
    virtual void activateFrame(bool firstTime);
    // Called when this frame becomes the MDI area's current sub-window.
    virtual void onActivated() {}
    // A close request; default closeFrame(). The program may refuse by not calling it.
    virtual void onClose() { closeFrame(); }
    // The framework's close processing: the document may refuse (canCloseFrame); otherwise the
    // frame closes (and with its last frame the document). Destruction waits until no pump runs.
    bool closeFrame();

    // Title from the document's title.
    void updateTitle();

    // Set up by the document template: first the frame (added to the MDI area and sized),
    // then its view.
    void attachFrame(MdiFrame* mainFrame, Document* document);
    void attachView(View* view);
    // Closes without asking (the document is closing).
    void destroyFrame();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    MdiFrame* mainFrame_ = nullptr;
    QPointer<Document> document_;
    QPointer<View> view_;
    bool closing_ = false;
};

}  // namespace fw
