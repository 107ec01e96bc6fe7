/*
 * Derives frame progress from elapsed time rather than from ticks: start and retime fix an origin
 * t0_ and a frame count base_, and completedFrames adds the whole frame times that have passed
 * since then. catchUp moves written_ up to that count and returns the frames to write, ending a
 * sequence once all its frames are written; status and completedFrames only read the state. setUp
 * comes before start, which takes the frame count or buffer size from what setUp chose.
 */
#include "cameralib/SimTimeline.h"

#include "cameralib/CameraLibrary.h"

#include <algorithm>
#include <cmath>

namespace camlib {

void SimTimeline::setUp(bool continuous, uint16_t frames)
{
    state_ = State::Idle;
    setUp_ = true;
    continuous_ = continuous;
    frames_ = continuous ? 0 : frames;
}

void SimTimeline::start(double now, double frameTime, double exposurePart, uint32_t slots)
{
    slots_ = continuous_ ? slots : frames_;
    state_ = State::Running;
    t0_ = now;
    base_ = 0;
    written_ = 0;
    frameTime_ = frameTime;
    exposurePart_ = exposurePart;
}

void SimTimeline::retime(double now, double frameTime, double exposurePart)
{
    t0_ = now;
    base_ = written_;
    frameTime_ = frameTime;
    exposurePart_ = exposurePart;
}

uint64_t SimTimeline::completedFrames(double now) const
{
    if (state_ != State::Running)
        return written_;
    if (frameTime_ <= 0.0)
        return continuous_ ? std::max<uint64_t>(written_, 1) : frames_;
    // Far beyond any real run; keeps the conversion defined.
    constexpr double kMostFrames = 1e15;
    const double elapsed = std::max(0.0, now - t0_);
    // Example: t0_ 10 s, frameTime_ 0.5 s, now 11.2 s and base_ 0 give floor(2.4) = 2 frames.
    uint64_t n = base_ + uint64_t(std::min(std::floor(elapsed / frameTime_), kMostFrames));
    if (!continuous_)
        n = std::min<uint64_t>(n, frames_);
    return std::max(n, written_);
}

int16_t SimTimeline::status(double now) const
{
    switch (state_) {
    case State::Idle: return StatusIdle;
    case State::Done: return StatusDone;
    case State::Failed: return StatusFailed;
    case State::Running: break;
    }
    if (continuous_ && written_ > 0)
        return StatusDone;
    if (frameTime_ <= 0.0)
        return StatusReading;
    const double phase = std::fmod(std::max(0.0, now - t0_), frameTime_);
    return phase < exposurePart_ ? StatusExposing : StatusReading;
}

SimTimeline::Range SimTimeline::catchUp(double now)
{
    Range r;
    if (state_ != State::Running)
        return r;
    const uint64_t n = completedFrames(now);
    if (n > written_) {
        // Only the last slots_ frames still have a slot: with slots_ 4, written_ 2 and n 10, from
        // is 6, so frames 2 to 5 are skipped.
        r.from = continuous_ ? std::max(written_, n > slots_ ? n - slots_ : 0) : written_;
        r.to = n;
        written_ = n;
    }
    if (!continuous_ && written_ >= frames_)
        state_ = State::Done;
    return r;
}

void SimTimeline::abort()
{
    if (state_ == State::Running)
        state_ = continuous_ ? State::Idle : State::Failed;
}

void SimTimeline::stop()
{
    if (continuous_ && state_ == State::Running)
        state_ = State::Idle;
}

}  // namespace camlib
