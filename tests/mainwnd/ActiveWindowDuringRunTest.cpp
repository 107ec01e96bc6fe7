// A long exposure's progress window takes the main window's controls away and gives them back:
// the run's own image window stays the active one, so every frame goes into it, and it is
// still the active one when the run has ended.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <set>

namespace {

class ActiveWindowDuringRunTest : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        return qvtest::ProgramOptions::timedOnDrivenClock();
    }
    ExperimentRecord& experiment() { return app()->m_activeExperiment; }
};

TEST_F(ActiveWindowDuringRunTest, ScanFramesAfterAProgressWindowStayInTheScanWindow)
{
    ExperimentRecord& e = experiment();
    runtest::useQuickRawImages(e);
    half(e.serialOrigin, SettingsAcquire) = half(e.parallelOrigin, SettingsAcquire) = 0;
    half(e.serialBinning, SettingsAcquire) = half(e.parallelBinning, SettingsAcquire) = 1;
    half(e.serialSize, SettingsAcquire) = 64;
    half(e.parallelSize, SettingsAcquire) = 48;
    // Two image windows before the run, with short exposures.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { advanceClock(0.05); });
    clock.start(0);
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_EQ(app()->docTemplate()->documents().size(), 2u);
    mainFrame()->activateWindow();
    runIdle();

    half(e.exposureTime, SettingsAcquire) = 2.0;   // long enough for the progress window
    std::set<CVantorDoc*> activeDuringLoop;
    bool stopped = false;
    bool progressShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (app()->Mode() != ModeScan || app()->m_nImageCounter < 2)
            return;
        activeDuringLoop.insert(activeDocument());
        // As a window manager does: a new progress window takes the input, and the main
        // window has it back once the progress window has gone.
        QWidget* progress = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Acquiring Image")
                progress = w;
        if (progress) {
            progressShown = true;
            if (!progress->isActiveWindow())
                progress->activateWindow();
        } else if (!mainFrame()->isActiveWindow()) {
            mainFrame()->activateWindow();
        }
        if (!stopped && app()->m_nImageCounter >= 4) {
            stopped = true;
            app()->dispatchCommand(cmd::Scan);
        }
    });
    watch.start(0);
    ASSERT_TRUE(runCommand(cmd::Scan));
    watch.stop();
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(progressShown);
    runIdle();

    const auto& docs = app()->docTemplate()->documents();
    ASSERT_EQ(docs.size(), 3u);
    auto* scanDoc = dynamic_cast<CVantorDoc*>(docs.back());
    ASSERT_NE(scanDoc, nullptr);
    EXPECT_EQ(activeDuringLoop, std::set<CVantorDoc*>{scanDoc});
    EXPECT_EQ(activeDocument(), scanDoc);
}

}  // namespace
