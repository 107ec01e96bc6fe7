// Exposures, sequences and the circular buffer on the library's clock.
#include "SimTestSupport.h"

#include <set>

using namespace simtest;

namespace {

// 100 x 50 pixels at 1000 ns: a full frame reads out in 5 ms.
const char* kTimedCamera =
    "camera Timed\n"
    "size 100 50\n"
    "resolutions 0 1\n"
    "port Main\n"
    "speed 1000 16 5 1 1\n";

// Buffers start filled with this value so untouched() can tell which words the library wrote.
constexpr uint16_t kSentinel = 0xABCD;

// Time scale 1.0, in place of the 0.0 set by OpenCamera, makes frames take their real exposure and
// read-out time on the manual clock.
struct Timed : OpenCamera {
    Timed() : OpenCamera(camerasFrom(kTimedCamera)) { lib->setTimeScale(1.0); }

    uint32_t setupSequence(uint16_t frames, uint32_t ms)
    {
        const LibraryRegion r = fullChip();
        uint32_t bytes = 0;
        EXPECT_TRUE(lib->SetupSequence(h, frames, 1, &r, 0, ms, &bytes));
        return bytes;
    }
    std::pair<int16_t, uint32_t> poll()
    {
        int16_t status = -1;
        uint32_t arrived = 0;
        EXPECT_TRUE(lib->PollStatus(h, &status, &arrived));
        return {status, arrived};
    }
};

// Returns true when every word in [from, to) still holds the sentinel.
bool untouched(const std::vector<uint16_t>& buffer, size_t from, size_t to)
{
    for (size_t i = from; i < to; ++i)
        if (buffer[i] != kSentinel)
            return false;
    return true;
}

// Each frame is 20 ms of exposure plus 5 ms of read-out, so frames end at 0.025, 0.050 and 0.075.
// The poll reports arrived data in bytes, one frame being 5000 words or 10000 bytes.
TEST(SimTiming, SequenceFramesArriveAfterExposurePlusReadout)
{
    Timed cam;
    const uint32_t bytes = cam.setupSequence(3, 20);   // 20 ms + 5 ms per frame
    // 3 frames × 100 × 50 pixels × 2 bytes = 30000 bytes.
    ASSERT_EQ(bytes, 3u * 100 * 50 * 2);
    const size_t frame = 100 * 50;
    std::vector<uint16_t> buffer(bytes / 2, kSentinel);
    ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));

    EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusExposing), 0u));
    cam.clock.set(0.021);
    EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusReading), 0u));
    EXPECT_TRUE(untouched(buffer, 0, buffer.size()));
    cam.clock.set(0.026);
    EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusExposing), uint32_t(frame * 2)));
    EXPECT_FALSE(untouched(buffer, 0, frame));
    EXPECT_TRUE(untouched(buffer, frame, buffer.size()));
    cam.clock.set(0.0749);
    EXPECT_EQ(cam.poll().second, uint32_t(2 * frame * 2));
    cam.clock.set(0.0751);
    EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusDone), bytes));
    EXPECT_FALSE(untouched(buffer, 2 * frame, 3 * frame));

    int16_t status = 0;
    uint32_t arrived = 0;
    ASSERT_TRUE(cam.lib->GetFinalStatus(cam.h, &status, &arrived));
    EXPECT_EQ(status, StatusDone);
    EXPECT_EQ(arrived, bytes);
}

TEST(SimTiming, TimeScaleStretchesAndZeroCompletesAtOnce)
{
    struct Case { double scale; double notYet; double done; };
    // The 25 ms frame stretches to 50 ms at scale 2 and shrinks to 12.5 ms at scale 0.5. Each case
    // checks just before and just after that time.
    const Case cases[] = {{2.0, 0.0499, 0.0501}, {0.5, 0.0124, 0.0126}};
    for (const Case& c : cases) {
        Timed cam;
        cam.lib->setTimeScale(c.scale);
        const uint32_t bytes = cam.setupSequence(1, 20);
        std::vector<uint16_t> buffer(bytes / 2, kSentinel);
        ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));
        cam.clock.set(c.notYet);
        EXPECT_NE(cam.poll().first, StatusDone) << c.scale;
        cam.clock.set(c.done);
        EXPECT_EQ(cam.poll().first, StatusDone) << c.scale;
    }
    Timed instant;
    instant.lib->setTimeScale(0.0);
    // At scale 0, four 20-second frames are all done at the first poll.
    const uint32_t bytes = instant.setupSequence(4, 20000);
    std::vector<uint16_t> buffer(bytes / 2, kSentinel);
    ASSERT_TRUE(instant.lib->StartSequence(instant.h, buffer.data()));
    EXPECT_EQ(instant.poll(), std::make_pair(int16_t(StatusDone), bytes));
}

TEST(SimTiming, MicrosecondResolutionCountsMicroseconds)
{
    Timed cam;
    const uint32_t us = 1;
    // At resolution 1, the exposure value below counts microseconds: 20000 µs is 20 ms, and with
    // read-out the frame is done at 25 ms.
    ASSERT_TRUE(cam.lib->SetParam(cam.h, ParamExposureResolution, &us));
    const uint32_t bytes = cam.setupSequence(1, 20000);   // 20 ms in microseconds
    std::vector<uint16_t> buffer(bytes / 2);
    ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));
    cam.clock.set(0.0249);
    EXPECT_NE(cam.poll().first, StatusDone);
    cam.clock.set(0.0251);
    EXPECT_EQ(cam.poll().first, StatusDone);
}

TEST(SimTiming, FixedFrameTimeOverridesThePhysics)
{
    Timed cam;
    // A fixed frame time of 0.1 s applies whatever the 1 ms exposure. At 0.199 one of two frames
    // has arrived, and both are done just past 0.2.
    cam.lib->setFixedFrameTime(0.1);
    const uint32_t bytes = cam.setupSequence(2, 1);
    std::vector<uint16_t> buffer(bytes / 2);
    ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));
    cam.clock.set(0.199);
    EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusReading), bytes / 2));
    cam.clock.set(0.2001);
    EXPECT_EQ(cam.poll().first, StatusDone);
}

TEST(SimTiming, AbortKeepsTheFramesReadSoFarAndFails)
{
    Timed cam;
    const uint32_t bytes = cam.setupSequence(3, 20);
    std::vector<uint16_t> buffer(bytes / 2, kSentinel);
    ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));
    cam.clock.set(0.03);
    // The abort comes at 0.03, after frame 0 ended at 0.025. The result is failed with one frame,
    // bytes / 3 = 10000 bytes or 5000 words, and nothing beyond it.
    ASSERT_TRUE(cam.lib->AbortExposure(cam.h, ShutterStateClose));
    cam.clock.set(1.0);
    EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusFailed), bytes / 3));
    EXPECT_FALSE(untouched(buffer, 0, 5000));
    EXPECT_TRUE(untouched(buffer, 5000, buffer.size()));
}

TEST(SimTiming, CircularBufferHandsOutEverNewerFramesUntilStopped)
{
    Timed cam;
    const LibraryRegion r = cam.fullChip();
    uint32_t frameBytes = 0;
    ASSERT_TRUE(cam.lib->SetupContinuous(cam.h, 1, &r, 0, 20, &frameBytes, 1));
    ASSERT_EQ(frameBytes, 100u * 50 * 2);
    // Two and a half frames of room plus a guard: only two slots are used.
    const size_t room = frameBytes * 5 / 2;
    std::vector<uint16_t> buffer(room / 2 + 64, kSentinel);
    ASSERT_TRUE(cam.lib->StartContinuous(cam.h, buffer.data(), uint32_t(room)));
    auto* base = reinterpret_cast<uint8_t*>(buffer.data());

    void* frame = nullptr;
    // At the start no frame is complete, so there is no newest frame yet.
    EXPECT_FALSE(cam.lib->GetNewestFrame(cam.h, &frame));   // nothing complete yet
    EXPECT_EQ(cam.poll().first, StatusExposing);

    std::vector<size_t> slots;
    std::set<std::vector<uint16_t>> contents;
    for (int k = 1; k <= 5; ++k) {
        // Frame k completes at 0.025k. Just after that it is the newest, and the slots alternate
        // between 0 and 1.
        cam.clock.set(0.025 * k + 0.001);
        ASSERT_TRUE(cam.lib->GetNewestFrame(cam.h, &frame));
        slots.push_back(size_t(static_cast<uint8_t*>(frame) - base) / frameBytes);
        const auto* px = static_cast<const uint16_t*>(frame);
        contents.insert(std::vector<uint16_t>(px, px + frameBytes / 2));
        void* again = nullptr;
        ASSERT_TRUE(cam.lib->GetNewestFrame(cam.h, &again));   // no time passed: same frame
        EXPECT_EQ(again, frame);
    }
    EXPECT_EQ(slots, (std::vector<size_t>{0, 1, 0, 1, 0}));
    EXPECT_EQ(contents.size(), 5u);   // every frame is a new one
    EXPECT_EQ(cam.poll().first, StatusDone);
    // Two slots (frameBytes words) are written; the half slot and the guard are not.
    EXPECT_FALSE(untouched(buffer, 0, frameBytes));
    EXPECT_TRUE(untouched(buffer, frameBytes, buffer.size()));

    // After the stop, even a much later time gives no frame, and the status is idle.
    ASSERT_TRUE(cam.lib->StopContinuous(cam.h, ShutterStateClose));
    cam.clock.set(10.0);
    EXPECT_FALSE(cam.lib->GetNewestFrame(cam.h, &frame));
    EXPECT_EQ(cam.poll().first, StatusIdle);
}

// A running circular buffer makes one frame per frame time however often it is asked, and a
// reader that comes only every few frame times costs one frame per visit, not one per slot.
TEST(SimTiming, CircularBufferMakesOnlyTheFramesThatCanBeRead)
{
    Timed cam;
    const LibraryRegion r = cam.fullChip();
    uint32_t frameBytes = 0;
    ASSERT_TRUE(cam.lib->SetupContinuous(cam.h, 1, &r, 0, 20, &frameBytes, 1));
    // The vector holds frameBytes × 3 / 2 words, which is frameBytes × 3 bytes: room for exactly
    // three slots.
    std::vector<uint16_t> buffer(frameBytes * 3 / 2);
    ASSERT_TRUE(cam.lib->StartContinuous(cam.h, buffer.data(), frameBytes * 3));
    constexpr double kFrame = 0.025;   // 20 ms exposure + 5 ms read-out

    struct Case {
        const char* name;
        double step;           // frame times between two visits
        int visits;
        uint64_t framesMade;   // frames the visits may cost in all
    };
    const Case cases[] = {
        {"four visits a frame", 0.25, 80, 20},
        {"a visit every two and a half frames", 2.5, 16, 16},
        {"a visit every ten frames", 10.0, 5, 5},
    };
    // t carries over from case to case, so each case starts where the last visit left the clock.
    double t = 0.0;
    // The first visit fills every slot once.
    t += 4 * kFrame;
    cam.clock.set(t + 0.001);
    void* frame = nullptr;
    ASSERT_TRUE(cam.lib->GetNewestFrame(cam.h, &frame));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // framesGenerated counts frames the library actually produced. Traced: 80 visits 0.25
        // frame apart span 20 frame times and cost 20 frames. 16 visits 2.5 apart cost 16 frames,
        // not 40. 5 visits 10 apart cost 5, not 50.
        const uint64_t before = cam.lib->framesGenerated();
        for (int i = 0; i < c.visits; ++i) {
            t += c.step * kFrame;
            cam.clock.set(t + 0.001);
            int16_t status = 0;
            uint32_t arrived = 0;
            ASSERT_TRUE(cam.lib->PollStatus(cam.h, &status, &arrived));
            ASSERT_TRUE(cam.lib->GetNewestFrame(cam.h, &frame));
        }
        EXPECT_EQ(cam.lib->framesGenerated() - before, c.framesMade);
    }
    ASSERT_TRUE(cam.lib->StopContinuous(cam.h, ShutterStateClose));
}

TEST(SimTiming, WithoutFrameTimeEveryNewestFrameIsNew)
{
    Timed cam;
    cam.lib->setTimeScale(0.0);
    const LibraryRegion r = cam.fullChip();
    uint32_t frameBytes = 0;
    // With scale 0 and zero exposure, each GetNewestFrame call makes one fresh frame in the next
    // slot. Six calls therefore cost 6 frames, and the pointer changes on every call.
    ASSERT_TRUE(cam.lib->SetupContinuous(cam.h, 1, &r, 0, 0, &frameBytes, 1));
    std::vector<uint16_t> buffer(frameBytes * 3 / 2);
    ASSERT_TRUE(cam.lib->StartContinuous(cam.h, buffer.data(), frameBytes * 3));
    EXPECT_EQ(cam.poll().first, StatusDone);   // the first frame is there at once
    const uint64_t before = cam.lib->framesGenerated();
    void* previous = nullptr;
    for (int i = 0; i < 6; ++i) {
        void* frame = nullptr;
        ASSERT_TRUE(cam.lib->GetNewestFrame(cam.h, &frame));
        EXPECT_NE(frame, previous);
        previous = frame;
    }
    EXPECT_EQ(cam.lib->framesGenerated() - before, 6u);
}

TEST(SimTiming, VariableExposureChangesTheRunningFrameTime)
{
    Timed cam;
    const LibraryRegion r = cam.fullChip();
    uint32_t frameBytes = 0;
    ASSERT_TRUE(cam.lib->SetupContinuous(cam.h, 1, &r, 5, 20, &frameBytes, 1));
    std::vector<uint16_t> buffer(frameBytes * 3 / 2);
    ASSERT_TRUE(cam.lib->StartContinuous(cam.h, buffer.data(), frameBytes * 3));
    // The first 25 ms frame ends at 0.025.
    cam.clock.set(0.026);
    EXPECT_EQ(cam.poll().second, frameBytes);
    const uint32_t longer = 95;   // 100 ms frames from now on
    // 95 ms of exposure plus 5 ms of read-out takes effect at 0.026, so the next frame ends at
    // 0.126. That frame is missing at 0.125 and present at 0.127.
    ASSERT_TRUE(cam.lib->SetParam(cam.h, ParamVariableExposure, &longer));
    cam.clock.set(0.125);
    EXPECT_EQ(cam.poll().second, frameBytes);
    cam.clock.set(0.127);
    EXPECT_EQ(cam.poll().second, 2 * frameBytes);
}

TEST(SimTiming, HangingPollNeverCompletes)
{
    Timed cam;
    // With polling set to hang, the status stays exposing with 0 bytes and the buffer stays
    // untouched, even at 1000 s.
    cam.lib->setPollingHangs(true);
    const uint32_t bytes = cam.setupSequence(1, 20);
    std::vector<uint16_t> buffer(bytes / 2, kSentinel);
    ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));
    for (double t : {0.0, 1.0, 1000.0}) {
        cam.clock.set(t);
        EXPECT_EQ(cam.poll(), std::make_pair(int16_t(StatusExposing), 0u));
    }
    EXPECT_TRUE(untouched(buffer, 0, buffer.size()));
}

TEST(SimTiming, FinalStatusCanBeMadeToFail)
{
    Timed cam;
    cam.lib->setTimeScale(0.0);
    // Polling still reports done, but the final status comes back failed.
    cam.lib->setFinalStatusFails(true);
    const uint32_t bytes = cam.setupSequence(1, 20);
    std::vector<uint16_t> buffer(bytes / 2);
    ASSERT_TRUE(cam.lib->StartSequence(cam.h, buffer.data()));
    EXPECT_EQ(cam.poll().first, StatusDone);
    int16_t status = 0;
    uint32_t arrived = 0;
    ASSERT_TRUE(cam.lib->GetFinalStatus(cam.h, &status, &arrived));
    EXPECT_EQ(status, StatusFailed);
}

}  // namespace
