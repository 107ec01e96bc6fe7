/*
 * Builds the 65536 standard normal samples behind gaussTable once, from a fixed seed, so every run
 * draws the same noise.
 */
#include "cameralib/SimRandom.h"

#include <cmath>
#include <vector>

namespace camlib {

const float* gaussTable()
{
    static const std::vector<float> table = [] {
        std::vector<float> t(kGaussMask + 1);
        SimRandom rnd(0x5EED5EEDull);
        for (size_t i = 0; i < t.size(); i += 2) {
            // Box-Muller: two independent samples from two uniforms.
            const double u1 = 1.0 - rnd.uniform(), u2 = rnd.uniform();
            // u1 lies in (0, 1], so the log never sees 0.
            const double r = std::sqrt(-2.0 * std::log(u1));
            t[i] = float(r * std::cos(2.0 * M_PI * u2));
            t[i + 1] = float(r * std::sin(2.0 * M_PI * u2));
        }
        return t;
    }();
    return table.data();
}

}  // namespace camlib
