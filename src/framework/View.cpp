/*
 * A scrolling view tied to at most one document; setDocument and the destructor keep the
 * document's list of views in step. total_, page_ and line_ set the scroll bar ranges and steps.
 * Painting shifts by the scroll position before onDraw, and any scroll just repaints the viewport.
 */
#include "framework/View.h"

#include "framework/ChildFrame.h"

#include <QPainter>
#include <QScrollBar>

namespace fw {

View::View()
{
    setFrameShape(QFrame::NoFrame);
}

View::~View()
{
    // Leaving the document here keeps it from holding a pointer to a deleted view.
    if (document_)
        document_->removeView(this);
}

void View::setDocument(Document* document)
{
    if (document_)
        document_->removeView(this);
    document_ = document;
    if (document_)
        document_->addView(this);
}

ChildFrame* View::frame() const
{
    // The nearest ChildFrame among the ancestors; null when there is none.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* f = qobject_cast<ChildFrame*>(w))
            return f;
    return nullptr;
}

void View::onUpdate(View*) { viewport()->update(); }

void View::setScrollSizes(const QSize& total, const QSize& page, const QSize& line)
{
    total_ = total;
    // Empty sizes default to a tenth: a total of 1000x800 gives a page of 100x80 and a line of
    // 10x8.
    page_ = page.isEmpty() ? QSize(total.width() / 10, total.height() / 10) : page;
    line_ = line.isEmpty() ? QSize(page_.width() / 10, page_.height() / 10) : line;
    updateScrollBars();
}

void View::updateScrollBars()
{
    // Decided on the room without scroll bars, so that bars shown for an earlier, smaller size
    // do not keep each other up once the whole picture fits.
    const QSize room = maximumViewportSize();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    bool needH = total_.width() > room.width();
    bool needV = total_.height() > room.height();
    // One bar takes room from the other direction: a room of 300x200, bars 16 pixels thick and a
    // total of 400x190 need both bars, since 190 > 200 - 16.
    if (needH && !needV)
        needV = total_.height() > room.height() - barHeight;
    if (needV && !needH)
        needH = total_.width() > room.width() - barWidth;
    const QSize vp(room.width() - (needV ? barWidth : 0), room.height() - (needH ? barHeight : 0));
    // The range is the total less the visible viewport, never below 0.
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, total_.height() - vp.height()));
    // At least 1, since a tenth of a small size can come to 0.
    horizontalScrollBar()->setPageStep(std::max(1, page_.width()));
    verticalScrollBar()->setPageStep(std::max(1, page_.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, line_.width()));
    verticalScrollBar()->setSingleStep(std::max(1, line_.height()));
}

QPoint View::scrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void View::scrollToPosition(const QPoint& pos)
{
    horizontalScrollBar()->setValue(pos.x());
    verticalScrollBar()->setValue(pos.y());
}

void View::resizeParentToFit(bool shrinkOnly)
{
    ChildFrame* f = frame();
    if (!f)
        return;
    // What the frame adds around the viewport, scroll bars not counted.
    QSize extra = f->size() - viewport()->size();
    // Visible bars are taken off so that extra counts only the frame, and the wanted size fits the
    // picture with no bars.
    if (verticalScrollBar()->isVisible())
        extra.rwidth() -= verticalScrollBar()->width();
    if (horizontalScrollBar()->isVisible())
        extra.rheight() -= horizontalScrollBar()->height();
    QSize wanted = total_ + extra;
    // With shrinkOnly the frame may get smaller but never larger than it is.
    if (shrinkOnly)
        wanted = wanted.boundedTo(f->size());
    f->resize(wanted);
    updateScrollBars();
}

void View::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    // Shifted so that onDraw draws in picture coordinates whatever the scroll position.
    p.translate(-scrollPosition());
    onDraw(p);
}

void View::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// The offsets are ignored: the whole viewport is repainted rather than scrolled.
void View::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace fw
