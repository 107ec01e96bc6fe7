/*
 * Supplies the library's time source: an installed clock when set, otherwise steady_clock seconds,
 * which never run backwards.
 */
#include "cameralib/LibClock.h"

#include <chrono>

namespace camlib {
namespace {
class SteadyLibClock : public LibClock {
public:
    double seconds() const override
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};
const SteadyLibClock steadyClock;
const LibClock* current = nullptr;
}  // namespace

const LibClock& libClock() { return current ? *current : steadyClock; }
void setLibClock(const LibClock* clock) { current = clock; }

}  // namespace camlib
