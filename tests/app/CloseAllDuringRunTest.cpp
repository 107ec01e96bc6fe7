// Close All and Video given while a Focus or Scan run goes on in a window that is not the
// active one: the run's window stays and the run goes on.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "program/VantorApp.h"
#include "document/VantorDoc.h"
#include "framework/ChildFrame.h"
#include "framework/DocTemplate.h"
#include "framework/MdiFrame.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QMdiArea>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::vector<fw::Document*> openDocuments(CVantorApp& app)
{
    return app.docTemplate() ? app.docTemplate()->documents() : std::vector<fw::Document*>{};
}

bool isOpen(CVantorApp& app, const fw::Document* doc)
{
    const auto docs = openDocuments(app);
    return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

struct RunCase {
    const char* name;
    int command;
    int circular;
};

class CloseAllDuringRunTest : public qvtest::ProgramFixture,
                              public ::testing::WithParamInterface<RunCase> {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        runtest::useQuickRawImages(app()->m_activeExperiment);
        app()->m_activeExperiment.circularBuffer[1] = GetParam().circular;
    }
};

TEST_P(CloseAllDuringRunTest, TheRunsWindowStaysAndTheRunGoesOn)
{
    ASSERT_TRUE(runCommand(cmd::Acquire));
    QPointer<CVantorDoc> older = activeDocument();
    ASSERT_NE(older, nullptr);
    fw::ChildFrame* olderFrame = older->frames().front();

    QPointer<CVantorDoc> running;
    long counterAtCloseAll = 0;
    bool olderClosedDuring = false;
    bool runningOpenAfterCloseAll = false;
    bool stopped = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        CVantorApp& a = *app();
        if (stopped)
            return;
        if (!running && a.m_nImageCounter >= 2 && activeDocument() != older) {
            // Between frames: the older window is made the active one, then Close All.
            running = activeDocument();
            mainFrame()->mdiArea()->setActiveSubWindow(olderFrame);
            EXPECT_EQ(mainFrame()->activeDocument(), older.data());
            EXPECT_EQ(running->m_nState, DocIdle);
            counterAtCloseAll = a.m_nImageCounter;
            a.dispatchCommand(cmd::CloseAll);
            olderClosedDuring = !isOpen(a, older);
            runningOpenAfterCloseAll = isOpen(a, running) && !running->isClosing();
            return;
        }
        if (running && a.m_nImageCounter >= counterAtCloseAll + 3) {
            stopped = true;
            a.dispatchCommand(GetParam().command);
        }
    });
    timer.start(1);
    ASSERT_TRUE(runCommand(GetParam().command));
    timer.stop();

    ASSERT_TRUE(stopped) << "the run ended before it was stopped";
    EXPECT_TRUE(olderClosedDuring);
    EXPECT_TRUE(runningOpenAfterCloseAll);
    EXPECT_GE(app()->m_nImageCounter, counterAtCloseAll + 3);
    pumpUntil([&] { return older.isNull(); });
    ASSERT_FALSE(running.isNull());
    EXPECT_TRUE(isOpen(*app(), running));
    runtest::expectRunEnded(*app(), mainFrame());

    // The run is over: Close All now closes its window too.
    ASSERT_TRUE(runCommand(cmd::CloseAll));
    EXPECT_TRUE(openDocuments(*app()).empty());
    pumpUntil([&] { return running.isNull(); });
    EXPECT_TRUE(running.isNull());
}

INSTANTIATE_TEST_SUITE_P(Runs, CloseAllDuringRunTest,
                         ::testing::Values(RunCase{"Focus", cmd::Focus, 0},
                                           RunCase{"CircularFocus", cmd::Focus, 1},
                                           RunCase{"Scan", cmd::Scan, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

class VideoDuringRunTest : public qvtest::ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        runtest::useQuickRawImages(app()->m_activeExperiment);
    }
};

// Video is not a second run: given while Focus runs it only returns the mode to idle, which
// ends the Focus loop at its next check; no video window is made.
TEST_F(VideoDuringRunTest, VideoGivenDuringFocusReturnsTheModeToIdle)
{
    size_t docsDuring = 0;
    OperatingMode modeAfterVideo = ModeFocus;
    bool videoButtonEnabled = true;
    bool given = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (given || app()->m_nImageCounter < 2)
            return;
        given = true;
        docsDuring = openDocuments(*app()).size();
        app()->OnVideo();
        modeAfterVideo = app()->Mode();
        videoButtonEnabled = mainFrame()->m_wndToolBar->isButtonEnabled(cmd::Video);
        EXPECT_EQ(app()->Video(), 0);
        EXPECT_EQ(app()->Ready(), 0);   // the Focus run has not ended yet
        EXPECT_EQ(openDocuments(*app()).size(), docsDuring);
        if (app()->Mode() == ModeFocus)
            app()->dispatchCommand(cmd::Focus);   // ends the run all the same
    });
    timer.start(1);
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    ASSERT_TRUE(given);
    EXPECT_EQ(modeAfterVideo, ModeIdle);
    EXPECT_FALSE(videoButtonEnabled);
    EXPECT_EQ(openDocuments(*app()).size(), docsDuring);
    runtest::expectRunEnded(*app(), mainFrame());
}

}  // namespace
