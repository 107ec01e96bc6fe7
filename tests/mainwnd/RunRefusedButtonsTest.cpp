// The toolbar's Open button during a run: disabled, as the menu item is, from the run's start to
// its end, although no idle update runs while the run pumps; enabled again once it is over.
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "framework/ToolBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <string>

namespace {

struct RunCase {
    const char* name;
    int command;
    int circular;   // the Focus half's circular buffer
};

class RunRefusedButtonsTest : public runtest::QuickRunTest<RunCase> {
protected:
    void SetUp() override
    {
        runtest::QuickRunTest<RunCase>::SetUp();
        if (HasFatalFailure())
            return;
        // An Acquire long enough to be seen while it waits.
        half(app()->m_activeExperiment.exposureTime, SettingsAcquire) = 0.5;
    }
};

TEST_P(RunRefusedButtonsTest, OpenIsDisabledOnTheToolbarThroughoutTheRun)
{
    const int command = GetParam().command;
    fw::ToolBar& bar = *mainFrame()->m_wndToolBar;
    runIdle();
    ASSERT_TRUE(bar.isButtonEnabled(cmd::FileOpen));

    int seen = 0, enabledSeen = 0, clicksTaken = 0, menuEnabledSeen = 0;
    bool stopped = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        advanceClock(0.02);
        if (!app()->IsRunInProgress())
            return;
        ++seen;
        enabledSeen += bar.isButtonEnabled(cmd::FileOpen);
        menuEnabledSeen += commandEnabled(cmd::FileOpen);
        // A click on it does nothing: no file dialog is asked for.
        clicksTaken += bar.click(cmd::FileOpen);
        // Focus, Scan and Video run until their command is given again.
        if (command != cmd::Acquire && !stopped && app()->m_nImageCounter >= 3) {
            stopped = true;
            app()->dispatchCommand(command);
        }
    });
    timer.start(0);
    ASSERT_TRUE(runCommand(command));
    timer.stop();

    EXPECT_GT(seen, 3);
    EXPECT_EQ(enabledSeen, 0);
    EXPECT_EQ(menuEnabledSeen, 0);
    EXPECT_EQ(clicksTaken, 0);
    EXPECT_TRUE(command == cmd::Acquire || stopped);
    // Over: Open is offered again before any idle update.
    EXPECT_TRUE(bar.isButtonEnabled(cmd::FileOpen));
    runtest::expectRunEnded(*app(), mainFrame());
}

INSTANTIATE_TEST_SUITE_P(Runs, RunRefusedButtonsTest,
                         ::testing::Values(RunCase{"Focus", cmd::Focus, 0},
                                           RunCase{"FocusCircular", cmd::Focus, 1},
                                           RunCase{"Scan", cmd::Scan, 0},
                                           RunCase{"Video", cmd::Video, 0},
                                           RunCase{"Acquire", cmd::Acquire, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
