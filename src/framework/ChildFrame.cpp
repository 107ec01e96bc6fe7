/*
 * A sub-window of the main frame's MDI area around one view of a document. The template calls
 * attachFrame, then attachView. A close goes through closeFrame, which asks the document and, for
 * its last frame, closes the whole document. destroyFrame takes the frame out of the area and
 * leaves its deletion to destroyLater. closing_ makes each close path act at most once.
 */
#include "framework/ChildFrame.h"

#include "framework/MdiFrame.h"
#include "framework/Pump.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>

namespace fw {

ChildFrame::ChildFrame()
{
    // Qt's own close must not delete the frame; deletion comes only through destroyLater in
    // destroyFrame.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

ChildFrame::~ChildFrame()
{
    if (document_ && view_)
        document_->removeView(view_);
}

void ChildFrame::attachFrame(MdiFrame* mainFrame, Document* document)
{
    mainFrame_ = mainFrame;
    document_ = document;
    mainFrame_->mdiArea()->addSubWindow(this);
    // In the area the frame has its real decorations: sized from them, then cascaded.
    setMinimumSize(smallestSize());
    const QSize size = initialSize(mainFrame_->workspaceSize());
    if (size.isValid() && !size.isEmpty())
        resize(size);
    // The main frame places the new child from its size and its title bar height (the top margin).
    move(mainFrame_->placeNewChild(this->size(), contentsMargins().top()));
}

void ChildFrame::attachView(View* view)
{
    view_ = view;
    setWidget(view);
    if (document_) {
        view->setDocument(document_);
    }
}

QSize ChildFrame::decorationSize() const
{
    const QMargins m = contentsMargins();
    const int viewFrame = view_ ? 2 * view_->frameWidth() : 0;
    return QSize(m.left() + m.right() + viewFrame, m.top() + m.bottom() + viewFrame);
}

QSize ChildFrame::smallestSize() const
{
    // The title bar's buttons: what a wide bar keeps beside its label.
    QStyleOptionTitleBar bar;
    bar.initFrom(this);
    bar.titleBarFlags = windowFlags();
    bar.subControls = QStyle::SC_All;
    // A trial bar 1000 wide: whatever the label does not get is the buttons' room. With a label of
    // 880 the buttons take 120. Eight characters at an average of 7 take 56. With 10 of
    // decorations the width is max(10+120+56, 10+32) = 186.
    constexpr int kWide = 1000;
    bar.rect = QRect(0, 0, kWide, style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, this));
    const QRect label = style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, this);
    const int buttons = kWide - label.width();
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int title = kSmallestTitleCharacters * QFontMetrics(titleFont).averageCharWidth();
    const QSize deco = decorationSize();
    const int width = std::max(deco.width() + buttons + title, deco.width() + kSmallestPictureSide);
    return QSize(width, deco.height() + kSmallestPictureSide);
}

void ChildFrame::updateTitle()
{
    if (document_)
        setWindowTitle(QString::fromStdString(document_->title()));
    if (mainFrame_)
        mainFrame_->updateFrameTitle();
}

void ChildFrame::activateFrame(bool /*firstTime*/)
{
    // A frame already being destroyed is not shown or activated again.
    if (closing_)
        return;
    updateTitle();
    show();
    if (mainFrame_) {
        mainFrame_->mdiArea()->setActiveSubWindow(this);
        mainFrame_->childFramesChanged();
    }
}

bool ChildFrame::closeFrame()
{
    if (closing_)
        return true;
    Document* doc = document_;
    if (doc && !doc->canCloseFrame(this))
        return false;
    // The document's last frame closes the whole document, and the document in turn destroys this
    // frame.
    if (doc && doc->frames().size() <= 1)
        doc->onCloseDocument();   // closes this frame too
    else
        destroyFrame();
    return true;
}

void ChildFrame::destroyFrame()
{
    if (closing_)
        return;
    if (mainFrame_)
        mainFrame_->childClosing(this);
    closing_ = true;
    if (document_ && view_)
        document_->removeView(view_);
    hide();
    if (mainFrame_) {
        mainFrame_->mdiArea()->removeSubWindow(this);
        mainFrame_->childFramesChanged();
    }
    destroyLater(this);
}

void ChildFrame::closeEvent(QCloseEvent* event)
{
    // Qt's close is always refused: onClose decides, and destroyFrame does the hiding.
    event->ignore();
    if (!closing_)
        onClose();
}

}  // namespace fw
