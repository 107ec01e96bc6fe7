#pragma once
// The high-resolution counter: a 64-bit monotonic clock that tests can drive.
#include <cstdint>

namespace fw {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t counter() const = 0;     // ticks since an arbitrary start
    virtual int64_t frequency() const = 0;   // ticks per second
};

// The clock in force: a steady system clock unless one was installed.
Clock& clock();
// Installs a clock (nullptr restores the system clock). Not owned.
void setClock(Clock* c);
// Seconds from one counter reading of the clock in force to another.
double secondsBetween(int64_t from, int64_t to);

// A clock that moves only when told to; one tick is one nanosecond.
class ManualClock : public Clock {
public:
    int64_t counter() const override { return now_; }
    int64_t frequency() const override { return 1000000000; }
    void advance(double seconds) { now_ += static_cast<int64_t>(seconds * 1e9); }
    void set(int64_t ticks) { now_ = ticks; }
private:
    int64_t now_ = 0;
};

}  // namespace fw
