// The Focus loop on the camera's circular buffer, run by the Focus command in the program.
#include "DocTestSupport.h"

#include "cameralib/SimCameraLibrary.h"
#include "display/VantorView.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <set>
#include <vector>

namespace {

using doctest::EveryPump;

class CircularFocusTest : public doctest::TimedDocFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o = qvtest::ProgramOptions::timedOnDrivenClock();
        o.fixedFrameTime = 0.1;   // a new frame every 0.1 s
        return o;
    }
    void SetUp() override
    {
        doctest::TimedDocFixture::SetUp();
        ExperimentRecord& e = app()->m_activeExperiment;
        half(e.circularBuffer, SettingsFocus) = 1;
        half(e.imageType, SettingsFocus) = ImageRaw;
        half(e.reuseWindow, SettingsFocus) = 0;
        half(e.exposureTime, SettingsFocus) = 0.05;
        half(e.exposureMode, SettingsFocus) = ExposureTimed;
    }
    // The running Focus window's document and view once its bitmap is made; false before.
    bool runningWindow(CVantorDoc*& doc, CVantorView*& view)
    {
        if (app()->Mode() != ModeFocus)
            return false;
        doc = activeDocument();
        view = doc ? dynamic_cast<CVantorView*>(mainFrame()->activeView()) : nullptr;
        return doc && doc->m_nFrames == 3 && view && !view->m_pDisplayBits.empty();
    }
};

TEST_F(CircularFocusTest, CountsOnlyNewFramesAndEndsWithTheMode)
{
    CVantorDoc* running = nullptr;
    std::set<const MonoPixel*> seenSlots;
    const MonoPixel* shown = nullptr;
    int changes = 0;
    int passesInLoop = 0;
    int32_t counterAtStart = -1;
    EveryPump tick([&] {
        advanceClock(0.02);
        if (app()->Mode() != ModeFocus)
            return;
        CVantorDoc* doc = activeDocument();
        if (!doc || doc->m_nFrames != 3 || !doc->m_bAllocated)
            return;
        running = doc;
        if (counterAtStart < 0)
            counterAtStart = app()->m_nImageCounter;
        ++passesInLoop;
        if (doc->m_pFrame != shown) {
            shown = doc->m_pFrame;
            seenSlots.insert(shown);
            ++changes;
        }
        if (passesInLoop >= 60)
            qvtest::setMode(*app(), ModeIdle);   // as the second press of Focus does
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    ASSERT_TRUE(pumpUntil([&] { return app()->Mode() == ModeIdle && passesInLoop >= 60; }));
    ASSERT_NE(running, nullptr);
    // About one frame in five passes: passes without a new frame are neither shown nor counted.
    const int32_t counted = app()->m_nImageCounter - counterAtStart;
    EXPECT_GT(counted, 5);
    EXPECT_LT(counted, passesInLoop);
    EXPECT_LE(std::abs(counted - changes), 1);
    // Only the three seenSlots of the buffer were ever shown, and the loop ends on the first.
    EXPECT_LE(seenSlots.size(), 3u);
    for (const MonoPixel* p : seenSlots) {
        EXPECT_GE(p, running->m_pPixels.data());
        EXPECT_LT(p, running->m_pPixels.data() + running->FrameBufferBytes() / 2);
        EXPECT_EQ((p - running->m_pPixels.data()) % (running->m_nAcquireBytes / 6), 0);
    }
    EXPECT_EQ(running->m_pFrame, running->m_pPixels.data());
    EXPECT_GE(sim().callCount("StopContinuous"), 1);
    EXPECT_EQ(app()->StopRequest(), 0);
    EXPECT_EQ(app()->QuitRequest(), 0);
}

TEST_F(CircularFocusTest, ShowsTheNewestFrameOnlyAndCountsItOnce)
{
    // Passes are five times faster than the camera: every new frame is found in the next slot
    // of the ring, never an older one again, and counted exactly when it first appears.
    struct Pass {
        long slot;
        int32_t counter;
        uint64_t delivered;
    };
    std::vector<Pass> passes;
    EveryPump tick([&] {
        advanceClock(0.02);
        if (app()->Mode() != ModeFocus)
            return;
        CVantorDoc* doc = activeDocument();
        if (!doc || doc->m_nFrames != 3 || !doc->m_bAllocated || doc->m_nAcquireBytes == 0)
            return;
        const long frameLength = long(doc->m_nAcquireBytes / sizeof(MonoPixel)) / 3;
        passes.push_back({long(doc->m_pFrame - doc->m_pPixels.data()) / frameLength,
                          app()->m_nImageCounter, sim().framesGenerated()});
        if (passes.size() >= 80)
            qvtest::setMode(*app(), ModeIdle);
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    ASSERT_TRUE(pumpUntil([&] { return app()->Mode() == ModeIdle && passes.size() >= 80; }));

    int changes = 0;
    for (size_t i = 1; i < passes.size(); ++i) {
        const Pass& a = passes[i - 1];
        const Pass& b = passes[i];
        ASSERT_GE(b.slot, 0);
        ASSERT_LT(b.slot, 3);
        if (b.slot != a.slot) {
            ++changes;
            EXPECT_EQ(b.slot, (a.slot + 1) % 3) << "pass " << i << ": an older slot shown";
            EXPECT_EQ(b.counter, a.counter + 1) << "pass " << i;
        } else {
            EXPECT_EQ(b.counter, a.counter) << "pass " << i << ": the same frame counted again";
        }
        // Never more frames counted than the camera delivered.
        EXPECT_LE(b.counter - passes.front().counter, int32_t(b.delivered - passes.front().delivered) + 1);
    }
    // 80 passes of 0.02 s at one frame per 0.1 s: about 16 new frames.
    EXPECT_GE(changes, 12);
    EXPECT_LE(changes, 17);
}

// The loop renders a frame once, when it is new: a pass that finds the frame it showed last
// leaves the window's bitmap alone, and the simulated camera makes no frame nobody reads.
TEST_F(CircularFocusTest, RendersOncePerNewFrame)
{
    constexpr uint32_t kMark = 0x00ABCDEFu;
    int passes = 0, renders = 0;
    int32_t counterAtStart = -1;
    uint64_t madeAtStart = 0;
    EveryPump tick([&] {
        advanceClock(0.02);
        CVantorDoc* doc = nullptr;
        CVantorView* view = nullptr;
        if (!runningWindow(doc, view))
            return;
        // Every render writes the whole bitmap: a mark left there since the last pass is gone.
        if (counterAtStart < 0) {
            counterAtStart = app()->m_nImageCounter;
            madeAtStart = sim().framesGenerated();
        } else {
            ++passes;
            renders += view->m_pDisplayBits[0] != kMark ? 1 : 0;
        }
        view->m_pDisplayBits[0] = kMark;
        if (passes >= 100)
            qvtest::setMode(*app(), ModeIdle);
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    ASSERT_TRUE(pumpUntil([&] { return app()->Mode() == ModeIdle && passes >= 100; }));
    const int32_t counted = app()->m_nImageCounter - counterAtStart;
    // 100 passes of 0.02 s at a frame every 0.1 s: about 20 new frames, each rendered once.
    EXPECT_GE(counted, 15);
    EXPECT_LE(counted, 21);
    EXPECT_LE(std::abs(renders - counted), 1);
    EXPECT_LE(sim().framesGenerated() - madeAtStart, uint64_t(counted) + 1);
}


// A pass that lasts a whole round of the ring finds the newest frame at the address it showed
// last; the camera has written a new frame there meanwhile, which is shown and counted, and the
// run goes on without a timeout.
TEST_F(CircularFocusTest, AFrameWrittenAgainIntoTheSlotShownLastIsNew)
{
    constexpr uint32_t kMark = 0x00ABCDEFu;
    int passes = 0, renders = 0, sameSlotCounted = 0;
    int32_t counterAtStart = -1, lastCounter = -1;
    const MonoPixel* lastShown = nullptr;
    EveryPump tick([&] {
        advanceClock(0.3);   // three frames of the camera: the ring's every slot, once
        CVantorDoc* doc = nullptr;
        CVantorView* view = nullptr;
        if (!runningWindow(doc, view))
            return;
        if (counterAtStart < 0) {
            counterAtStart = app()->m_nImageCounter;
        } else {
            ++passes;
            renders += view->m_pDisplayBits[0] != kMark ? 1 : 0;
            if (doc->m_pFrame == lastShown && app()->m_nImageCounter == lastCounter + 1)
                ++sameSlotCounted;
        }
        lastShown = doc->m_pFrame;
        lastCounter = app()->m_nImageCounter;
        view->m_pDisplayBits[0] = kMark;
        if (passes >= 20)
            qvtest::setMode(*app(), ModeIdle);
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    ASSERT_TRUE(pumpUntil([&] { return app()->Mode() == ModeIdle && passes >= 20; }));
    const int32_t counted = app()->m_nImageCounter - counterAtStart;
    // Nearly every pass finds a frame it has not shown, in the slot it showed last.
    EXPECT_GE(sameSlotCounted, passes / 2);
    EXPECT_LE(counted, passes + 1);
    EXPECT_LE(std::abs(renders - counted), 1);
}

}  // namespace
