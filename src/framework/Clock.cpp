#include "framework/Clock.h"

#include <chrono>

namespace fw {
namespace {
class SteadyClock : public Clock {
public:
    int64_t counter() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    int64_t frequency() const override { return 1000000000; }
};
SteadyClock steadyClock;
Clock* current = nullptr;
}  // namespace

Clock& clock() { return current ? *current : steadyClock; }
void setClock(Clock* c) { current = c; }

double secondsBetween(int64_t from, int64_t to)
{
    const int64_t f = clock().frequency() > 0 ? clock().frequency() : 1;
    const int64_t d = to - from;
    // Whole seconds and the remainder apart, so that large counters keep their resolution.
    return double(d / f) + double(d % f) / double(f);
}

}  // namespace fw
