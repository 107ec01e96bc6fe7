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

}  // namespace fw
