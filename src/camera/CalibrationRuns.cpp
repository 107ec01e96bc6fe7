/*
 * Subtracts from each pixel of a run an amount, bias plus scaled dark held to 0 .. top, going to 0
 * rather than below; it can keep each amount and can later subtract kept amounts again. Each
 * vector kernel takes 8 (SSE2) or 16 (AVX2) pixels a step and hands the rest to plainFrom from the
 * first unhandled index. The double form multiplies in double precision and truncates. The integer
 * form builds the scaled count in 16-bit lanes from an IntegerScale's whole part, 32-bit fraction
 * and rounding choice; the bias-only form never reads dark. Small dispatchers turn keeping,
 * holding, whole part, rounding and sign into template arguments once per run, so the loops carry
 * no branches on them.
 */
#include "camera/CalibrationRuns.h"

#include <algorithm>
#include <cmath>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace calib::runs {

namespace {

inline uint16_t amountOf(uint16_t bias, uint16_t dark, double scale, int64_t top)
{
    // Clamped in 64 bits before narrowing; e.g. bias 100 with a scaled dark of -150 gives 0, and
    // 4000 with 200 at top 4095 gives 4095.
    return static_cast<uint16_t>(std::clamp<int64_t>(bias + scaledDark(dark, scale), 0, top));
}

inline uint16_t lessAmount(uint16_t pixel, uint16_t amount)
{
    // E.g. pixel 90 less amount 100 gives 0, not a wrapped 65526.
    return pixel > amount ? static_cast<uint16_t>(pixel - amount) : 0;
}

// The pixels from `first` on, in the plain way.
template <bool keep>
void plainFromKeeping(const Run& run, int64_t first, double scale, int64_t top)
{
    for (int64_t i = first; i < run.count; ++i) {
        const uint16_t amount = amountOf(run.bias[i], run.dark[i], scale, top);
        if constexpr (keep)
            run.amounts[i] = amount;
        run.pixels[i] = lessAmount(run.pixels[i], amount);
    }
}

void plainFrom(const Run& run, int64_t first, double scale, int64_t top)
{
    // Tests amounts once per run, so the per-pixel loop never asks whether it is null.
    if (run.amounts)
        plainFromKeeping<true>(run, first, scale, top);
    else
        plainFromKeeping<false>(run, first, scale, top);
}

void subtractAmountsFrom(uint16_t* pixels, const uint16_t* amounts, int64_t first, int64_t count)
{
    // Starts at first so the vector kernels can finish their tails here.
    for (int64_t i = first; i < count; ++i)
        pixels[i] = lessAmount(pixels[i], amounts[i]);
}

// Products of up to 2^30 in size are truncated exactly in 32-bit lanes, and their sum with a
// bias pixel cannot overflow; a product beyond gives the amount that 2^30 of its sign gives (the
// top level, or 0), so the products of larger scales are held there. An endless scale gives 0
// for a dark count of 0 (an undefined product) and more than 2^30 for any other, as 2^30 does;
// an undefined scale makes every product undefined, each taken as 0.
constexpr double kProductLimit = 1073741824.0;   // 2^30
constexpr double kUnheldScale = 16384.0;         // 65535 x 16384 < 2^30

double vectorScaleOf(double scale)
{
    if (std::isnan(scale))
        return 0.0;
    // Only the vector multiply uses this value; the plain tail still receives the caller's scale
    // unchanged.
    return std::isinf(scale) ? std::copysign(kProductLimit, scale) : scale;
}

// E.g. scale 20000 times count 60000 is 1.2e9, past 2^30, so products are clamped; at 16384 or
// less no count can pass the limit and the clamp is skipped.
bool holdsProducts(double vectorScale) { return !(std::fabs(vectorScale) <= kUnheldScale); }

// The integer form's whole part: none, 1 (d itself), or more (a product held to 65535).
enum class Whole { None, One, More };


}  // namespace

void plain(const Run& run, double scale, int64_t top) { plainFrom(run, 0, scale, top); }

void subtractAmountsPlain(uint16_t* pixels, const uint16_t* amounts, int64_t count)
{
    subtractAmountsFrom(pixels, amounts, 0, count);
}

#if defined(__x86_64__) || defined(__SSE2__)

namespace {

// Signed 16-bit comparisons stand for unsigned ones with the sign bit flipped.
inline __m128i flipped(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(int16_t(0x8000))); }

inline __m128i minUnsigned16(__m128i a, __m128i b)
{
    // SSE2 has no unsigned 16-bit min; e.g. 32768 and 1 flip to 0 and -32767, whose signed min
    // flips back to 1.
    return flipped(_mm_min_epi16(flipped(a), flipped(b)));
}

// trunc(d x scale) of four 32-bit counts, held to +-2^30 when asked.
template <bool hold>
inline __m128i truncatedProductsSse2(__m128i d, __m128d scale)
{
    __m128d x0 = _mm_mul_pd(_mm_cvtepi32_pd(d), scale);
    // Shuffle 0xEE copies counts 2 and 3 into the low half, as the conversion reads only the low
    // two 32-bit lanes.
    __m128d x1 = _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(d, 0xEE)), scale);
    if constexpr (hold) {
        const __m128d lo = _mm_set1_pd(-kProductLimit), hi = _mm_set1_pd(kProductLimit);
        x0 = _mm_min_pd(_mm_max_pd(x0, lo), hi);
        x1 = _mm_min_pd(_mm_max_pd(x1, lo), hi);
    }
    // Each conversion truncates toward zero into its low two lanes; unpacklo joins the pairs back
    // in count order.
    return _mm_unpacklo_epi64(_mm_cvttpd_epi32(x0), _mm_cvttpd_epi32(x1));
}

template <bool hold, bool keep>
void doubleSse2With(const Run& run, double scale, int64_t top)
{
    const __m128d k = _mm_set1_pd(vectorScaleOf(scale));
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi32(0x8000);
    // Top is flipped because the packed sums come out flipped: sum - 32768 as signed 16 bits has
    // the bits of sum with its sign bit flipped.
    const __m128i topFlipped = flipped(_mm_set1_epi16(int16_t(top)));
    uint16_t* const pixels = run.pixels;
    const uint16_t* const bias = run.bias;
    const uint16_t* const dark = run.dark;
    const int64_t count = run.count;
    int64_t i = 0;
    // Unaligned loads and stores, since a run may start at any pixel of a row.
    for (; i + 8 <= count; i += 8) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dark + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        // Counts are widened to 32 bits with zeros, low four pixels then high four, so products
        // and bias sums cannot wrap.
        const __m128i sumLow = _mm_add_epi32(
            truncatedProductsSse2<hold>(_mm_unpacklo_epi16(d, zero), k), _mm_unpacklo_epi16(b, zero));
        const __m128i sumHigh = _mm_add_epi32(
            truncatedProductsSse2<hold>(_mm_unpackhi_epi16(d, zero), k), _mm_unpackhi_epi16(b, zero));
        // The sums limited to 0 .. 65535 by a signed pack of the sums less 32768, then to top.
        const __m128i packed =
            _mm_packs_epi32(_mm_sub_epi32(sumLow, half), _mm_sub_epi32(sumHigh, half));
        // E.g. a sum of -5 packs to -32768, stays the min and flips back to 0; a sum of 70000
        // packs to 32767, and the min with flipped top then gives top.
        const __m128i amount = flipped(_mm_min_epi16(packed, topFlipped));
        if constexpr (keep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(run.amounts + i), amount);
        // Saturating subtraction takes the pixel to 0 rather than below, as lessAmount does.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_subs_epu16(p, amount));
    }
    // Fewer than 8 pixels remain; they take the plain way with the caller's scale.
    plainFrom(run, i, scale, top);
}

// The integer form's constants in vector registers (the stores into the frame may alias the
// form in memory, so the loops keep them apart).
struct IntegerConstantsSse2 {
    __m128i fractionHigh, fractionLow, whole, ratio;
    explicit IntegerConstantsSse2(const IntegerScale& s)
        : fractionHigh(_mm_set1_epi16(int16_t(s.fraction >> 16))),
          fractionLow(_mm_set1_epi16(int16_t(s.fraction & 0xFFFF))),
          whole(_mm_set1_epi16(int16_t(s.whole))),
          ratio(_mm_set1_epi16(int16_t(s.ratio)))
    {
    }
};

// The integer form's scaled counts of eight dark counts (see IntegerScale).
template <Whole whole, RoundUp roundUp>
inline __m128i integerScaledSse2(__m128i d, const IntegerConstantsSse2& c)
{
    const __m128i one = _mm_set1_epi16(1);
    const __m128i all = _mm_set1_epi16(-1);
    const __m128i zero = _mm_setzero_si128();
    // d x fraction = high x 2^32 + (cross mod 2^16) x 2^16 + ..., the cross sum's carry going
    // into the high part.
    const __m128i high = _mm_mulhi_epu16(d, c.fractionHigh);
    const __m128i middle = _mm_mullo_epi16(d, c.fractionHigh);
    const __m128i carried = _mm_mulhi_epu16(d, c.fractionLow);
    const __m128i cross = _mm_add_epi16(middle, carried);
    // A saturating add equals the wrapping one exactly where middle + carried stayed within 65535,
    // so noCarry is all ones there.
    const __m128i noCarry = _mm_cmpeq_epi16(_mm_adds_epu16(middle, carried), cross);
    // Subtracting the inverted mask adds 1 where the cross sum carried, giving floor(d x fraction
    // / 2^32); e.g. d 1000 with fraction 2^31 gives high 500, middle 0, no carry, so 500.
    __m128i v = _mm_sub_epi16(high, _mm_xor_si128(noCarry, all));
    if constexpr (whole == Whole::One) {
        // A whole part of 1 adds d itself, saturating at 65535.
        v = _mm_adds_epu16(d, v);
    } else if constexpr (whole == Whole::More) {
        // A nonzero high half of d x whole means the product passed 65535; OR-ing that mask holds
        // such lanes at 65535, e.g. d 30000 at whole 3 (90000).
        const __m128i over = _mm_xor_si128(_mm_cmpeq_epi16(_mm_mulhi_epu16(d, c.whole), zero), all);
        v = _mm_or_si128(_mm_adds_epu16(_mm_mullo_epi16(d, c.whole), v), over);
    }
    if constexpr (roundUp == RoundUp::All) {
        // Adds 1, saturating, to each lane whose cross is 65535, the lanes the AVX2 path calls
        // just under a whole number.
        v = _mm_adds_epu16(v, _mm_and_si128(_mm_cmpeq_epi16(cross, all), one));
    } else if constexpr (roundUp == RoundUp::ByRatio) {
        // y = (n x ratio) / 2^16 for n = v + 1; rounded up where y < y ^ v (unsigned).
        const __m128i justUnder = _mm_cmpeq_epi16(cross, all);
        const __m128i y = _mm_mulhi_epu16(_mm_add_epi16(v, one), c.ratio);
        // Flipping both sides turns the signed greater-than into the unsigned comparison of y ^ v
        // with y.
        const __m128i below = _mm_cmpgt_epi16(flipped(_mm_xor_si128(y, v)), flipped(y));
        v = _mm_adds_epu16(v, _mm_and_si128(_mm_and_si128(justUnder, below), one));
    }
    return v;
}

template <Whole whole, RoundUp roundUp, bool negative, bool keep>
void integerSse2With(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    const IntegerConstantsSse2 c(s);
    const __m128i topv = _mm_set1_epi16(int16_t(top));
    uint16_t* const pixels = run.pixels;
    const uint16_t* const bias = run.bias;
    const uint16_t* const dark = run.dark;
    const int64_t count = run.count;
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dark + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        const __m128i scaled = integerScaledSse2<whole, roundUp>(d, c);
        // The sign chooses a subtraction saturating at 0 or an addition saturating at 65535; the
        // min with top then keeps the amount within 0 .. top as in amountOf.
        const __m128i sum = negative ? _mm_subs_epu16(b, scaled) : _mm_adds_epu16(b, scaled);
        const __m128i amount = minUnsigned16(sum, topv);
        if constexpr (keep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(run.amounts + i), amount);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_subs_epu16(p, amount));
    }
    plainFrom(run, i, scale, top);
}

template <Whole whole, bool keep>
void integerSse2Of(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    // The run-time rounding choice and sign become template arguments, six loop bodies for each
    // whole-part case.
    switch (s.roundUp) {
    case RoundUp::None:
        return s.negative ? integerSse2With<whole, RoundUp::None, true, keep>(run, s, scale, top)
                          : integerSse2With<whole, RoundUp::None, false, keep>(run, s, scale, top);
    case RoundUp::All:
        return s.negative ? integerSse2With<whole, RoundUp::All, true, keep>(run, s, scale, top)
                          : integerSse2With<whole, RoundUp::All, false, keep>(run, s, scale, top);
    case RoundUp::ByRatio:
        return s.negative ? integerSse2With<whole, RoundUp::ByRatio, true, keep>(run, s, scale, top)
                          : integerSse2With<whole, RoundUp::ByRatio, false, keep>(run, s, scale, top);
    }
}

template <bool keep>
void integerSse2Keeping(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    // Whole parts 0 and 1 need no multiply; any other value takes the multiply with its overflow
    // mask.
    if (s.whole == 0)
        integerSse2Of<Whole::None, keep>(run, s, scale, top);
    else if (s.whole == 1)
        integerSse2Of<Whole::One, keep>(run, s, scale, top);
    else
        integerSse2Of<Whole::More, keep>(run, s, scale, top);
}

template <bool keep>
void biasOnlySse2Keeping(const Run& run, double scale, int64_t top)
{
    const __m128i topv = _mm_set1_epi16(int16_t(top));
    uint16_t* const pixels = run.pixels;
    const uint16_t* const bias = run.bias;
    const int64_t count = run.count;
    int64_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bias + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        // The vector loop reads only bias, never dark; the tail still goes through plainFrom with
        // the run's dark and scale.
        const __m128i amount = minUnsigned16(b, topv);
        if constexpr (keep)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(run.amounts + i), amount);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_subs_epu16(p, amount));
    }
    plainFrom(run, i, scale, top);
}

}  // namespace

void biasOnlySse2(const Run& run, double scale, int64_t top)
{
    if (run.amounts)
        biasOnlySse2Keeping<true>(run, scale, top);
    else
        biasOnlySse2Keeping<false>(run, scale, top);
}

void doubleSse2(const Run& run, double scale, int64_t top)
{
    // Whether to clamp products is decided once per run from the adjusted scale.
    const bool hold = holdsProducts(vectorScaleOf(scale));
    if (run.amounts)
        (hold ? doubleSse2With<true, true> : doubleSse2With<false, true>)(run, scale, top);
    else
        (hold ? doubleSse2With<true, false> : doubleSse2With<false, false>)(run, scale, top);
}

void integerSse2(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    if (run.amounts)
        integerSse2Keeping<true>(run, s, scale, top);
    else
        integerSse2Keeping<false>(run, s, scale, top);
}

void subtractAmountsSse2(uint16_t* pixels, const uint16_t* amounts, int64_t count)
{
    int64_t i = 0;
    // Eight pixels a step, saturating at 0; the tail goes through subtractAmountsFrom from where
    // the loop stopped.
    for (; i + 8 <= count; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(amounts + i));
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_subs_epu16(p, a));
    }
    subtractAmountsFrom(pixels, amounts, i, count);
}

#else

// Without SSE2 the SSE2 entries run the plain kernel, which needs no integer plan.
void biasOnlySse2(const Run& run, double scale, int64_t top) { plain(run, scale, top); }
void doubleSse2(const Run& run, double scale, int64_t top) { plain(run, scale, top); }
void integerSse2(const Run& run, const IntegerScale&, double scale, int64_t top)
{
    plain(run, scale, top);
}
void subtractAmountsSse2(uint16_t* pixels, const uint16_t* amounts, int64_t count)
{
    subtractAmountsPlain(pixels, amounts, count);
}

#endif

#if defined(__x86_64__)

namespace {

// trunc(d x scale) of eight 32-bit counts, held to +-2^30 when asked; each 128-bit lane keeps
// its own four.
template <bool hold>
__attribute__((target("avx2"), always_inline)) inline __m256i truncatedProductsAvx2(__m256i d,
                                                                                   __m256d scale)
{
    // castsi256_si128 takes the low 128-bit lane and extracti128 the high one, each giving four
    // counts converted to four doubles.
    __m256d x0 = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(d)), scale);
    __m256d x1 = _mm256_mul_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(d, 1)), scale);
    if constexpr (hold) {
        const __m256d lo = _mm256_set1_pd(-kProductLimit), hi = _mm256_set1_pd(kProductLimit);
        x0 = _mm256_min_pd(_mm256_max_pd(x0, lo), hi);
        x1 = _mm256_min_pd(_mm256_max_pd(x1, lo), hi);
    }
    // set_m128i takes the high half first, so x1's counts return to the high lane they came from.
    return _mm256_set_m128i(_mm256_cvttpd_epi32(x1), _mm256_cvttpd_epi32(x0));
}

template <bool hold, bool keep>
__attribute__((target("avx2"))) void doubleAvx2With(const Run& run, double scale, int64_t top)
{
    const __m256d k = _mm256_set1_pd(vectorScaleOf(scale));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i topv = _mm256_set1_epi16(int16_t(top));
    uint16_t* const pixels = run.pixels;
    const uint16_t* const bias = run.bias;
    const uint16_t* const dark = run.dark;
    const int64_t count = run.count;
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dark + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + i));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        // Unpacked within each 128-bit lane, so that the pack below puts the pixels back in order.
        const __m256i sumLow = _mm256_add_epi32(truncatedProductsAvx2<hold>(_mm256_unpacklo_epi16(d, zero), k),
                                                _mm256_unpacklo_epi16(b, zero));
        const __m256i sumHigh = _mm256_add_epi32(truncatedProductsAvx2<hold>(_mm256_unpackhi_epi16(d, zero), k),
                                                 _mm256_unpackhi_epi16(b, zero));
        // AVX2's unsigned saturating pack clamps the 32-bit sums to 0 .. 65535 directly, so the
        // SSE2 path's shift by 32768 and flipping are not needed; min_epu16 then holds them to
        // top.
        const __m256i amount = _mm256_min_epu16(_mm256_packus_epi32(sumLow, sumHigh), topv);
        if constexpr (keep)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.amounts + i), amount);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_subs_epu16(p, amount));
    }
    plainFrom(run, i, scale, top);
}

// As IntegerConstantsSse2.
// firstOver: the smallest count whose product with the whole part passes 65535.
struct IntegerConstantsAvx2 {
    __m256i fractionHigh, fractionLow, whole, firstOver, ratio;
    __attribute__((target("avx2"))) explicit IntegerConstantsAvx2(const IntegerScale& s)
        : fractionHigh(_mm256_set1_epi16(int16_t(s.fraction >> 16))),
          fractionLow(_mm256_set1_epi16(int16_t(s.fraction & 0xFFFF))),
          whole(_mm256_set1_epi16(int16_t(s.whole))),
          firstOver(_mm256_set1_epi16(int16_t(s.whole > 1 ? 0xFFFF / s.whole + 1 : 0xFFFF))),
          ratio(_mm256_set1_epi16(int16_t(s.ratio)))
    {
    }
};

// The integer form's scaled counts of sixteen dark counts, as integerScaledSse2.
template <Whole whole, RoundUp roundUp>
__attribute__((target("avx2"), always_inline)) inline __m256i integerScaledAvx2(
    __m256i d, const IntegerConstantsAvx2& c)
{
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i all = _mm256_set1_epi16(-1);
    const __m256i high = _mm256_mulhi_epu16(d, c.fractionHigh);
    const __m256i middle = _mm256_mullo_epi16(d, c.fractionHigh);
    const __m256i carried = _mm256_mulhi_epu16(d, c.fractionLow);
    const __m256i cross = _mm256_add_epi16(middle, carried);
    // The cross sum carried where it wrapped below its first term.
    __m256i v = _mm256_add_epi16(high, _mm256_min_epu16(_mm256_subs_epu16(middle, cross), one));
    if constexpr (whole == Whole::One) {
        v = _mm256_adds_epu16(d, v);
    } else if constexpr (whole == Whole::More) {
        // d equals max(d, firstOver) exactly where d >= firstOver, marking products past 65535
        // without the extra high multiply the SSE2 path uses.
        const __m256i over = _mm256_cmpeq_epi16(_mm256_max_epu16(d, c.firstOver), d);
        v = _mm256_or_si256(_mm256_adds_epu16(_mm256_mullo_epi16(d, c.whole), v), over);
    }
    if constexpr (roundUp == RoundUp::All) {
        v = _mm256_adds_epu16(v, _mm256_and_si256(_mm256_cmpeq_epi16(cross, all), one));
    } else if constexpr (roundUp == RoundUp::ByRatio) {
        // y ^ v kept only where the product is just under a whole number, so that y is below it
        // nowhere else; the difference, at most 1, is the step up.
        const __m256i justUnder = _mm256_cmpeq_epi16(cross, all);
        const __m256i y = _mm256_mulhi_epu16(_mm256_add_epi16(v, one), c.ratio);
        const __m256i t = _mm256_and_si256(_mm256_xor_si256(y, v), justUnder);
        // A saturating t - y is nonzero only where t > y as unsigned values, the same lanes the
        // SSE2 path finds by flipped comparison.
        v = _mm256_adds_epu16(v, _mm256_min_epu16(_mm256_subs_epu16(t, y), one));
    }
    return v;
}

template <Whole whole, RoundUp roundUp, bool negative, bool keep>
__attribute__((target("avx2"))) void integerAvx2With(const Run& run, const IntegerScale& s,
                                                     double scale, int64_t top)
{
    const IntegerConstantsAvx2 c(s);
    const __m256i topv = _mm256_set1_epi16(int16_t(top));
    uint16_t* const pixels = run.pixels;
    const uint16_t* const bias = run.bias;
    const uint16_t* const dark = run.dark;
    const int64_t count = run.count;
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dark + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + i));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        const __m256i scaled = integerScaledAvx2<whole, roundUp>(d, c);
        // As in integerSse2With; AVX2's unsigned min applies top with no flipping.
        const __m256i sum = negative ? _mm256_subs_epu16(b, scaled) : _mm256_adds_epu16(b, scaled);
        const __m256i amount = _mm256_min_epu16(sum, topv);
        if constexpr (keep)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.amounts + i), amount);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_subs_epu16(p, amount));
    }
    plainFrom(run, i, scale, top);
}

// Not itself compiled for AVX2; it only selects among the AVX2 loop bodies.
template <Whole whole, bool keep>
void integerAvx2Of(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    switch (s.roundUp) {
    case RoundUp::None:
        return s.negative ? integerAvx2With<whole, RoundUp::None, true, keep>(run, s, scale, top)
                          : integerAvx2With<whole, RoundUp::None, false, keep>(run, s, scale, top);
    case RoundUp::All:
        return s.negative ? integerAvx2With<whole, RoundUp::All, true, keep>(run, s, scale, top)
                          : integerAvx2With<whole, RoundUp::All, false, keep>(run, s, scale, top);
    case RoundUp::ByRatio:
        return s.negative ? integerAvx2With<whole, RoundUp::ByRatio, true, keep>(run, s, scale, top)
                          : integerAvx2With<whole, RoundUp::ByRatio, false, keep>(run, s, scale, top);
    }
}

template <bool keep>
void integerAvx2Keeping(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    if (s.whole == 0)
        integerAvx2Of<Whole::None, keep>(run, s, scale, top);
    else if (s.whole == 1)
        integerAvx2Of<Whole::One, keep>(run, s, scale, top);
    else
        integerAvx2Of<Whole::More, keep>(run, s, scale, top);
}

template <bool keep>
__attribute__((target("avx2"))) void biasOnlyAvx2Keeping(const Run& run, double scale, int64_t top)
{
    const __m256i topv = _mm256_set1_epi16(int16_t(top));
    uint16_t* const pixels = run.pixels;
    const uint16_t* const bias = run.bias;
    const int64_t count = run.count;
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bias + i));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        // AVX2 has an unsigned 16-bit min, so bias is held to top directly.
        const __m256i amount = _mm256_min_epu16(b, topv);
        if constexpr (keep)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(run.amounts + i), amount);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_subs_epu16(p, amount));
    }
    plainFrom(run, i, scale, top);
}

}  // namespace

void biasOnlyAvx2(const Run& run, double scale, int64_t top)
{
    if (run.amounts)
        biasOnlyAvx2Keeping<true>(run, scale, top);
    else
        biasOnlyAvx2Keeping<false>(run, scale, top);
}

void doubleAvx2(const Run& run, double scale, int64_t top)
{
    const bool hold = holdsProducts(vectorScaleOf(scale));
    if (run.amounts)
        (hold ? doubleAvx2With<true, true> : doubleAvx2With<false, true>)(run, scale, top);
    else
        (hold ? doubleAvx2With<true, false> : doubleAvx2With<false, false>)(run, scale, top);
}

void integerAvx2(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    if (run.amounts)
        integerAvx2Keeping<true>(run, s, scale, top);
    else
        integerAvx2Keeping<false>(run, s, scale, top);
}

// Sixteen pixels a step; fewer than 16 left over go through subtractAmountsFrom.
__attribute__((target("avx2"))) void subtractAmountsAvx2(uint16_t* pixels, const uint16_t* amounts,
                                                         int64_t count)
{
    int64_t i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(amounts + i));
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pixels + i), _mm256_subs_epu16(p, a));
    }
    subtractAmountsFrom(pixels, amounts, i, count);
}

#else

// Builds other than x86-64 route the AVX2 entries to the SSE2 ones, which themselves fall back to
// plain without SSE2.
void biasOnlyAvx2(const Run& run, double scale, int64_t top) { biasOnlySse2(run, scale, top); }
void doubleAvx2(const Run& run, double scale, int64_t top) { doubleSse2(run, scale, top); }
void integerAvx2(const Run& run, const IntegerScale& s, double scale, int64_t top)
{
    integerSse2(run, s, scale, top);
}
void subtractAmountsAvx2(uint16_t* pixels, const uint16_t* amounts, int64_t count)
{
    subtractAmountsSse2(pixels, amounts, count);
}

#endif

}  // namespace calib::runs
