// What every window wears: the main window's title names the active image, the program's icon,
// captions of tool windows with only a close box, the toolbar's own icons with the words as
// tooltips, the progress window centred over its owner, and the page set-up of Print Setup.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/Dialog.h"
#include "framework/PageSetup.h"
#include "framework/ToolBar.h"
#include "document/AutoExposureDlg.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "document/ProgressDlg.h"
#include "resources/CommandIds.h"
#include "resources/ProgramIcons.h"

#include <QAction>
#include <QPageLayout>
#include <QPrinter>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Icons are compared as images. Rendering both at one size and converting to ARGB32 makes two
// icons equal only when their pixels match, whatever format each pixmap came in.
QImage iconImage(const QIcon& icon, const QSize& size)
{
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
}

class WindowDressTest : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        // The fixture's own SetUp runs first, so the program and its active experiment exist
        // before it is changed.
        ProgramFixture::SetUp();
        runtest::useQuickRawImages(app()->m_activeExperiment);
    }
};

TEST_F(WindowDressTest, MainTitleNamesTheActiveImage)
{
    EXPECT_EQ(mainFrame()->windowTitle(), "QV Image");
    ASSERT_TRUE(runCommand(cmd::Acquire));
    const std::string first = activeDocument()->title();
    // The title joins the bare program name and the active document's title with " - ".
    EXPECT_EQ(mainFrame()->windowTitle().toStdString(), "QV Image - " + first);

    std::string duringFocus;
    // runCommand(cmd::Focus) does not return while focusing runs. This 1 ms timer fires during the
    // run and records the title once the image counter reaches 2. The test relies on its second
    // dispatch of Focus to let runCommand return.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Once duringFocus is set, later ticks do nothing, so the title is captured once and Focus
        // is dispatched a second time only once.
        if (duringFocus.empty() && app()->m_nImageCounter >= 2) {
            duringFocus = mainFrame()->windowTitle().toStdString();
            app()->dispatchCommand(cmd::Focus);
        }
    });
    timer.start(1);
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    EXPECT_EQ(mainFrame()->windowTitle(), "QV Image - Focus");
    EXPECT_FALSE(duringFocus.empty());

    ASSERT_TRUE(runCommand(cmd::CloseAll));
    // Closing can finish only after events are processed, so events are pumped until no child is
    // active before the title is checked for the bare name.
    pumpUntil([&] { return mainFrame()->activeChild() == nullptr; });
    EXPECT_EQ(mainFrame()->windowTitle(), "QV Image");
}

TEST_F(WindowDressTest, ImageAndToolWindowsWearTheProgramIconAndOnlyACloseBox)
{
    const QImage program = iconImage(res::programIcon(), QSize(16, 16));
    ASSERT_FALSE(program.isNull());
    ASSERT_TRUE(runCommand(cmd::Acquire));
    fw::ChildFrame* image = mainFrame()->activeChild();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(iconImage(image->windowIcon(), QSize(16, 16)), program);
    EXPECT_EQ(iconImage(mainFrame()->windowIcon(), QSize(16, 16)), program);

    CAutoExposureDlg autoExposure;
    ASSERT_TRUE(autoExposure.Create());
    // The operating-mode window may already exist. The command runs only when it does not, so that
    // the loop below has a window to read.
    if (!mainFrame()->m_pOpModeDlg->hasWindow()) {
        ASSERT_TRUE(runCommand(cmd::OperatingMode));
    }
    // Each tool window must have a close box and CustomizeWindowHint. With that hint, Qt adds no
    // minimise or maximise box unless asked, which is what the two negative checks confirm.
    for (QWidget* w : {static_cast<QWidget*>(autoExposure.window()),
                       static_cast<QWidget*>(mainFrame()->m_pOpModeDlg->window())}) {
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->windowTitle().toStdString());
        const Qt::WindowFlags f = w->windowFlags();
        EXPECT_TRUE(f & Qt::WindowCloseButtonHint);
        EXPECT_TRUE(f & Qt::CustomizeWindowHint);
        EXPECT_FALSE(f & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(f & Qt::WindowMaximizeButtonHint);
        EXPECT_EQ(iconImage(w->windowIcon(), QSize(16, 16)), program);
    }
}

TEST_F(WindowDressTest, ToolbarButtonsShowTheirOwnIconsWithTheWordsAsTooltips)
{
    fw::ToolBar* bar = mainFrame()->m_wndToolBar;
    std::vector<QImage> seen;
    int buttons = 0;
    // Separators carry no icon, so they are skipped and do not count toward the 14 buttons.
    for (QAction* a : bar->actions()) {
        if (a->isSeparator())
            continue;
        ++buttons;
        SCOPED_TRACE(a->text().toStdString());
        ASSERT_FALSE(a->icon().isNull());
        EXPECT_FALSE(a->toolTip().isEmpty());
        const QImage img = iconImage(a->icon(), QSize(30, 15));
        // Something is drawn, and no two buttons look alike.
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                inked += qAlpha(img.pixel(x, y)) > 0 ? 1 : 0;
        // More than 20 pixels with nonzero alpha counts as a drawn icon. Comparing against every
        // earlier button's image makes each of the 14 icons distinct from all the others.
        EXPECT_GT(inked, 20);
        for (const QImage& other : seen)
            EXPECT_NE(img, other);
        seen.push_back(img);
    }
    EXPECT_EQ(buttons, 14);
}

// A main window too small for the corner placement leaves the window where its template puts
// it: centred.
TEST_F(WindowDressTest, ProgressWindowFallsBackToTheCentreOfTheMainWindow)
{
    // The frame's client area starts at x -300 and is 420 wide, so its right edge sits near 120
    // before decorations. The assertion checks that the whole frame still ends at or before 454.
    mainFrame()->setGeometry(-300, 30, 420, 300);   // its right edge not beyond 454
    ASSERT_LE(mainFrame()->frameGeometry().x() + mainFrame()->frameGeometry().width(), 454);
    // Pumping lets the new geometry take effect before the progress window reads it.
    pump();
    CProgressDlg progress(0);
    ASSERT_TRUE(progress.Create());
    const QPoint centre = progress.window()->geometry().center();
    const QPoint owner = mainFrame()->frameGeometry().center();
    // A Manhattan distance of up to 4 pixels allows for rounding when the window is centred.
    EXPECT_LE((centre - owner).manhattanLength(), 4)
        << centre.x() << "," << centre.y() << " vs " << owner.x() << "," << owner.y();
    progress.DestroyWindow();
}

TEST_F(WindowDressTest, PrintSetupShowsThePageSetupAndPrintJobsKeepIt)
{
    int shown = 0;
    // The runner stands in for the page-setup dialog. It counts how often it is shown, switches
    // the printer to landscape and returns true as if the user accepted.
    fw::setPageSetupRunner([&](QPrinter& printer) {
        ++shown;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    EXPECT_TRUE(commandEnabled(cmd::FilePrintSetup));
    ASSERT_TRUE(runCommand(cmd::FilePrintSetup));
    // The runner is cleared straight after the command, so later code cannot reach the lambda's
    // captured counter.
    fw::setPageSetupRunner(nullptr);
    EXPECT_EQ(shown, 1);
    QPrinter job(QPrinter::HighResolution);
    // A fresh print job starts with its own layout. Landscape afterwards shows that applyPageSetup
    // copies the kept page setup into it.
    fw::applyPageSetup(job);
    EXPECT_EQ(job.pageLayout().orientation(), QPageLayout::Landscape);
    // The shared page-setup printer is put back to portrait, so later tests start from that
    // orientation.
    fw::pageSetupPrinter().setPageOrientation(QPageLayout::Portrait);
}

}  // namespace
