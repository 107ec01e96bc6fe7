#pragma once
// The timeline of one acquisition: which frames of a sequence or circular buffer are complete at
// a given time, and what the camera is doing then. It holds no pixels and reads no clock: every
// call is given the time in seconds.
//
// A frame takes `frameTime` seconds, the first `exposurePart` of them exposing. With a frame
// time of 0 a sequence is complete when it starts and a circular buffer has one frame.
#include <cstdint>

namespace camlib {

class SimTimeline {
public:
    enum class State { Idle, Running, Done, Failed };

    // A new acquisition: `frames` frames of a sequence, or a circular buffer. Not yet running.
    void setUp(bool continuous, uint16_t frames);
    // Starts the acquisition at `now`; a circular buffer has `slots` frames.
    void start(double now, double frameTime, double exposurePart, uint32_t slots);
    // New frame timing from `now` on; the frames written so far stay.
    void retime(double now, double frameTime, double exposurePart);

    // Frames complete at `now` (never fewer than those written).
    uint64_t completedFrames(double now) const;
    // The status code (CameraStatus) at `now`.
    int16_t status(double now) const;

    // The frames to write to catch up with `now`: [from, to). Only the frames that still occupy
    // a slot of a circular buffer are listed. Marks them written; a sequence whose last frame is
    // written is done.
    struct Range { uint64_t from = 0, to = 0; };
    Range catchUp(double now);
    // Without frame time a circular buffer gains one frame per call: its number.
    uint64_t oneMoreFrame() { return written_++; }

    // Ends a running acquisition: a circular buffer goes idle, an unfinished sequence fails.
    void abort();
    // Ends a running circular buffer.
    void stop();
    void reset() { state_ = State::Idle; }
    void forget() { state_ = State::Idle; setUp_ = false; }

    // The buffer slot of frame k.
    uint64_t slotOf(uint64_t k) const { return continuous_ ? k % slots_ : k; }

    State state() const { return state_; }
    bool running() const { return state_ == State::Running; }
    bool isSetUp() const { return setUp_; }
    bool continuous() const { return continuous_; }
    uint16_t frames() const { return frames_; }
    uint64_t written() const { return written_; }
    double frameTime() const { return frameTime_; }

private:
    bool setUp_ = false;
    bool continuous_ = false;
    State state_ = State::Idle;
    uint16_t frames_ = 0;
    uint32_t slots_ = 0;
    double t0_ = 0.0;
    uint64_t base_ = 0;
    double frameTime_ = 0.0, exposurePart_ = 0.0;
    uint64_t written_ = 0;
};

}  // namespace camlib
