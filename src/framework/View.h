#pragma once
// A view: the client of a child frame, showing its document. It can scroll: with scroll sizes
// set, the drawing is offset by the scroll position.
#include "framework/Command.h"
#include "framework/Document.h"

#include <QAbstractScrollArea>
#include <QPointer>

class QPainter;

namespace fw {

class ChildFrame;
class Document;

class View : public QAbstractScrollArea, public CommandTarget {
    Q_OBJECT
public:
    View();
    ~View() override;

    Document* document() const { return document_.data(); }
    ChildFrame* frame() const;

    // Once, after the view was created and before its frame is first activated.
    virtual void onInitialUpdate() { onUpdate(nullptr); }
    // The document changed; default repaints.
    virtual void onUpdate(View* /*sender*/);
    // Draws the content; the painter is already offset by the scroll position.
    virtual void onDraw(QPainter& /*painter*/) {}

    // Scrolling: total content size, page and line steps (empty: a tenth / a hundredth).
    void setScrollSizes(const QSize& total, const QSize& page = {}, const QSize& line = {});
    QSize totalSize() const { return total_; }
    QSize pageSize() const { return page_; }
    QSize lineSize() const { return line_; }
    QPoint scrollPosition() const;
    void scrollToPosition(const QPoint& pos);
    // Resizes the parent frame so that the content fits exactly; with shrinkOnly the frame
    // only becomes smaller.
    void resizeParentToFit(bool shrinkOnly = true);

    void setDocument(Document* document);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollBars();
    QPointer<Document> document_;
    QSize total_, page_, line_;
};

}  // namespace fw
