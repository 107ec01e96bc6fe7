#include "cameralib/SimNoise.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace camlib {

namespace {

// Two pixels from one draw: shot noise from bits 0-15 and 32-47, read noise from 16-31 and 48-63.
inline void pixelPair(const PixelModel& m, const float* src, uint64_t bits, uint16_t* dst)
{
    dst[0] = m.count(m.charge(src[0], uint32_t(bits)), uint32_t(bits >> 16));
    dst[1] = m.count(m.charge(src[1], uint32_t(bits >> 32)), uint32_t(bits >> 48));
}

}  // namespace

void noisyRow(const PixelModel& m, const float* src, SimRandom& rnd, uint16_t* dst, int w)
{
    int x = 0;
#if defined(__SSE2__)
    // Each step below is the scalar model's own operation in the same order: min and max take
    // their operands so that a non-number and -0 come out as std::min and std::max give them.
    const float* g = m.gauss;
    const __m128 openTime = _mm_set1_ps(m.openTime), dark = _mm_set1_ps(m.dark);
    const __m128 well = _mm_set1_ps(m.well), toAdu = _mm_set1_ps(m.toAdu);
    const __m128 readNoise = _mm_set1_ps(m.readNoise), bias = _mm_set1_ps(m.bias);
    const __m128 maxCount = _mm_set1_ps(m.maxCount), zero = _mm_setzero_ps();
    const __m128i half = _mm_set1_epi32(32768);
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    for (; x + 4 <= w; x += 4) {
        const uint64_t b0 = rnd.next(), b1 = rnd.next();
        const __m128 shot = _mm_setr_ps(g[b0 & kGaussMask], g[(b0 >> 32) & kGaussMask],
                                        g[b1 & kGaussMask], g[(b1 >> 32) & kGaussMask]);
        const __m128 read = _mm_setr_ps(g[(b0 >> 16) & kGaussMask], g[b0 >> 48],
                                        g[(b1 >> 16) & kGaussMask], g[b1 >> 48]);
        const __m128 mean = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(src + x), openTime), dark);
        __m128 charge = _mm_add_ps(mean, _mm_mul_ps(_mm_sqrt_ps(mean), shot));
        charge = _mm_min_ps(well, _mm_max_ps(zero, charge));
        __m128 c = _mm_add_ps(_mm_add_ps(_mm_mul_ps(charge, toAdu), bias),
                              _mm_mul_ps(readNoise, read));
        c = _mm_and_ps(_mm_cmpgt_ps(c, zero), _mm_min_ps(maxCount, c));
        // 0 .. 65535 to 16 bits: shifted into the signed range for the saturating pack.
        const __m128i counts = _mm_sub_epi32(_mm_cvttps_epi32(c), half);
        const __m128i packed = _mm_xor_si128(_mm_packs_epi32(counts, counts), flip);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + x), packed);
    }
#endif
    for (; x + 1 < w; x += 2)
        pixelPair(m, src + x, rnd.next(), dst + x);
    if (x < w) {
        const uint64_t bits = rnd.next();
        dst[x] = m.count(m.charge(src[x], uint32_t(bits)), uint32_t(bits >> 16));
    }
}

void ReadNoiseCounts::prepare(const PixelModel& m)
{
    if (!table_.empty() && readNoise_ == m.readNoise && bias_ == m.bias && maxCount_ == m.maxCount)
        return;
    table_.assign(size_t(kGaussMask) + 1, 0);
    for (uint32_t i = 0; i <= kGaussMask; ++i)
        table_[i] = m.count(0.0f, i);
    readNoise_ = m.readNoise;
    bias_ = m.bias;
    maxCount_ = m.maxCount;
}

const uint16_t* noiseIndexPool()
{
    static const std::vector<uint16_t> pool = [] {
        std::vector<uint16_t> p(kNoisePoolSize);
        SimRandom rnd(0xC0FFEE5EEDull);
        for (size_t i = 0; i < p.size(); i += 4) {
            const uint64_t bits = rnd.next();
            for (size_t k = 0; k < 4; ++k)
                p[i + k] = uint16_t(bits >> (16 * k));
        }
        return p;
    }();
    return pool.data();
}

void readNoiseRow(const uint16_t* counts, uint64_t rowBits, uint16_t* dst, int w)
{
    const uint16_t* pool = noiseIndexPool();
    const uint32_t mask = uint32_t(rowBits >> 32) & kGaussMask;
    uint32_t at = uint32_t(rowBits) & (kNoisePoolSize - 1);
    for (int x = 0; x < w;) {
        const int run = int(std::min<uint32_t>(uint32_t(w - x), kNoisePoolSize - at));
        const uint16_t* from = pool + at;
        uint16_t* to = dst + x;
        // Four indices read and turned at once, their counts looked up one by one (gathers are
        // slower than this on some processors) and written at once.
        const uint64_t masks = uint64_t(mask) * 0x0001000100010001ull;
        int i = 0;
        for (; i + 4 <= run; i += 4) {
            uint64_t at4;
            std::memcpy(&at4, from + i, sizeof at4);
            at4 ^= masks;
            const uint64_t four = uint64_t(counts[at4 & 0xFFFF]) |
                                  uint64_t(counts[(at4 >> 16) & 0xFFFF]) << 16 |
                                  uint64_t(counts[(at4 >> 32) & 0xFFFF]) << 32 |
                                  uint64_t(counts[at4 >> 48]) << 48;
            std::memcpy(to + i, &four, sizeof four);
        }
        for (; i < run; ++i)
            to[i] = counts[from[i] ^ mask];
        x += run;
        at = 0;
    }
}

}  // namespace camlib
