#pragma once
// Fast deterministic random numbers for the simulated cameras.
#include <cstdint>

namespace camlib {

// splitmix64: one multiply-xorshift step per 64 random bits.
class SimRandom {
public:
    explicit SimRandom(uint64_t seed) : state_(seed) {}
    uint64_t next()
    {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
private:
    uint64_t state_;
};

// A table of standard normal samples, indexed by 16 random bits.
constexpr uint32_t kGaussMask = 0xFFFF;
const float* gaussTable();

}  // namespace camlib
