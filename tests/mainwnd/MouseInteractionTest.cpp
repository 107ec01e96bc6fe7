// The mouse in the program's image windows: the pixel pane, Set ROI and Set Full CCD, the region
// dragged in ROI mode and taken by the next Acquire, and the balance pick messages between the
// Color Control page and the active image.
#include "support/ProgramFixture.h"
#include "support/MouseDrag.h"

#include "app/ExperimentRecord.h"
#include "app/RunTestSupport.h"
#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/Dialog.h"
#include "framework/DocTemplate.h"
#include "framework/PrivateMessage.h"
#include "framework/RectTracker.h"
#include "framework/StatusBar.h"
#include "mainwnd/ChildFrame.h"
#include "settings/ColorControlLink.h"
#include "mainwnd/MainFrame.h"
#include "document/ImageInfoDlg.h"
#include "resources/CommandIds.h"

#include <QCoreApplication>
#include <QTimer>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cstring>
#include <vector>

namespace {

using qvtest::drag;
using qvtest::moveTo;
using qvtest::sendMouse;

// The Color Control page as the main frame sees it.
struct FakeColorControl : ColorControlLink {
    bool ColorControlHasWindow() const override { return hasWindow; }
    void SetBalancePoint(uint16_t r, uint16_t g, uint16_t b, uint16_t mono) override
    {
        points.push_back({r, g, b, mono});
    }
    bool hasWindow = true;
    std::vector<std::vector<int>> points;
};

struct HalfRegion {
    int32_t serialOrigin, serialSize, parallelOrigin, parallelSize;
    bool operator==(const HalfRegion&) const = default;
};

class MouseInteractionTest : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.callLogLimit = camlib::kTestCallLogLimit;  // the drag tests read the library's calls
        return o;
    }

    CVantorApp& vantor() { return *app(); }
    ExperimentRecord& experiment() { return vantor().m_activeExperiment; }

    // Raw images of the whole chip, unbinned, at zoom 1, shown in orientation `code`, in a new
    // window each time.
    void plainImages(int code, int binning = 1)
    {
        ExperimentRecord& e = experiment();
        runtest::useQuickRawImages(e);
        for (int h = 0; h < 2; ++h) {
            e.zoom[h] = 1.0;
            e.rotation[h] = code & 1;
            e.mirrorY[h] = (code >> 1) & 1;
            e.mirrorX[h] = (code >> 2) & 1;
            e.regionChoice[h] = 6;
            e.serialOrigin[h] = e.parallelOrigin[h] = 0;
            e.serialSize[h] = vantor().m_camera.ccdWidth;
            e.parallelSize[h] = vantor().m_camera.ccdHeight;
            e.serialBinning[h] = e.parallelBinning[h] = binning;
        }
    }

    CVantorView* acquire()
    {
        EXPECT_TRUE(runCommand(cmd::Acquire));
        pump();
        return mainFrame()->ActiveImageView();
    }

    HalfRegion region(int h) const
    {
        const ExperimentRecord& e = app()->m_activeExperiment;
        return {e.serialOrigin[h], e.serialSize[h], e.parallelOrigin[h], e.parallelSize[h]};
    }

    // The region of the last SetupSequence: serial first, last, binning, parallel first, last,
    // binning.
    std::vector<int64_t> lastSetupRegion() const
    {
        std::vector<int64_t> r;
        for (const camlib::SimCall& c : sim().callLog())
            if (c.name == "SetupSequence" && c.args.size() >= 9)
                r.assign(c.args.begin() + 3, c.args.begin() + 9);
        return r;
    }
};

TEST_F(MouseInteractionTest, PixelPaneShowsTheReadoutWhileTheCursorIsOverTheImage)
{
    plainImages(0);
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = mainFrame()->ActiveImageDocument();
    fw::StatusBar* bar = mainFrame()->m_wndStatusBar;
    moveTo(view, QPoint(30, 20));
    runIdle();
    const int expected = doc->m_pFrame[20 * view->m_nWidth + 30];
    EXPECT_TRUE(bar->paneEnabled(PanePixel));
    EXPECT_EQ(bar->paneShownText(PanePixel), "X: 30,  Y: 20,  Intensity: " + std::to_string(expected));
    moveTo(view, QPoint(view->m_nWidth + 5, 20));
    runIdle();
    EXPECT_FALSE(bar->paneEnabled(PanePixel));
    EXPECT_EQ(bar->paneShownText(PanePixel), "");
}

// The cursor leaving the image blanks the pane at once: a run started right after it (before
// any idle time) shows no readout of the image the cursor left, for as long as it runs.
TEST_F(MouseInteractionTest, PixelPaneIsBlankThroughARunStartedAsTheCursorLeavesTheImage)
{
    fw::StatusBar* bar = mainFrame()->m_wndStatusBar;
    struct Way {
        const char* name;
        bool leaveEvent;   // else a move beside the image
    };
    for (const Way way : {Way{"the view left", true}, Way{"moved off the image", false}}) {
        SCOPED_TRACE(way.name);
        plainImages(0);
        runtest::useSmallRegions(experiment());
        CVantorView* view = acquire();
        ASSERT_NE(view, nullptr);
        moveTo(view, QPoint(30, 20));
        runIdle();
        ASSERT_TRUE(bar->paneEnabled(PanePixel));
        ASSERT_NE(bar->paneShownText(PanePixel), "");
        if (way.leaveEvent) {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(view, &leave);
        } else {
            moveTo(view, QPoint(view->m_nWidth + 5, 20));
        }
        EXPECT_EQ(view->m_bMouseInside, 0);
        EXPECT_FALSE(bar->paneEnabled(PanePixel));
        EXPECT_EQ(bar->paneShownText(PanePixel), "");

        std::vector<std::string> shown;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (vantor().Mode() != ModeFocus || vantor().m_nImageCounter < 2)
                return;
            shown.push_back(bar->paneShownText(PanePixel));
            if (shown.size() == 3)
                vantor().dispatchCommand(cmd::Focus);
        });
        timer.start(1);
        ASSERT_TRUE(runCommand(cmd::Focus));
        timer.stop();
        ASSERT_GE(shown.size(), 3u);
        for (const std::string& text : shown)
            EXPECT_EQ(text, "");
        EXPECT_EQ(vantor().Mode(), ModeIdle);
    }
}

struct DragCase {
    const char* name;
    int code;
    QPoint from, to;         // client points of the drag, zoom 1, not scrolled
    HalfRegion expected;     // in both halves
    QSize shown;             // the next Acquire's image as shown
};

// On the 1392 x 1040 chip: a drag from (101, 51) to (301, 151) covers image columns 100 to 299
// and rows 50 to 149 (the first column and row move back one, as the pick window's do).
const DragCase kDrags[] = {
    {"as taken", 0, {101, 51}, {301, 151}, {100, 200, 50, 100}, {200, 100}},
    {"drawn from the bottom right", 0, {301, 151}, {101, 51}, {100, 200, 50, 100}, {200, 100}},
    // Turned clockwise: screen rows are chip columns, screen column x is chip row W - 1 - x
    // with W = 1040.
    {"turned", 1, {101, 51}, {301, 151}, {50, 100, 1040 - 200 - 100, 200}, {200, 100}},
    {"turned, past the right edge", 1, {1000, 51}, {1300, 61}, {50, 10, 0, 41}, {41, 10}},
    {"mirrored left to right", 4, {101, 51}, {301, 151}, {1392 - 200 - 100, 200, 50, 100}, {200, 100}},
};

TEST_F(MouseInteractionTest, DraggedRegionIsWhatTheNextAcquireReads)
{
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.name);
        plainImages(c.code);
        CVantorView* view = acquire();
        ASSERT_NE(view, nullptr);
        // The window shows enough of the image for the drag.
        mainFrame()->ActiveImageFrame()->resize(1400, 1200);
        ASSERT_TRUE(runCommand(cmd::SetRoi));
        ASSERT_TRUE(mainFrame()->m_bRoiMode);
        EXPECT_EQ(experiment().regionChoice[0], 5);
        EXPECT_EQ(experiment().regionChoice[1], 5);

        drag(view, c.from, c.to);
        CVantorDoc* doc = mainFrame()->ActiveImageDocument();
        ASSERT_NE(doc->m_pTracker, nullptr);
        EXPECT_EQ(region(0), c.expected);
        EXPECT_EQ(region(1), c.expected);
        // The camera is not programmed by the drag.
        EXPECT_EQ(vantor().m_camera.region.serialSize, vantor().m_camera.ccdWidth);

        sim().clearCallLog();
        CVantorView* next = acquire();
        ASSERT_NE(next, nullptr);
        ASSERT_NE(next, view);
        const HalfRegion& r = c.expected;
        EXPECT_EQ(lastSetupRegion(), (std::vector<int64_t>{r.serialOrigin, r.serialOrigin + r.serialSize - 1, 1,
                                                           r.parallelOrigin, r.parallelOrigin + r.parallelSize - 1, 1}));
        CVantorDoc* image = mainFrame()->ActiveImageDocument();
        EXPECT_EQ(image->m_nSerialOrigin, r.serialOrigin);
        EXPECT_EQ(image->m_nParallelOrigin, r.parallelOrigin);
        EXPECT_EQ(QSize(next->m_nWidth, next->m_nHeight), c.shown);

        ASSERT_TRUE(runCommand(cmd::SetRoi));  // off again
        app()->closeAllDocuments();
        pump();
    }
}

TEST_F(MouseInteractionTest, BinnedImageFromAnOriginGivesTheRegionOnTheChip)
{
    // 2 x 2 binning from serial origin 100 and parallel origin 40.
    plainImages(0, 2);
    for (int h = 0; h < 2; ++h) {
        experiment().serialOrigin[h] = 100;
        experiment().parallelOrigin[h] = 40;
        experiment().serialSize[h] = 800;
        experiment().parallelSize[h] = 600;
    }
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QSize(view->m_nWidth, view->m_nHeight), QSize(400, 300));
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    // From image column 11, row 21, 50 by 30 image pixels.
    drag(view, QPoint(11, 21), QPoint(61, 51));
    EXPECT_EQ(region(0), (HalfRegion{120, 100, 80, 60}));
    EXPECT_EQ(region(1), (HalfRegion{120, 100, 80, 60}));
}

TEST_F(MouseInteractionTest, DragsAtTheEdgesStayWithinTheImage)
{
    plainImages(0);
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = mainFrame()->ActiveImageDocument();
    mainFrame()->ActiveImageFrame()->resize(400, 300);
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    const QSize port = view->viewport()->size();
    ASSERT_LT(port.width(), 1392);

    // Past the top left (Qt reports negative points while the button is held): from column 0.
    drag(view, QPoint(50, 40), QPoint(-300, -200));
    EXPECT_EQ(region(0), (HalfRegion{0, 50, 0, 40}));

    // Far past the window's bottom right: cut at the image's width and height.
    drag(view, QPoint(100, 100), QPoint(5000, 5000));
    EXPECT_EQ(region(0), (HalfRegion{99, 1392 - 99, 99, 1040 - 99}));

    // Scrolled to the image's far corner: past its right and bottom edges the region is cut
    // at the image.
    view->scrollToPosition(QPoint(1392, 1040));
    const QPoint s = view->scrollPosition();
    ASSERT_GT(s.x(), 0);
    drag(view, QPoint(port.width() - 20, port.height() - 10), QPoint(port.width() + 500, port.height() + 500));
    const int x0 = s.x() + port.width() - 20 - 1, y0 = s.y() + port.height() - 10 - 1;
    EXPECT_EQ(region(0), (HalfRegion{x0, 1392 - x0, y0, 1040 - y0}));
    view->scrollToPosition(QPoint(0, 0));

    // A click without a drag: a region of one pixel, never an empty one.
    drag(view, QPoint(40, 30), QPoint(40, 30));
    EXPECT_EQ(region(0), (HalfRegion{39, 1, 29, 1}));
    EXPECT_EQ(region(1), (HalfRegion{39, 1, 29, 1}));
    ASSERT_NE(doc->m_pTracker, nullptr);

    // Escape during a drag: no region, and the old tracker has gone.
    sendMouse(view, QEvent::MouseButtonPress, QPoint(10, 10), Qt::LeftButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
    ASSERT_NE(view->m_pDragTracker, nullptr);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &escape);
    sendMouse(view, QEvent::MouseButtonRelease, QPoint(90, 90), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(view->m_pDragTracker, nullptr);
    EXPECT_EQ(doc->m_pTracker, nullptr);
    EXPECT_EQ(region(0), (HalfRegion{39, 1, 29, 1}));
}

TEST_F(MouseInteractionTest, BandStartingOutsideTheImageKeepsTheExperimentButReplacesTheTracker)
{
    // A small image (binned 8 x 8: 174 x 130) in a larger window.
    plainImages(0, 8);
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(QSize(view->m_nWidth, view->m_nHeight), QSize(174, 130));
    mainFrame()->ActiveImageFrame()->resize(500, 400);
    CVantorDoc* doc = mainFrame()->ActiveImageDocument();
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    drag(view, QPoint(20, 20), QPoint(60, 50));
    const std::shared_ptr<fw::RectTracker> first = doc->m_pTracker;
    ASSERT_NE(first, nullptr);
    const ExperimentRecord before = experiment();
    for (QPoint start : {QPoint(200, 20), QPoint(20, 140), QPoint(300, 300)}) {
        drag(view, start, start + QPoint(30, 30));
        EXPECT_EQ(std::memcmp(&before, &experiment(), sizeof before), 0) << start.x() << "," << start.y();
        EXPECT_NE(doc->m_pTracker, first);
        EXPECT_NE(doc->m_pTracker, nullptr);
    }
    // From outside into the image: the band's left edge is inside, so it counts.
    drag(view, QPoint(200, 40), QPoint(150, 60));
    EXPECT_EQ(region(0), (HalfRegion{8 * 149, 8 * 25, 8 * 39, 8 * 20}));
}

TEST_F(MouseInteractionTest, SetRoiAndSetFullCcdExcludeEachOtherAndRemoveTheTrackers)
{
    plainImages(0);
    // The table slot of the current experiment holds its own region.
    CVantorApp& a = vantor();
    const int slot = a.m_nCurrentExperiment[a.m_nLastCamera] - cmd::FirstExperiment;
    ASSERT_GE(slot, 0);
    ExperimentRecord& stored = a.m_experiments[slot];
    for (int h = 0; h < 2; ++h) {
        stored.regionChoice[h] = 0;
        stored.serialOrigin[h] = 348;
        stored.serialSize[h] = 696;
        stored.parallelOrigin[h] = 260;
        stored.parallelSize[h] = 520;
        stored.serialBinning[h] = 4;
    }
    EXPECT_FALSE(commandEnabled(cmd::SetRoi));
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = mainFrame()->ActiveImageDocument();
    EXPECT_TRUE(commandEnabled(cmd::SetRoi));
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    EXPECT_TRUE(commandChecked(cmd::SetRoi));
    moveTo(view, QPoint(5, 5));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::CrossCursor);
    drag(view, QPoint(11, 11), QPoint(31, 31));
    ASSERT_NE(doc->m_pTracker, nullptr);

    // Set ROI again: ROI mode off, tracker gone, the slot's region back (binning stays).
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    EXPECT_FALSE(mainFrame()->m_bRoiMode);
    EXPECT_EQ(doc->m_pTracker, nullptr);
    EXPECT_EQ(region(0), (HalfRegion{348, 696, 260, 520}));
    EXPECT_EQ(experiment().regionChoice[1], 0);
    EXPECT_EQ(experiment().serialBinning[0], 1);
    moveTo(view, QPoint(6, 6));
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::ArrowCursor);

    // Full CCD turns ROI mode off and removes the trackers.
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    drag(view, QPoint(11, 11), QPoint(31, 31));
    ASSERT_NE(doc->m_pTracker, nullptr);
    ASSERT_TRUE(runCommand(cmd::SetFullCcd));
    EXPECT_FALSE(mainFrame()->m_bRoiMode);
    EXPECT_TRUE(mainFrame()->m_bFullCcdMode);
    EXPECT_TRUE(commandChecked(cmd::SetFullCcd));
    EXPECT_EQ(doc->m_pTracker, nullptr);
    EXPECT_EQ(experiment().regionChoice[0], 6);
    EXPECT_EQ(region(1), (HalfRegion{0, 1392, 0, 1040}));
    // A drag outside ROI mode changes nothing.
    drag(view, QPoint(11, 11), QPoint(31, 31));
    EXPECT_EQ(doc->m_pTracker, nullptr);
    EXPECT_EQ(region(1), (HalfRegion{0, 1392, 0, 1040}));
    // Set ROI turns Full CCD off.
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    EXPECT_FALSE(mainFrame()->m_bFullCcdMode);
    EXPECT_EQ(experiment().regionChoice[0], 5);
    // Full CCD twice: the slot's region again.
    ASSERT_TRUE(runCommand(cmd::SetFullCcd));
    ASSERT_TRUE(runCommand(cmd::SetFullCcd));
    EXPECT_FALSE(mainFrame()->m_bFullCcdMode);
    EXPECT_EQ(region(0), (HalfRegion{348, 696, 260, 520}));

    // The last image window closes: both modes end, the region choice stays.
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    app()->closeAllDocuments();
    pump();
    EXPECT_FALSE(commandEnabled(cmd::SetRoi));
    EXPECT_FALSE(commandChecked(cmd::SetRoi));
    EXPECT_FALSE(mainFrame()->m_bRoiMode);
    EXPECT_EQ(experiment().regionChoice[0], 5);
}

TEST_F(MouseInteractionTest, BalancePickHandsThePickedLevelsToTheColorControlPage)
{
    plainImages(0);
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = mainFrame()->ActiveImageDocument();
    FakeColorControl page;

    // Before the page exists, neither message does anything.
    fw::postPrivateMessage(mainFrame(), MsgStartBalancePick, 1, 0);
    pump();
    EXPECT_EQ(view->m_bPickMode, 0);

    mainFrame()->m_pColorControl = &page;
    page.hasWindow = false;
    fw::postPrivateMessage(mainFrame(), MsgStartBalancePick, 1, 0);
    pump();
    EXPECT_EQ(view->m_bPickMode, 0);

    page.hasWindow = true;
    fw::postPrivateMessage(mainFrame(), MsgStartBalancePick, 1, 0);
    EXPECT_EQ(view->m_bPickMode, 0);  // posted: nothing before the event loop runs
    pump();
    ASSERT_EQ(view->m_bPickMode, 1);

    // A bright pixel inside the 3 x 3 window around (50, 40) and a brighter one outside it.
    const int W = view->m_nWidth;
    doc->m_pFrame[39 * W + 51] = 3900;
    doc->m_pFrame[40 * W + 52] = 4000;
    const ExperimentRecord before = experiment();
    drag(view, QPoint(50, 40), QPoint(50, 40));
    EXPECT_TRUE(page.points.empty());  // posted
    pump();
    ASSERT_EQ(page.points.size(), 1u);
    EXPECT_EQ(page.points[0][3], 3900);
    EXPECT_EQ(view->m_wPickedMono, 3900);
    // A pick is not a region.
    EXPECT_EQ(doc->m_pTracker, nullptr);
    EXPECT_EQ(std::memcmp(&before, &experiment(), sizeof before), 0);

    // The page lost its window before the message arrived: nothing.
    drag(view, QPoint(50, 40), QPoint(50, 40));
    page.hasWindow = false;
    pump();
    EXPECT_EQ(page.points.size(), 1u);
    page.hasWindow = true;

    // The picking window is no longer the active one when the message arrives: nothing, so
    // that no other image's levels are handed on.
    drag(view, QPoint(50, 40), QPoint(50, 40));
    CVantorView* other = acquire();
    ASSERT_NE(other, view);
    pump();
    EXPECT_EQ(page.points.size(), 1u);
    mainFrame()->m_pColorControl = nullptr;
}

}  // namespace

namespace {

TEST_F(MouseInteractionTest, SetRoiTwiceWithoutACurrentExperimentGivesTheWholeChip)
{
    plainImages(0);
    ASSERT_NE(acquire(), nullptr);
    vantor().m_nCurrentExperiment[vantor().m_nLastCamera] = 0;
    for (int h = 0; h < 2; ++h) {
        experiment().serialOrigin[h] = 10;
        experiment().serialSize[h] = 20;
    }
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    ASSERT_TRUE(runCommand(cmd::SetRoi));
    EXPECT_EQ(experiment().regionChoice[0], 6);
    EXPECT_EQ(experiment().regionChoice[1], 6);
    EXPECT_EQ(region(0), (HalfRegion{0, 1392, 0, 1040}));
    EXPECT_EQ(region(1), (HalfRegion{0, 1392, 0, 1040}));
}

}  // namespace

namespace {

void rightClick(CVantorView* view, QPoint p)
{
    sendMouse(view, QEvent::MouseButtonPress, p, Qt::RightButton, Qt::RightButton);
    sendMouse(view, QEvent::MouseButtonRelease, p, Qt::RightButton, Qt::NoButton);
}

TEST_F(MouseInteractionTest, RightClickOpensImageInformationOnlyWhileIdle)
{
    plainImages(0);
    CVantorView* view = acquire();
    ASSERT_NE(view, nullptr);
    CVantorDoc* doc = mainFrame()->ActiveImageDocument();
    doc->m_strUser = "Ann";
    doc->m_strDescription = "Slide 4";
    doc->m_bUnsaved = 0;
    doc->setModified(false);

    // OK without changes: nothing is marked.
    int opened = 0;
    onModalDialog([&](fw::Dialog& d) {
        ++opened;
        EXPECT_EQ(d.itemText(CImageInfoDlg::IdUser), "Ann");
        EXPECT_EQ(d.itemText(CImageInfoDlg::IdDescription), "Slide 4");
        return int(fw::IdOk);
    });
    rightClick(view, QPoint(20, 20));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(doc->m_bInfoChanged, 0);
    EXPECT_EQ(doc->m_bUnsaved, 0);
    EXPECT_FALSE(doc->isModified());

    // A changed description is taken and marks the image.
    onModalDialog([&](fw::Dialog& d) {
        ++opened;
        d.setItemText(CImageInfoDlg::IdDescription, "Slide 5");
        d.onOK();
        return d.endedWith();
    });
    rightClick(view, QPoint(20, 20));
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(doc->m_strDescription, "Slide 5");
    EXPECT_EQ(doc->m_bInfoChanged, 1);
    EXPECT_EQ(doc->m_bUnsaved, 1);

    // While Focus runs a right click opens nothing.
    onModalDialog([&](fw::Dialog&) {
        ++opened;
        return int(fw::IdCancel);
    });
    QTimer timer;
    bool clicked = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (clicked || vantor().m_nImageCounter < 2)
            return;
        clicked = true;
        if (CVantorView* running = mainFrame()->ActiveImageView())
            rightClick(running, QPoint(10, 10));
        vantor().dispatchCommand(cmd::Focus);
    });
    timer.start(1);
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    EXPECT_TRUE(clicked);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(vantor().Mode(), ModeIdle);
}

}  // namespace
