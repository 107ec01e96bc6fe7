// The Focus loop on the camera's circular buffer, run by the Focus command in the program.
#include "DocTestSupport.h"

#include "cameralib/SimCameraLibrary.h"
#include "resources/CommandIds.h"

#include <set>

namespace {

using doctest::EveryPump;

class CircularFocusTest : public doctest::TimedDocFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.drivenClock = true;
        o.timeScale = 1.0;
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
        if (app()->m_nMode != ModeFocus)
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
            app()->m_nMode = ModeIdle;   // as the second press of Focus does
    });
    ASSERT_TRUE(runCommand(cmd::Focus));
    ASSERT_TRUE(pumpUntil([&] { return app()->m_nMode == ModeIdle && passesInLoop >= 60; }));
    ASSERT_NE(running, nullptr);
    // About one frame in five passes: passes without a new frame are shown but not counted.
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
    EXPECT_EQ(app()->m_bStopRequest, 0);
    EXPECT_EQ(app()->m_bQuitRequest, 0);
}

}  // namespace
