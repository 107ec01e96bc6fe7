// The image windows as the main window hands them to the user: the Window menu's list, the
// window active again after one closes, Cascade, and the first place after Close All.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/MdiFrame.h"
#include "framework/MdiPlacement.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QMdiArea>
#include <QMenu>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kCalibratePrompt =
    "Calibrating the camera.\nPlease block all light to the camera.\nPress the OK button when ready.";

class ImageWindowListTest : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        if (HasFatalFailure())
            return;
        runtest::useQuickRawImages(app()->m_activeExperiment);
        mainFrame()->resize(1600, 1000);
        pump();
    }

    // A new image window of the zoom given, titled as the framework names it.
    fw::ChildFrame* acquire(double zoom = 0.25)
    {
        app()->m_activeExperiment.zoom[0] = zoom;
        EXPECT_TRUE(runCommand(cmd::Acquire));
        pump();
        return mainFrame()->activeChild();
    }

    struct Entry {
        std::string text;
        bool checked;
        bool operator==(const Entry&) const = default;
    };
    // The Window menu as it opens: the fixed items' texts, then the list.
    std::vector<Entry> openWindowMenu()
    {
        QMenu* menu = mainFrame()->windowMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return {};
        emit menu->aboutToShow();
        std::vector<Entry> entries;
        for (QAction* a : menu->actions())
            entries.push_back({a->isSeparator() ? "-" : a->text().toStdString(),
                               a->isCheckable() && a->isChecked()});
        emit menu->aboutToHide();
        return entries;
    }
    // Chooses entry `number` of the list.
    void choose(int number)
    {
        QMenu* menu = mainFrame()->windowMenu();
        emit menu->aboutToShow();
        const QString prefix = QString("&%1 ").arg(number);
        for (QAction* a : menu->actions())
            if (a->text().startsWith(prefix)) {
                a->trigger();
                break;
            }
        emit menu->aboutToHide();
        pump();
    }
    std::string activeTitle()
    {
        fw::ChildFrame* f = mainFrame()->activeChild();
        return f ? f->windowTitle().toStdString() : std::string("(none)");
    }
    void closeActive()
    {
        ASSERT_TRUE(runCommand(cmd::FileClose));
        fw::runPendingDestruction();
        pump();
    }
};

TEST_F(ImageWindowListTest, WindowMenuListsTheWindowsWithTheActiveOneChecked)
{
    const std::string a = acquire()->windowTitle().toStdString();
    const std::string b = acquire()->windowTitle().toStdString();
    const std::string c = acquire()->windowTitle().toStdString();
    ASSERT_NE(a, b);
    const std::vector<Entry> fixed = {{"&Cascade", false}, {"&Tile", false},
                                      {"&Arrange Icons", false}, {"C&lose", false},
                                      {"Cl&ose All", false}, {"-", false}};
    auto expected = [&](int checked) {
        std::vector<Entry> e = fixed;
        e.push_back({"&1 " + a, checked == 1});
        e.push_back({"&2 " + b, checked == 2});
        e.push_back({"&3 " + c, checked == 3});
        return e;
    };
    EXPECT_EQ(openWindowMenu(), expected(3));
    // Opened again the list is not doubled; choosing an entry activates its window.
    choose(1);
    EXPECT_EQ(activeTitle(), a);
    EXPECT_EQ(openWindowMenu(), expected(1));
    choose(2);
    EXPECT_EQ(activeTitle(), b);
    EXPECT_EQ(openWindowMenu(), expected(2));

    // A closed window leaves the list, and the list goes with the last window.
    closeActive();
    std::vector<Entry> two = fixed;
    two.push_back({"&1 " + a, false});
    two.push_back({"&2 " + c, false});
    two[activeTitle() == a ? 6 : 7].checked = true;
    EXPECT_EQ(openWindowMenu(), two);
    ASSERT_TRUE(runCommand(cmd::CloseAll));
    fw::runPendingDestruction();
    EXPECT_EQ(mainFrame()->childFrames().size(), 0u);
    const std::vector<Entry> none(fixed.begin(), fixed.end() - 1);
    EXPECT_EQ(openWindowMenu(), none);
}

TEST_F(ImageWindowListTest, ClosingAWindowActivatesTheOneActiveBeforeIt)
{
    const std::string a = acquire()->windowTitle().toStdString();
    const std::string b = acquire()->windowTitle().toStdString();
    const std::string c = acquire()->windowTitle().toStdString();
    const std::string d = acquire()->windowTitle().toStdString();
    // Activation order a, c, b, d (d active): closing walks it back d, b, c, a.
    choose(1);
    choose(3);
    choose(2);
    choose(4);
    ASSERT_EQ(activeTitle(), d);
    closeActive();
    EXPECT_EQ(activeTitle(), b);
    closeActive();
    EXPECT_EQ(activeTitle(), c);
    closeActive();
    EXPECT_EQ(activeTitle(), a);
    // The window on top is the active one.
    EXPECT_EQ(mainFrame()->mdiArea()->subWindowList(QMdiArea::StackingOrder).back(),
              mainFrame()->activeChild());
}

TEST_F(ImageWindowListTest, CalibrationWindowClosingGivesBackTheWindowActiveBeforeIt)
{
    const std::string a = acquire()->windowTitle().toStdString();
    acquire();
    acquire();
    choose(1);
    ASSERT_EQ(activeTitle(), a);
    messages().expect(kCalibratePrompt, fw::MsgIcon::Warning, fw::MsgButtons::OkCancel,
                      fw::MsgAnswer::Ok);
    messages().expect("Please restore light to the camera.");
    ASSERT_TRUE(runCommand(cmd::Calibrate));
    fw::runPendingDestruction();
    pump();
    EXPECT_EQ(mainFrame()->childFrames().size(), 3u);
    EXPECT_EQ(activeTitle(), a);
}

TEST_F(ImageWindowListTest, CascadeKeepsSizesStepsByATitleBarAndPutsTheActiveOnTop)
{
    std::vector<fw::ChildFrame*> frames;
    for (double zoom : {0.25, 0.5, 0.25, 0.5})
        frames.push_back(acquire(zoom));
    std::vector<QSize> sizes;
    for (fw::ChildFrame* f : frames)
        sizes.push_back(f->size());
    ASSERT_NE(sizes[0], sizes[1]);
    choose(2);   // activation order 1, 3, 4, 2
    ASSERT_TRUE(runCommand(cmd::WindowCascade));
    pump();

    const int step = frames[0]->contentsMargins().top();
    ASSERT_GT(step, 0);
    const std::vector<fw::ChildFrame*> order = {frames[0], frames[2], frames[3], frames[1]};
    for (size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(i);
        const int k = int(std::find(frames.begin(), frames.end(), order[i]) - frames.begin());
        EXPECT_EQ(order[i]->pos(), QPoint(int(i) * step, int(i) * step));
        EXPECT_EQ(order[i]->size(), sizes[size_t(k)]) << "the size is kept";
    }
    EXPECT_EQ(mainFrame()->activeChild(), frames[1]);
    const auto stacking = mainFrame()->mdiArea()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacking.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(stacking[qsizetype(i)], order[i]) << i;
    // Each title bar stays clear of the windows above it in the pile.
    for (size_t i = 0; i + 1 < order.size(); ++i) {
        const QRect bar(order[i]->pos(), QSize(order[i]->width(), step));
        for (size_t j = i + 1; j < order.size(); ++j)
            EXPECT_FALSE(order[j]->geometry().intersects(bar)) << i << " under " << j;
    }

    // The next new window follows the pile.
    fw::ChildFrame* next = acquire();
    EXPECT_EQ(next->pos(), QPoint(4 * step, 4 * step));
}

TEST_F(ImageWindowListTest, NewWindowAfterCloseAllStartsAtTheFirstPlace)
{
    acquire();
    acquire();
    ASSERT_NE(mainFrame()->activeChild()->pos(), QPoint(0, 0));
    ASSERT_TRUE(runCommand(cmd::CloseAll));
    fw::runPendingDestruction();
    ASSERT_TRUE(mainFrame()->childFrames().empty());
    EXPECT_EQ(acquire()->pos(), QPoint(0, 0));
}

// The Cascade places alone: sizes kept where they fit, cut to the room left where not, back to
// the top left past the middle of the workspace.
TEST(CascadeRects, KeepCutAndWrap)
{
    const QSize ws(400, 300);
    const auto r = fw::cascadeRects({QSize(100, 80), QSize(390, 100), QSize(50, 290), QSize(60, 60),
                                     QSize(60, 60), QSize(60, 60), QSize(60, 60), QSize(60, 60)},
                                    ws, 30);
    const std::vector<QRect> expected = {
        QRect(0, 0, 100, 80),   QRect(30, 30, 370, 100), QRect(60, 60, 50, 240),
        QRect(90, 90, 60, 60),  QRect(120, 120, 60, 60), QRect(150, 150, 60, 60),
        QRect(0, 0, 60, 60),    // 180 lies past the middle of 300
        QRect(30, 30, 60, 60),
    };
    EXPECT_EQ(r, expected);
    EXPECT_TRUE(fw::cascadeRects({}, ws, 30).empty());
}

}  // namespace
