#include "camera/CameraClock.h"

#include "framework/Clock.h"

double FrameworkLibClock::seconds() const
{
    const fw::Clock& c = fw::clock();
    const int64_t f = c.frequency() > 0 ? c.frequency() : 1;
    const int64_t t = c.counter();
    // Whole seconds and the remainder apart, so that large counters keep their resolution.
    return double(t / f) + double(t % f) / double(f);
}

void installCameraLibraryClock()
{
    static const FrameworkLibClock clock;
    camlib::setLibClock(&clock);
}
