// What the status bar's panes say between prompts and runs: the message pane goes back to its
// idle text, and the levels pane shows the run's own text once a calibration has made way.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "framework/Menu.h"
#include "framework/StatusBar.h"
#include "framework/StringTable.h"
#include "framework/ToolBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTimer>

#include <set>
#include <string>

namespace {

class StatusPaneIdleTextTest : public qvtest::ProgramFixture {
protected:
    // Exposures take a fiftieth of their time, so that the waits dispatch events.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.timeScale = 0.02;
        return o;
    }
    fw::StatusBar& bar() { return *mainFrame()->m_wndStatusBar; }
    std::string message() { return bar().messageText(); }
    // The first line of a command's string-table text.
    static std::string promptOf(int id)
    {
        const std::string& text = fw::loadString(id);
        return text.substr(0, text.find('\n'));
    }
};

TEST_F(StatusPaneIdleTextTest, MessagePaneShowsPromptsOnlyWhileTheirItemIsUnderTheMouse)
{
    EXPECT_EQ(message(), "Ready");

    // A toolbar button's prompt, gone when the mouse leaves the bar.
    fw::ToolBar* tools = mainFrame()->m_wndToolBar;
    emit tools->buttonAction(cmd::Focus)->hovered();
    const std::string focusPrompt = message();
    EXPECT_NE(focusPrompt, "Ready");
    EXPECT_FALSE(focusPrompt.empty());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(tools, &leave);
    EXPECT_EQ(message(), "Ready");

    // A menu item's prompt, gone when the menu closes.
    QMenu* image = mainFrame()->popup(false, 1);
    ASSERT_NE(image, nullptr);
    emit image->aboutToShow();
    QAction* acquire = fw::findMenuCommand(image, cmd::Acquire);
    ASSERT_NE(acquire, nullptr);
    emit acquire->hovered();
    EXPECT_NE(message(), "Ready");
    emit image->aboutToHide();
    EXPECT_EQ(message(), "Ready");
}

// The same through the widgets' own paths: a menu opened from the menu bar announces the
// highlighted item and, when the mouse leaves it, an empty status text; a toolbar button does
// so on enter and leave. None of them may leave the pane blank.
TEST_F(StatusPaneIdleTextTest, LeavingAMenuItemOrButtonByTheMouseGivesTheIdleText)
{
    CMainFrame& f = *mainFrame();
    f.show();
    QMenu* image = f.popup(false, 1);
    ASSERT_NE(image, nullptr);
    QAction* acquire = fw::findMenuCommand(image, cmd::Acquire);
    ASSERT_NE(acquire, nullptr);
    const std::string acquirePrompt = promptOf(cmd::Acquire);
    ASSERT_FALSE(acquirePrompt.empty());

    f.menuBar()->setActiveAction(image->menuAction());
    ASSERT_TRUE(image->isVisible());
    image->setActiveAction(acquire);
    EXPECT_EQ(message(), acquirePrompt);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(image, &leave);
    EXPECT_EQ(image->activeAction(), nullptr);
    EXPECT_EQ(message(), "Ready");
    image->hide();
    f.menuBar()->setActiveAction(nullptr);
    EXPECT_EQ(message(), "Ready");

    QToolButton* focus = qobject_cast<QToolButton*>(
        f.m_wndToolBar->widgetForAction(f.m_wndToolBar->buttonAction(cmd::Focus)));
    ASSERT_NE(focus, nullptr);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(focus, &enter);
    EXPECT_EQ(message(), promptOf(cmd::Focus));
    QCoreApplication::sendEvent(focus, &leave);
    EXPECT_EQ(message(), "Ready");
}

TEST_F(StatusPaneIdleTextTest, AcquireThatCalibratesFirstShowsItsOwnTextThroughTheExposure)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    runtest::useQuickRawImages(e);
    e.imageType[0] = ImageNormal;
    e.autoExposure[0] = 1;   // the search comes right after the calibration
    std::set<std::string> duringCalibration, duringAcquisition;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const std::string text = bar().paneText(PaneLevels);
        if (app()->Mode() == ModeDark)
            duringCalibration.insert(text);
        else if (app()->Mode() == ModeAcquire)
            duringAcquisition.insert(text);
    });
    tick.start(0);
    messages().expect("Calibration file not found for this camera.");
    messages().expect("Calibrating the camera.\nPlease block all light to the camera.\nPress the "
                      "OK button when ready.",
                      fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Ok);
    messages().expect("Please restore light to the camera.");
    ASSERT_TRUE(runCommand(cmd::Acquire));
    tick.stop();
    EXPECT_EQ(duringCalibration, std::set<std::string>{"Calibrating Camera..."});
    EXPECT_EQ(duringAcquisition, std::set<std::string>{"Acquiring Image..."});
    // Idle again, the update handler writes its own text.
    runIdle();
    EXPECT_NE(bar().paneText(PaneLevels), "Acquiring Image...");
}

}  // namespace
