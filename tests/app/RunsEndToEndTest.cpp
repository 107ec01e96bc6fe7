// Focus, Scan and Video end to end: each runs until its command is given again, counts its
// frames, cleans up after itself and leaves the next acquisition unharmed.
#include "support/ProgramFixture.h"
#include "app/RunTestSupport.h"

#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "framework/DocTemplate.h"
#include "framework/Pump.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "mainwnd/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

using qvtest::ProgramFixture;

// Gives 0 when the program has no document template, so the before and after counts in the tests
// need no null check of their own.
size_t documentCount(CVantorApp& app)
{
    return app.docTemplate() ? app.docTemplate()->documents().size() : 0;
}

// Every test starts with both halves set to take one short raw frame in a new window, so a run's
// frames come quickly and each Acquire adds exactly one document.
class RunTest : public ProgramFixture {
protected:
    CVantorApp& vantor() { return *app(); }
    ExperimentRecord& experiment() { return vantor().m_activeExperiment; }

    void SetUp() override
    {
        ProgramFixture::SetUp();
        runtest::useQuickRawImages(experiment());
    }

    // Gives `command` again from inside the run once `until` holds; records what `during`
    // sees while the run goes on.
    struct Watch {
        // Set on the pass that gives the command again, so later passes do nothing and the command
        // is never given twice (a second dispatch would start a new run).
        bool stopped = false;
        long counterAtStop = 0;
        // Read just before the command is dispatched, so it holds the running run's status text,
        // not what the pane shows once the run is idle.
        std::string paneAtStop;
    };
    // The lambda copies `command`, `until` and `during` because this method returns before the
    // timer ever fires; `timer` and `watch` are taken by reference, so both must outlive the
    // `runCommand` call that follows, as the tests' locals do.
    void stopWhen(QTimer& timer, Watch& watch, int command, std::function<bool()> until,
                  std::function<void()> during = {})
    {
        QObject::connect(&timer, &QTimer::timeout, [&, command, until, during] {
            if (watch.stopped || !until())
                return;
            // `during` runs only on the pass that stops the run, so its checks see the run still
            // in its mode.
            if (during)
                during();
            watch.counterAtStop = vantor().m_nImageCounter;
            watch.paneAtStop = mainFrame()->m_wndStatusBar->paneText(PaneLevels);
            watch.stopped = true;
            vantor().dispatchCommand(command);
        });
        // The timeouts fire from the event dispatching that `runCommand` does while the run's loop
        // goes on.
        timer.start(1);
    }

    void expectEnded() { runtest::expectRunEnded(vantor(), mainFrame()); }

    // After a run the next Acquire makes a new image without any message.
    void expectNextAcquireWorks()
    {
        // Taken before the Acquire, so `before + 1` holds whether or not the finished run left its
        // own window open.
        const size_t before = documentCount(vantor());
        ASSERT_TRUE(runCommand(cmd::Acquire));
        EXPECT_EQ(documentCount(vantor()), before + 1);
        ASSERT_NE(activeDocument(), nullptr);
        // DocIdle here means the new image was completed, not left waiting for frames.
        EXPECT_EQ(activeDocument()->m_nState, DocIdle);
        EXPECT_EQ(vantor().Mode(), ModeIdle);
    }
};

// `circular` is the Focus half's circular buffer setting; `frames` is the frame count the Focus
// document must hold afterwards: 1 for the continuous loop, 3 with the circular buffer.
struct FocusCase {
    const char* name;
    int circular;
    int frames;
};

class FocusRunTest : public RunTest, public ::testing::WithParamInterface<FocusCase> {};

TEST_P(FocusRunTest, CountsFramesUntilTheSecondPress)
{
    experiment().circularBuffer[1] = GetParam().circular;
    QTimer timer;
    Watch watch;
    bool pressedDuring = false;
    // The run is stopped once 5 images are counted; the checks in `during` see Focus pressed and
    // Acquire greyed while the run is still going.
    stopWhen(timer, watch, cmd::Focus, [&] { return vantor().m_nImageCounter >= 5; }, [&] {
        EXPECT_EQ(vantor().Mode(), ModeFocus);
        EXPECT_EQ(vantor().Focusing(), 1);
        EXPECT_EQ(vantor().Ready(), 0);
        EXPECT_TRUE(mainFrame()->m_wndToolBar->isButtonChecked(cmd::Focus));
        EXPECT_FALSE(mainFrame()->m_wndToolBar->isButtonEnabled(cmd::Acquire));
        pressedDuring = true;
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    EXPECT_TRUE(pressedDuring);
    EXPECT_GE(watch.counterAtStop, 5);
    // The pane shows the counter at the stop, e.g. a stop at counter 5 reads "Focus Mode: Image
    // #5".
    EXPECT_EQ(watch.paneAtStop, "Focus Mode: Image #" + std::to_string(watch.counterAtStop));
    CVantorDoc* doc = activeDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->title(), "Focus");
    EXPECT_EQ(doc->m_nFrames, GetParam().frames);
    EXPECT_EQ(vantor().SettingsMode(), SettingsFocus);
    expectEnded();
    expectNextAcquireWorks();
}

INSTANTIATE_TEST_SUITE_P(Loops, FocusRunTest,
                         ::testing::Values(FocusCase{"Continuous", 0, 1},
                                           FocusCase{"CircularBuffer", 1, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, ScanRepeatsUntilTheSecondPressAndKeepsTheDefaultTitle)
{
    QTimer timer;
    Watch watch;
    stopWhen(timer, watch, cmd::Scan, [&] { return vantor().m_nImageCounter >= 3; });
    ASSERT_TRUE(runCommand(cmd::Scan));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    EXPECT_GE(watch.counterAtStop, 3);
    EXPECT_EQ(watch.paneAtStop, "Scan Mode: Image #" + std::to_string(watch.counterAtStop));
    ASSERT_NE(activeDocument(), nullptr);
    // `rfind("Image", 0) == 0` holds only when the title begins with "Image", the default title a
    // Scan keeps, unlike Focus, which names its window "Focus".
    EXPECT_EQ(activeDocument()->title().rfind("Image", 0), 0u) << activeDocument()->title();
    expectEnded();
    expectNextAcquireWorks();
}

TEST_F(RunTest, FocusReusesTheActiveWindowWhenItFits)
{
    // A Focus window of the Focus half's size, then Focus again with reuse on.
    QTimer timer;
    Watch watch;
    stopWhen(timer, watch, cmd::Focus, [&] { return vantor().m_nImageCounter >= 2; });
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    CVantorDoc* first = activeDocument();
    ASSERT_NE(first, nullptr);
    // A non-Focus title, so that the "Focus" title checked below shows that the second run really
    // took this window over.
    first->setTitle("Image9");
    const size_t before = documentCount(vantor());

    // Reuse is switched on only after the first run, so that run made its own window for the
    // second one to reuse.
    experiment().reuseWindow[1] = 1;
    QTimer again;
    Watch second;
    stopWhen(again, second, cmd::Focus, [&] { return vantor().m_nImageCounter >= 2; });
    ASSERT_TRUE(runCommand(cmd::Focus));
    again.stop();
    ASSERT_TRUE(second.stopped);
    EXPECT_EQ(documentCount(vantor()), before);
    EXPECT_EQ(activeDocument(), first);
    EXPECT_EQ(first->title(), "Focus");
    EXPECT_EQ(first->m_bUnsaved, 1);
    expectEnded();
}

TEST_F(RunTest, NoOtherRunStartsWhileFocusRuns)
{
    QTimer timer;
    Watch watch;
    size_t docsDuring = 0;
    stopWhen(timer, watch, cmd::Focus, [&] { return vantor().m_nImageCounter >= 2; }, [&] {
        docsDuring = documentCount(vantor());
        // Each of these is tried from inside the Focus run; none may add a document or change the
        // mode, which the checks after them confirm.
        vantor().OnScan();
        EXPECT_EQ(vantor().Scanning(), 0);
        vantor().OnAcquire();
        vantor().NewImage(8, 8);
        vantor().dispatchCommand(cmd::Calibrate);
        vantor().dispatchCommand(cmd::FileOpen);
        EXPECT_EQ(documentCount(vantor()), docsDuring);
        EXPECT_EQ(vantor().Mode(), ModeFocus);
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    expectEnded();
}

TEST_F(RunTest, ClosingTheFocusWindowEndsTheRunAndItStaysOpen)
{
    QTimer timer;
    Watch watch;
    CVantorDoc* running = nullptr;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (watch.stopped || vantor().m_nImageCounter < 3)
            return;
        watch.stopped = true;
        running = activeDocument();
        // While a run goes on, the close box ends the run rather than closing the window, so the
        // same document is still active afterwards.
        mainFrame()->ActiveImageFrame()->OnClose();   // the window's close box
    });
    timer.start(1);
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(activeDocument(), running);
    expectEnded();
    expectNextAcquireWorks();
}

TEST_F(RunTest, VideoCountsFramesRestoresTheCameraAndClosesItsWindow)
{
    const CameraRegion regionBefore = vantor().m_camera.region;
    const size_t before = documentCount(vantor());
    QTimer timer;
    Watch watch;
    // Filled by `during` while Video still runs, then compared with the centred 660 x 500 unbinned
    // window Video uses.
    CameraRegion regionDuring{};
    stopWhen(timer, watch, cmd::Video, [&] { return vantor().m_nImageCounter >= 3; },
             [&] { regionDuring = vantor().m_camera.region; });
    ASSERT_TRUE(runCommand(cmd::Video));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    EXPECT_GE(watch.counterAtStop, 3);
    EXPECT_EQ(watch.paneAtStop, "Video Mode: Image #" + std::to_string(watch.counterAtStop));
    // A centred 660 x 500 window at binning 1 while it ran.
    EXPECT_EQ(regionDuring.serialSize, 660);
    EXPECT_EQ(regionDuring.parallelSize, 500);
    EXPECT_EQ(regionDuring.serialBinning, 1);
    EXPECT_EQ(regionDuring.parallelBinning, 1);
    // The region after the run must match the one before it byte for byte.
    EXPECT_EQ(std::memcmp(&vantor().m_camera.region, &regionBefore, sizeof regionBefore), 0);
    // Its window closed again.
    fw::runPendingDestruction();
    EXPECT_EQ(documentCount(vantor()), before);
    expectEnded();
    expectNextAcquireWorks();
}

TEST_F(RunTest, FocusGivenDuringVideoStopsTheVideo)
{
    QTimer timer;
    Watch watch;
    // The command given is Focus while Video runs, so the Video must end without Focus starting a
    // run of its own.
    stopWhen(timer, watch, cmd::Focus, [&] { return vantor().m_nImageCounter >= 2; });
    ASSERT_TRUE(runCommand(cmd::Video));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    expectEnded();
}

TEST_F(RunTest, NewImageMakesABlankWindowOfThatSize)
{
    const size_t before = documentCount(vantor());
    // Made directly, with no run, so the mode stays idle and the size is exactly the one asked
    // for.
    vantor().NewImage(640, 480);
    EXPECT_EQ(documentCount(vantor()), before + 1);
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->m_nWidth, 640);
    EXPECT_EQ(activeDocument()->m_nHeight, 480);
    EXPECT_EQ(vantor().Mode(), ModeIdle);
}

}  // namespace

namespace {

// A line camera: a chip one pixel high, which the Focus half bins by two.
class OnePixelChipTest : public RunTest {
protected:
    // A chip of 64 x 1 pixels, so any parallel binning above 1 asks for more rows than the chip
    // has.
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = "camera Line Camera\n"
                        "chip LINE-1\n"
                        "serial-text LC-1\n"
                        "size 64 1\n"
                        "adc-offset 100\n"
                        "port Normal\n"
                        "speed 1000 12 1 1 1\n";
        return o;
    }
};

}  // namespace

TEST_F(OnePixelChipTest, FocusRunsAsAcquireDoesWhenTheBinningExceedsTheChip)
{
    // Both halves read the whole chip, 64 columns and 1 row, from its corner.
    for (int h = 0; h < 2; ++h) {
        experiment().regionChoice[h] = 6;
        experiment().serialOrigin[h] = experiment().parallelOrigin[h] = 0;
        experiment().serialSize[h] = 64;
        experiment().parallelSize[h] = 1;
    }
    // Only the Focus half bins by 2; the Acquire half stays unbinned, so Acquire gives a 64 x 1
    // image.
    experiment().serialBinning[1] = experiment().parallelBinning[1] = 2;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_NE(activeDocument(), nullptr);
    EXPECT_EQ(activeDocument()->m_nHeight, 1);

    QTimer timer;
    Watch watch;
    stopWhen(timer, watch, cmd::Focus, [&] { return vantor().m_nImageCounter >= 3; });
    ASSERT_TRUE(runCommand(cmd::Focus));
    timer.stop();
    ASSERT_TRUE(watch.stopped);
    CVantorDoc* focus = activeDocument();
    ASSERT_NE(focus, nullptr);
    // Serial binning 2 halves the width, 64 / 2 = 32, while the height stays 1 rather than 1 / 2 =
    // 0, as Acquire does with such a chip.
    EXPECT_EQ(focus->m_nWidth, 32);
    EXPECT_EQ(focus->m_nHeight, 1);
    // The experiment keeps the binning it asked for.
    EXPECT_EQ(experiment().parallelBinning[1], 2);
    expectEnded();
}
