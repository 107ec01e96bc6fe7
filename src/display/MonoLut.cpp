/*
 * Builds the mono lookup table: black .. white is cut into greyCount equal steps, and each step's
 * levels get one grey.
 */
#include "display/MonoLut.h"

#include "display/GrayTable.h"

#include <algorithm>

namespace mono {

void buildMonoLut(uint32_t* lut, int levels, int black, int white, const uint32_t* greys,
                  int greyCount)
{
    if (levels <= 0)
        return;
    const int64_t L = levels;
    const int n = std::clamp(greyCount, 0, kGrayTableSize);
    if (n == 0) {
        std::fill(lut, lut + L, 0u);
        return;
    }
    const int64_t lo = black;
    const int64_t hi = white;
    // With black 0, white 1024 and 256 greys the step is 4: grey k covers 4k .. 4k + 4, and the
    // shared end level goes to grey k + 1.
    const double step = static_cast<double>(hi - lo) / n;

    // A negative black writes nothing here; a black past the table fills all of it.
    std::fill(lut, lut + std::clamp<int64_t>(lo, 0, L), 0u);

    double pos = static_cast<double>(lo);
    for (int k = 0; k < n; ++k) {
        const int64_t first = std::max<int64_t>(static_cast<int64_t>(pos), 0);
        const int64_t last = std::min({static_cast<int64_t>(pos + step), hi, L - 1});
        for (int64_t j = first; j <= last; ++j)
            lut[j] = greys[k];
        // With white below black, the first pass writes nothing and stops here, leaving the
        // threshold made by the two fills.
        if (pos > static_cast<double>(hi))
            break;
        pos += step;
    }

    // From white up this overwrites whatever the steps wrote there.
    std::fill(lut + std::clamp<int64_t>(hi, 0, L), lut + L, greys[n - 1]);
}

}  // namespace mono
