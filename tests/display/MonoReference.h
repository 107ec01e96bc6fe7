#pragma once
// The mono render in its straightforward form, pixel by pixel through the orientation maps: the
// fast render and every displayed mono bitmap must agree with it bit for bit.
#include "display/MonoRender.h"
#include "display/Orientation.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace mono_ref {

inline std::vector<uint32_t> straightforwardRender(const std::vector<uint16_t>& frame, int64_t W,
                                                   int64_t H, int code,
                                                   const std::vector<uint32_t>& lut, int L,
                                                   const mono::MonoTone& tone)
{
    const int64_t P = tone.bitDepth;
    const int64_t B = (50 - int64_t{tone.brightness}) * P;
    const int64_t f = 50 - int64_t{tone.contrast};
    const double K = f < 0 ? double(f + 51) * 0.02 : double(f + 5) * 0.2;
    const int64_t M = tone.mean;
    std::vector<uint32_t> bits(size_t(W * H), 0xDEADBEEFu);
    orient::forEachPixel(code, W, H, [&](int64_t d, int64_t s) {
        const int64_t v = frame[size_t(s)];
        int64_t i = M + int64_t(std::trunc(K * double(v - M))) + B;
        if (i < 0)
            i = 0;
        if (i > L - 1)
            i = L - 1;
        bits[size_t(d)] = lut[size_t(i)];
    });
    return bits;
}

}  // namespace mono_ref
