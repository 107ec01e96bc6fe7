// The acquisition timeline on plain numbers: no clock, no pixels.
#include "cameralib/CameraLibrary.h"
#include "cameralib/SimTimeline.h"

#include <gtest/gtest.h>

using camlib::SimTimeline;

namespace {

// Start 10.0, frame time 0.5, exposure 0.4: each frame exposes for 0.4 and reads for 0.1. catchUp
// returns the half-open range [from, to) of frames newly completed, or 0..0 when none are. At
// 11.6, frames 1 and 2 finish together, giving 1..3.
TEST(SimTimeline, SequenceFramesCompleteOneFrameTimeApart)
{
    SimTimeline t;
    t.setUp(false, 3);
    t.start(10.0, 0.5, 0.4, 0);   // frames end at 10.5, 11.0, 11.5
    struct Step { double now; int16_t status; uint64_t from, to; };
    const Step steps[] = {
        {10.1, StatusExposing, 0, 0}, {10.45, StatusReading, 0, 0}, {10.5, StatusExposing, 0, 1},
        {10.99, StatusReading, 0, 0}, {11.6, StatusDone, 1, 3}, {20.0, StatusDone, 0, 0},
    };
    for (const Step& s : steps) {
        const SimTimeline::Range r = t.catchUp(s.now);
        EXPECT_EQ(r.from, s.from) << s.now;
        EXPECT_EQ(r.to, s.to) << s.now;
        EXPECT_EQ(t.status(s.now), s.status) << s.now;
    }
    EXPECT_EQ(t.written(), 3u);
}

// Frame time 1.0 with 4 slots. By 10.0, frames 2..9 have completed, but only the last four still
// have a slot, so the range is 6..10. Frame 9 sits in slot 9 mod 4 = 1.
TEST(SimTimeline, CircularBufferListsOnlyFramesThatStillHaveASlot)
{
    SimTimeline t;
    t.setUp(true, 0);
    t.start(0.0, 1.0, 0.5, 4);
    EXPECT_EQ(t.status(0.2), StatusExposing);
    const SimTimeline::Range first = t.catchUp(2.5);
    EXPECT_EQ(first.from, 0u);
    EXPECT_EQ(first.to, 2u);
    EXPECT_EQ(t.status(2.6), StatusDone);   // a frame is there to take
    const SimTimeline::Range late = t.catchUp(10.0);   // frames 2..9; slots keep 6..9
    EXPECT_EQ(late.from, 6u);
    EXPECT_EQ(late.to, 10u);
    EXPECT_EQ(t.slotOf(9), 1u);
    t.stop();
    EXPECT_EQ(t.status(11.0), StatusIdle);
    EXPECT_EQ(t.catchUp(20.0).to, 0u);
}

// After the retime at 3.2, frames end every 0.1 from 3.2: 3.3, 3.4 and so on. By 4.21 that adds 10
// frames to the 3 already written, giving 13.
TEST(SimTimeline, RetimingKeepsTheWrittenFramesAndCountsOnFromNow)
{
    SimTimeline t;
    t.setUp(true, 0);
    t.start(0.0, 1.0, 0.5, 8);
    t.catchUp(3.2);                 // 3 frames
    t.retime(3.2, 0.1, 0.05);
    EXPECT_EQ(t.completedFrames(3.25), 3u);
    EXPECT_EQ(t.completedFrames(3.31), 4u);
    EXPECT_EQ(t.completedFrames(4.21), 13u);
}

// With zero frame time, all 5 sequence frames complete at the start. The buffer has one frame
// ready, and oneMoreFrame makes a second.
TEST(SimTimeline, WithoutFrameTimeASequenceIsCompleteAtOnceAndABufferHasOneFrame)
{
    SimTimeline seq;
    seq.setUp(false, 5);
    seq.start(1.0, 0.0, 0.0, 0);
    EXPECT_EQ(seq.catchUp(1.0).to, 5u);
    EXPECT_EQ(seq.status(1.0), StatusDone);

    SimTimeline buf;
    buf.setUp(true, 0);
    buf.start(1.0, 0.0, 0.0, 2);
    EXPECT_EQ(buf.status(1.0), StatusReading);
    EXPECT_EQ(buf.catchUp(1.0).to, 1u);
    EXPECT_EQ(buf.oneMoreFrame(), 1u);
    EXPECT_EQ(buf.written(), 2u);
}

// At 1.5, frame 0 is written and frame 1 is not. After the abort, the sequence reports failed,
// catchUp reports nothing more, and written stays at 1.
TEST(SimTimeline, AbortFailsAnUnfinishedSequenceAndIdlesABuffer)
{
    SimTimeline seq;
    seq.setUp(false, 2);
    seq.start(0.0, 1.0, 0.5, 0);
    seq.catchUp(1.5);
    seq.abort();
    EXPECT_EQ(seq.status(5.0), StatusFailed);
    EXPECT_EQ(seq.catchUp(5.0).to, 0u);
    EXPECT_EQ(seq.written(), 1u);

    SimTimeline buf;
    buf.setUp(true, 0);
    buf.start(0.0, 1.0, 0.5, 2);
    buf.abort();
    EXPECT_EQ(buf.status(5.0), StatusIdle);
}

// 1e300 / 1e-300 frames is far beyond any 64-bit count, yet the count stays positive. catchUp
// still lists at most the 3 slots.
TEST(SimTimeline, FarFutureCountsStayDefined)
{
    SimTimeline t;
    t.setUp(true, 0);
    t.start(0.0, 1e-300, 0.0, 3);
    EXPECT_GT(t.completedFrames(1e300), 0u);
    const SimTimeline::Range r = t.catchUp(1e300);
    EXPECT_EQ(r.to - r.from, 3u);
}

}  // namespace
