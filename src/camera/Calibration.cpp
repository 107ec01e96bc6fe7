#include "camera/Calibration.h"

#include "cpu/UpperVectorState.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calib {

int64_t regionColumns(const StoredRegion& region)
{
    return region.serialBinning > 0 ? int64_t{region.serialSize} / region.serialBinning : 0;
}

int64_t regionRows(const StoredRegion& region)
{
    return region.parallelBinning > 0 ? int64_t{region.parallelSize} / region.parallelBinning : 0;
}

bool regionCovers(const StoredRegion& stored, const StoredRegion& region)
{
    if (stored.parallelBinning < 1 || stored.serialBinning < 1)
        return false;
    if (stored.parallelBinning != region.parallelBinning ||
        stored.serialBinning != region.serialBinning)
        return false;
    if (stored.parallelSize < 0 || stored.serialSize < 0 || region.parallelSize < 0 ||
        region.serialSize < 0)
        return false;
    const int64_t storedRowEnd = int64_t{stored.parallelOrigin} + stored.parallelSize;
    const int64_t storedColumnEnd = int64_t{stored.serialOrigin} + stored.serialSize;
    const int64_t rowEnd = int64_t{region.parallelOrigin} + region.parallelSize;
    const int64_t columnEnd = int64_t{region.serialOrigin} + region.serialSize;
    return stored.parallelOrigin <= region.parallelOrigin &&
           stored.serialOrigin <= region.serialOrigin && storedRowEnd >= rowEnd &&
           storedColumnEnd >= columnEnd;
}

bool calibrationServes(const CalibrationFrame& calibration, const StoredRegion& region)
{
    if (!calibration.pixels || !regionCovers(calibration.region, region))
        return false;
    const int64_t columns = regionColumns(calibration.region);
    const int64_t rows = regionRows(calibration.region);
    // Both are below 2^31, so the product fits.
    return static_cast<uint64_t>(columns * rows) <= calibration.pixelCount;
}

namespace {

// Where a frame of region starts inside a covering calibration frame.
struct Placement {
    const uint16_t* first;  // calibration pixel behind the frame's first pixel
    int64_t rowLength;      // calibration row length
};

Placement place(const CalibrationFrame& calibration, const StoredRegion& region)
{
    const StoredRegion& stored = calibration.region;
    const int64_t rowOffset =
        (int64_t{region.parallelOrigin} - stored.parallelOrigin) / region.parallelBinning;
    const int64_t columnOffset =
        (int64_t{region.serialOrigin} - stored.serialOrigin) / region.serialBinning;
    const int64_t rowLength = regionColumns(stored);
    return Placement{calibration.pixels + rowOffset * rowLength + columnOffset, rowLength};
}

// trunc(dark x scale) for the sum with the bias; large or undefined products are held to a
// range that the limit to the level count cuts anyway.
inline int64_t scaledDark(uint16_t dark, double scale)
{
    const double x = static_cast<double>(dark) * scale;
    if (std::isnan(x))
        return 0;
    return static_cast<int64_t>(std::clamp(x, -1.0e12, 1.0e12));
}

// One pixel corrected: the plain form, which every vector path gives bit for bit.
inline uint16_t correctedPixel(uint16_t pixel, uint16_t bias, uint16_t dark, double scale,
                               int64_t top)
{
    const int64_t amount = std::clamp<int64_t>(bias + scaledDark(dark, scale), 0, top);
    return pixel > amount ? static_cast<uint16_t>(pixel - amount) : 0;
}

void correctPlain(uint16_t* pixel, const uint16_t* bias, const uint16_t* dark, int64_t n,
                  double scale, int64_t top)
{
    for (int64_t i = 0; i < n; ++i)
        pixel[i] = correctedPixel(pixel[i], bias[i], dark[i], scale, top);
}

// The dark scale as the vector paths use it. Products of up to 2^30 in size are truncated
// exactly in 32-bit lanes and their sum with a bias pixel cannot overflow; a product beyond
// that gives the same amount as 2^30 of its sign (the top level, or 0), so larger scales hold
// their products there. A scale that makes no 16-bit dark count reach 1 leaves the dark out.
struct VectorScale {
    double scale = 0.0;
    bool darkAddsNothing = false;
    bool holdProducts = false;
};

constexpr double kProductLimit = 1073741824.0;   // 2^30
constexpr double kUnheldScale = 16384.0;         // 65535 x 16384 < 2^30

VectorScale vectorScaleOf(double scale)
{
    VectorScale v;
    // The products are all undefined (taken as 0), or all below 1 in size: trunc(d x k) never
    // grows in size with a smaller count d.
    if (std::isnan(scale) || scaledDark(0xFFFF, scale) == 0) {
        v.darkAddsNothing = true;
        return v;
    }
    // An endless scale: 0 for a dark count of 0 (an undefined product), past 2^30 for any other.
    v.scale = std::isinf(scale) ? std::copysign(kProductLimit, scale) : scale;
    v.holdProducts = !(std::fabs(v.scale) <= kUnheldScale);
    return v;
}

#if defined(__x86_64__) || defined(__SSE2__)

// pixel - min(bias, top), going to 0 rather than below; 8 pixels at a time.
void biasOnlySse2(uint16_t* pixel, const uint16_t* bias, int64_t n, uint16_t top, double scale)
{
    // Signed 16-bit comparisons stand for unsigned ones with the sign bit flipped.
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    const __m128i topFlipped = _mm_xor_si128(_mm_set1_epi16(int16_t(top)), flip);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + i));
        const __m128i amount = _mm_xor_si128(_mm_min_epi16(_mm_xor_si128(b, flip), topFlipped), flip);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + i), _mm_subs_epu16(p, amount));
    }
    for (; i < n; ++i)
        pixel[i] = correctedPixel(pixel[i], bias[i], 0, scale, top);
}

// trunc(d x scale) of four 32-bit counts, held to +-2^30 when asked.
template <bool hold>
inline __m128i truncatedProductsSse2(__m128i d, __m128d scale)
{
    __m128d x0 = _mm_mul_pd(_mm_cvtepi32_pd(d), scale);
    __m128d x1 = _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(d, 0xEE)), scale);
    if constexpr (hold) {
        const __m128d lo = _mm_set1_pd(-kProductLimit), hi = _mm_set1_pd(kProductLimit);
        x0 = _mm_min_pd(_mm_max_pd(x0, lo), hi);
        x1 = _mm_min_pd(_mm_max_pd(x1, lo), hi);
    }
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(x0), _mm_cvttpd_epi32(x1));
}

template <bool hold>
void withDarkSse2(uint16_t* pixel, const uint16_t* bias, const uint16_t* dark, int64_t n,
                  uint16_t top, double vectorScale, double scale)
{
    const __m128d k = _mm_set1_pd(vectorScale);
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(0x8000);
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    const __m128i topFlipped = _mm_xor_si128(_mm_set1_epi16(int16_t(top)), flip);
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dark + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + i));
        const __m128i sumLow = _mm_add_epi32(truncatedProductsSse2<hold>(_mm_unpacklo_epi16(d, zero), k),
                                             _mm_unpacklo_epi16(b, zero));
        const __m128i sumHigh = _mm_add_epi32(truncatedProductsSse2<hold>(_mm_unpackhi_epi16(d, zero), k),
                                              _mm_unpackhi_epi16(b, zero));
        // Sums limited to 0 .. 65535 through a signed pack of the sums less 32768, then to top.
        const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(sumLow, half), _mm_sub_epi32(sumHigh, half));
        const __m128i amount = _mm_xor_si128(_mm_min_epi16(packed, topFlipped), flip);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel + i), _mm_subs_epu16(p, amount));
    }
    for (; i < n; ++i)
        pixel[i] = correctedPixel(pixel[i], bias[i], dark[i], scale, top);
}

#endif

#if defined(__x86_64__)

__attribute__((target("avx2"))) void biasOnlyAvx2(uint16_t* pixel, const uint16_t* bias,
                                                  int64_t n, uint16_t top, double scale)
{
    const __m256i topv = _mm256_set1_epi16(int16_t(top));
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + i));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixel + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + i),
                            _mm256_subs_epu16(p, _mm256_min_epu16(b, topv)));
    }
    for (; i < n; ++i)
        pixel[i] = correctedPixel(pixel[i], bias[i], 0, scale, top);
}

// trunc(d x scale) of eight 32-bit counts, held to +-2^30 when asked; each 128-bit lane keeps
// its own four.
template <bool hold>
__attribute__((target("avx2"), always_inline)) inline __m256i truncatedProductsAvx2(__m256i d,
                                                                                   __m256d scale)
{
    __m256d x0 = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(d)), scale);
    __m256d x1 = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)), scale);
    if constexpr (hold) {
        const __m256d lo = _mm256_set1_pd(-kProductLimit), hi = _mm256_set1_pd(kProductLimit);
        x0 = _mm256_min_pd(_mm256_max_pd(x0, lo), hi);
        x1 = _mm256_min_pd(_mm256_max_pd(x1, lo), hi);
    }
    return _mm256_set_m128i(_mm256_cvttpd_epi32(x1), _mm256_cvttpd_epi32(x0));
}

template <bool hold>
__attribute__((target("avx2"))) void withDarkAvx2(uint16_t* pixel, const uint16_t* bias,
                                                  const uint16_t* dark, int64_t n, uint16_t top,
                                                  double vectorScale, double scale)
{
    const __m256d k = _mm256_set1_pd(vectorScale);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i topv = _mm256_set1_epi16(int16_t(top));
    int64_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dark + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + i));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixel + i));
        // Unpacked within each 128-bit lane, so that the pack below puts the pixels back in order.
        const __m256i sumLow = _mm256_add_epi32(
            truncatedProductsAvx2<hold>(_mm256_unpacklo_epi16(d, zero), k), _mm256_unpacklo_epi16(b, zero));
        const __m256i sumHigh = _mm256_add_epi32(
            truncatedProductsAvx2<hold>(_mm256_unpackhi_epi16(d, zero), k), _mm256_unpackhi_epi16(b, zero));
        const __m256i amount = _mm256_min_epu16(_mm256_packus_epi32(sumLow, sumHigh), topv);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixel + i), _mm256_subs_epu16(p, amount));
    }
    for (; i < n; ++i)
        pixel[i] = correctedPixel(pixel[i], bias[i], dark[i], scale, top);
}

#endif

// One run of n pixels with its bias and dark pixels, on the path given.
void correctRun(CorrectionPath path, uint16_t* pixel, const uint16_t* bias, const uint16_t* dark,
                int64_t n, double scale, int64_t top, const VectorScale& v)
{
    const uint16_t top16 = static_cast<uint16_t>(top);
    switch (path) {
#if defined(__x86_64__)
    case CorrectionPath::Avx2:
        if (v.darkAddsNothing)
            biasOnlyAvx2(pixel, bias, n, top16, scale);
        else if (v.holdProducts)
            withDarkAvx2<true>(pixel, bias, dark, n, top16, v.scale, scale);
        else
            withDarkAvx2<false>(pixel, bias, dark, n, top16, v.scale, scale);
        return;
#endif
#if defined(__x86_64__) || defined(__SSE2__)
    case CorrectionPath::Sse2:
        if (v.darkAddsNothing)
            biasOnlySse2(pixel, bias, n, top16, scale);
        else if (v.holdProducts)
            withDarkSse2<true>(pixel, bias, dark, n, top16, v.scale, scale);
        else
            withDarkSse2<false>(pixel, bias, dark, n, top16, v.scale, scale);
        return;
#endif
    default:
        correctPlain(pixel, bias, dark, n, scale, top);
        return;
    }
}

std::atomic<int> g_pathLimit{int(CorrectionPath::Avx2)};

}  // namespace

CorrectionPath processorCorrectionPath()
{
#if defined(__x86_64__)
    static const CorrectionPath widest =
        __builtin_cpu_supports("avx2") ? CorrectionPath::Avx2 : CorrectionPath::Sse2;
    return widest;
#elif defined(__SSE2__)
    return CorrectionPath::Sse2;
#else
    return CorrectionPath::Plain;
#endif
}

CorrectionPath correctionPath()
{
    return CorrectionPath(
        std::min(int(processorCorrectionPath()), g_pathLimit.load(std::memory_order_relaxed)));
}

void limitCorrectionPath(CorrectionPath widest)
{
    g_pathLimit.store(int(widest), std::memory_order_relaxed);
}

bool subtractCalibration(uint16_t* frame, int64_t rowLength, int64_t rows,
                         const StoredRegion& frameRegion, const CalibrationFrame& bias,
                         const CalibrationFrame& dark, double darkScale, int levels)
{
    if (!frame || levels < 1 || rowLength < 0 || rows < 0)
        return false;
    cpu::clearUpperVectorState();
    if (rowLength != regionColumns(frameRegion) || rows != regionRows(frameRegion))
        return false;
    if (!calibrationServes(bias, frameRegion) || !calibrationServes(dark, frameRegion))
        return false;

    const Placement b = place(bias, frameRegion);
    const Placement d = place(dark, frameRegion);
    const int64_t top = std::min<int64_t>(levels - 1, 0xFFFF);
    const CorrectionPath path = correctionPath();
    const VectorScale v = vectorScaleOf(darkScale);
    // Calibration frames of the frame's own width lie under it as one run.
    if (b.rowLength == rowLength && d.rowLength == rowLength) {
        correctRun(path, frame, b.first, d.first, rowLength * rows, darkScale, top, v);
        return true;
    }
    for (int64_t r = 0; r < rows; ++r)
        correctRun(path, frame + r * rowLength, b.first + r * b.rowLength, d.first + r * d.rowLength,
                   rowLength, darkScale, top, v);
    return true;
}

}  // namespace calib
