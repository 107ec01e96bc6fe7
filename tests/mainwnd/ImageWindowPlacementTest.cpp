// New image windows: cascaded inside the workspace, and sized so that the view's client area is
// the image at its zoom.
#include "support/ProgramFixture.h"
#include "support/MouseDrag.h"
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiFrame.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <gtest/gtest.h>

namespace {

// Every test here starts from a main frame resized to 1600 x 1000, so the workspace that windows
// are placed in and checked against has the same size on each run.
class ImageWindowPlacementTest : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        runtest::useQuickRawImages(app()->m_activeExperiment);
        mainFrame()->resize(1600, 1000);
        // Lets the resize take effect before a test reads the workspace or places a window.
        pump();
    }
    fw::ChildFrame* activeFrame() { return mainFrame()->activeChild(); }
};

// Each acquisition's frame geometry is read after the pump, once the new window has been placed
// and made active.
TEST_F(ImageWindowPlacementTest, FourAcquisitionsCascadeInsideTheWorkspace)
{
    const QRect workspace = mainFrame()->mdiArea()->viewport()->rect();
    std::vector<QRect> placed;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(runCommand(cmd::Acquire));
        pump();
        ASSERT_NE(activeFrame(), nullptr);
        placed.push_back(activeFrame()->geometry());
    }
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(workspace.contains(placed[i])) << "window " << placed[i].x() << ","
                                                   << placed[i].y() << " " << placed[i].width()
                                                   << "x" << placed[i].height();
        // A window at the top left has wrapped, so its offset from the one before it would be
        // negative; only unwrapped windows must sit one equal, positive step down and right.
        if (i > 0 && placed[i].topLeft() != QPoint(0, 0)) {
            // One step down and right of the window before it.
            const QPoint step = placed[i].topLeft() - placed[i - 1].topLeft();
            EXPECT_EQ(step.x(), step.y());
            EXPECT_GT(step.x(), 0);
        }
    }
    EXPECT_EQ(placed[0].topLeft(), QPoint(0, 0));
}

TEST_F(ImageWindowPlacementTest, WrapsBackToTheTopLeftWhenTheNextWouldLeaveTheWorkspace)
{
    // The placer keeps its position between calls, so each call depends on the ones before it. The
    // fourth 200 x 100 window at (90, 90) still fits: 90 + 200 = 290 within the width 300, and 90
    // + 100 = 190 within the height 200.
    fw::CascadePlacer placer;
    const QSize workspace(300, 200);
    EXPECT_EQ(placer.place(QSize(200, 100), workspace, 30), QPoint(0, 0));
    EXPECT_EQ(placer.place(QSize(200, 100), workspace, 30), QPoint(30, 30));
    EXPECT_EQ(placer.place(QSize(200, 100), workspace, 30), QPoint(60, 60));
    EXPECT_EQ(placer.place(QSize(200, 100), workspace, 30), QPoint(90, 90));
    EXPECT_EQ(placer.place(QSize(200, 100), workspace, 30), QPoint(0, 0));   // 120 + 100 > 200
    // A window larger than the workspace starts at the top left.
    EXPECT_EQ(placer.place(QSize(400, 400), workspace, 30), QPoint(0, 0));
}

// The four cases cover zoom 1, zooming out and zooming in, and every result fits the 1600 x 1000
// frame, so the window can be sized to the whole image.
TEST_F(ImageWindowPlacementTest, TheViewsClientAreaIsTheImageAtItsZoom)
{
    struct Case {
        int width, height;
        double zoom;
    };
    for (const Case c : {Case{200, 150, 1.0}, Case{512, 512, 0.5}, Case{1392, 1040, 0.5},
                         Case{640, 480, 1.25}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        app()->m_activeExperiment.zoom[0] = c.zoom;
        app()->NewImage(c.width, c.height);
        pump();
        fw::ChildFrame* frame = activeFrame();
        ASSERT_NE(frame, nullptr);
        auto* view = dynamic_cast<CVantorView*>(frame->view());
        ASSERT_NE(view, nullptr);
        // The expected size truncates: 1392 x 1040 at 0.5 gives 696 x 520, and 640 x 480 at 1.25
        // gives 800 x 600.
        const QSize image(int(c.width * c.zoom), int(c.height * c.zoom));
        EXPECT_EQ(view->viewport()->size(), image);
        // With no scroll bar shown, the viewport holds the whole image and is no smaller than it.
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
    }
}

// A file shows turned when the Acquire half turns images by a quarter: its window is sized for
// the turned image, as the window of an acquisition is.
TEST_F(ImageWindowPlacementTest, AFileOpenedUnderAQuarterTurnGetsAWindowOfTheTurnedImage)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.zoom[0] = 1.0;
    // An Acquire region from the origin, 300 wide and 160 high, makes the saved file wider than it
    // is high, so a quarter turn visibly swaps the window's shape.
    half(e.serialOrigin, SettingsAcquire) = half(e.parallelOrigin, SettingsAcquire) = 0;
    half(e.serialSize, SettingsAcquire) = 300;
    half(e.parallelSize, SettingsAcquire) = 160;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pump();
    CVantorDoc* acquired = activeDocument();
    ASSERT_NE(acquired, nullptr);
    ASSERT_EQ(acquired->m_nWidth, 300);
    const std::string file = programDir() + "/wide.img";
    fileDialogs().choose(file, 4);
    ASSERT_TRUE(acquired->SaveImageAs());
    // A file that is open only activates its window when it is opened again.
    activeFrame()->close();
    pump();

    // Each pass closes its frame at the end, so the next rotation opens the file into a fresh
    // window again.
    for (int rotation : {1, 0, 3}) {
        SCOPED_TRACE(rotation);
        e.rotation[0] = rotation;
        fileDialogs().choose(file, 4);
        const size_t before = app()->docTemplate()->documents().size();
        ASSERT_TRUE(runCommand(cmd::FileOpen));
        pump();
        ASSERT_EQ(app()->docTemplate()->documents().size(), before + 1);
        fw::ChildFrame* frame = activeFrame();
        ASSERT_NE(frame, nullptr);
        auto* view = dynamic_cast<CVantorView*>(frame->view());
        ASSERT_NE(view, nullptr);
        // Odd rotations are quarter turns and swap the sides: 1 and 3 give 160 x 300, and 0 gives
        // 300 x 160.
        const QSize shown = rotation & 1 ? QSize(160, 300) : QSize(300, 160);
        EXPECT_EQ(view->viewport()->size(), shown);
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible());
        EXPECT_FALSE(view->verticalScrollBar()->isVisible());
        frame->close();
        pump();
    }
}

// A click without a drag in ROI mode keeps a 1 x 1 region, and the next image's window is still
// a frame to use: its title bar holds its title beside every button, over a small picture, and
// neither zooming out nor a resize makes it smaller.
TEST_F(ImageWindowPlacementTest, AOnePixelImageGetsAWindowWithItsTitleAndButtons)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    e.zoom[0] = 1.0;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pump();
    auto* view = dynamic_cast<CVantorView*>(activeFrame()->view());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    // Press and release at the same point, with no move between them, so the region is a single
    // pixel.
    qvtest::sendMouse(view, QEvent::MouseButtonPress, QPoint(40, 30), Qt::LeftButton, Qt::LeftButton);
    qvtest::sendMouse(view, QEvent::MouseButtonRelease, QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    for (SettingsHalf h : {SettingsAcquire, SettingsFocus}) {
        // The region lands in both halves, with each origin one less than the click's coordinate:
        // 40 gives 39 and 30 gives 29.
        EXPECT_EQ(half(e.serialOrigin, h), 39);
        EXPECT_EQ(half(e.serialSize, h), 1);
        EXPECT_EQ(half(e.parallelOrigin, h), 29);
        EXPECT_EQ(half(e.parallelSize, h), 1);
    }

    // This acquisition uses the 1 x 1 region, so its document is one pixel wide and high.
    ASSERT_TRUE(runCommand(cmd::Acquire));
    pump();
    ASSERT_NE(activeDocument(), nullptr);
    ASSERT_EQ(activeDocument()->m_nWidth, 1);
    ASSERT_EQ(activeDocument()->m_nHeight, 1);
    fw::ChildFrame* frame = activeFrame();
    ASSERT_NE(frame, nullptr);
    view = dynamic_cast<CVantorView*>(frame->view());
    ASSERT_NE(view, nullptr);
    const QString title = frame->windowTitle();
    ASSERT_FALSE(title.isEmpty());

    // Lays out the title bar through the frame's own style and checks that each of the three
    // buttons lies inside it, that the label is wide enough for the whole title, and that the view
    // keeps at least 16 x 16 pixels.
    auto expectUsable = [&](const char* when) {
        SCOPED_TRACE(when);
        // The title bar as the style lays it out across the frame.
        QStyleOptionTitleBar bar;
        bar.initFrom(frame);
        bar.titleBarFlags = frame->windowFlags();
        bar.subControls = QStyle::SC_All;
        bar.text = title;
        QStyle* style = frame->style();
        // The bar spans the frame's width less its decoration width, and its height is the style's
        // title bar height for this option.
        bar.rect = QRect(0, 0, frame->width() - frame->decorationSize().width(),
                         style->pixelMetric(QStyle::PM_TitleBarHeight, &bar, frame));
        for (QStyle::SubControl button : {QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton,
                                          QStyle::SC_TitleBarCloseButton}) {
            const QRect r = style->subControlRect(QStyle::CC_TitleBar, &bar, button, frame);
            EXPECT_TRUE(r.isValid() && bar.rect.contains(r)) << int(button);
        }
        // The title is measured in the bold form of the font the application gives
        // QMdiSubWindowTitleBar, so the label must have room for the title as drawn.
        QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        titleFont.setBold(true);
        const QRect label = style->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, frame);
        EXPECT_GE(label.width(), QFontMetrics(titleFont).horizontalAdvance(title));
        EXPECT_GE(view->viewport()->width(), 16);
        EXPECT_GE(view->viewport()->height(), 16);
    };
    expectUsable("new");
    // The size after the first check is taken as the minimum; zooming out and a 1 x 1 resize must
    // both leave the frame at exactly this size.
    const QSize smallest = frame->size();
    ASSERT_TRUE(runCommand(cmd::ZoomOut));
    EXPECT_EQ(frame->size(), smallest);
    expectUsable("zoomed out");
    frame->resize(1, 1);
    EXPECT_EQ(frame->size(), smallest);
}

}  // namespace
