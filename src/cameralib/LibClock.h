#pragma once
// The time source of the camera library. The program connects it to its own clock at start-up;
// tests drive it by hand.

namespace camlib {

class LibClock {
public:
    virtual ~LibClock() = default;
    // Seconds since an arbitrary start; never goes backwards.
    virtual double seconds() const = 0;
};

// The clock in force: a steady system clock unless one was installed.
const LibClock& libClock();
// Installs a clock (nullptr restores the system clock). Not owned.
void setLibClock(const LibClock* clock);

// A clock that moves only when told to.
class ManualLibClock : public LibClock {
public:
    double seconds() const override { return now_; }
    void advance(double s) { now_ += s; }
    void set(double s) { now_ = s; }
private:
    double now_ = 0.0;
};

}  // namespace camlib
