#include "display/ColourRender.h"
#include "cpu/UpperVectorState.h"
#include "display/VectorPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace colour {

namespace {

// Truncation toward zero of a value that is kept in double; beyond 2^53 every double is whole.
inline double truncated(double v)
{
    if (v > -9.0e15 && v < 9.0e15)
        return double(int64_t(v));
    return v;
}

inline int limitedLevel(double v, double top)
{
    if (v < 0.0)
        return 0;
    if (v > top)
        v = top;
    return int(v);
}

// A colour-matrix result: below 0 gives 0, above 255 gives 255, otherwise truncated.
inline uint32_t matrixByte(double v)
{
    if (!(v >= 0.0))
        return 0;
    if (v > 255.0)
        return 255;
    return uint32_t(v);
}

}  // namespace

ColourRenderFactors colourRenderFactors(const DisplaySettings& s, int32_t nFileType)
{
    ColourRenderFactors f;
    const bool eightBit =
        nFileType == kFileTypeTiff24 || nFileType == kFileTypeJpeg || nFileType == kFileTypeBmp;
    const double brightness = double(50 - int64_t(s.brightness));
    f.brightnessOffset = (eightBit ? 2.0 : 10.0) * brightness;
    const int64_t c = 50 - int64_t(s.contrast);
    f.contrast = c < 0 ? double(c + 51) * 0.02 : double(c + 5) * 0.2;
    f.saturation = double(150 - int64_t(s.saturation)) * 0.01;
    const double theta = double(s.tint) * 3.14159265 / 180;
    f.cosTint = std::cos(theta);
    f.sinTint = std::sin(theta);
    return f;
}

namespace {

// The products of one channel's contrast-stretched level with the luminance and colour-difference
// weights, as the render forms them, for every level below the table size; levels beyond it (a
// colour buffer read from a file may hold them) are computed on the spot. Both products of a
// level lie side by side.
class ChannelTerms {
public:
    ChannelTerms(int64_t mean, double K, double w1, double w2, int64_t size)
        : mean_(mean), K_(K), w1_(w1), w2_(w2), t_(size_t(size) * 2)
    {
        for (int64_t v = 0; v < size; ++v) {
            const double level = stretched(v);
            t_[size_t(v) * 2] = w1_ * level;
            t_[size_t(v) * 2 + 1] = w2_ * level;
        }
    }
    double first(unsigned v) const { return v < size() ? t_[v * 2] : w1_ * stretched(v); }
    double second(unsigned v) const { return v < size() ? t_[v * 2 + 1] : w2_ * stretched(v); }
    unsigned size() const { return unsigned(t_.size() / 2); }
    // Both products of a level below size().
    const double* pair(unsigned v) const { return &t_[size_t(v) * 2]; }
    double w1() const { return w1_; }
    double w2() const { return w2_; }

private:
    double stretched(int64_t v) const { return double(mean_) + truncated(K_ * double(v - mean_)); }
    int64_t mean_;
    double K_, w1_, w2_;
    std::vector<double> t_;
};

#if defined(__x86_64__)
// mean + trunc(K (v - mean)) of four counts, every step exact in double (the truncation
// rounds toward zero in place, as the scalar form's cast to a whole number does).
__attribute__((target("avx2"))) inline __m256d stretchedQuad(__m128i v, __m256d mean, __m256d K)
{
    const __m256d d = _mm256_sub_pd(_mm256_cvtepi32_pd(v), mean);
    return _mm256_add_pd(
        mean, _mm256_round_pd(_mm256_mul_pd(K, d), _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC));
}

// trunc(x) + u limited to 0 .. top, as trunc(x held within [-u, top - u]) + u: below -u the
// truncation gives -u or less (0 or less in all), above top - u it gives top - u or more, so
// holding x first gives the same level; the sum then fits 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i levelQuad(__m256d x, __m256d below, __m256d above,
                                                         __m128i u)
{
    const __m256d limited = _mm256_min_pd(_mm256_max_pd(x, below), above);
    return _mm_add_epi32(_mm256_cvttpd_epi32(limited), u);
}
#endif

// How the colour differences are turned and scaled. Without a tint (cosine 1, sine 0) the turn
// gives each difference back unchanged, up to the sign of a zero, which no level shows: the
// saturation alone scales them, and at a saturation factor of 1 nothing does.
enum class Turning { Any, None, Unchanged };

inline Turning turningOf(const ColourRenderFactors& f)
{
    if (f.cosTint != 1.0 || f.sinTint != 0.0)
        return Turning::Any;
    return f.saturation == 1.0 ? Turning::Unchanged : Turning::None;
}

// Everything one pixel of the render needs, worked out once per render.
class PixelRender {
public:
    PixelRender(const ColourGeometry& g, const ColourRenderInputs& in)
        : f_(colourRenderFactors(in.settings, in.nFileType)),
          turning_(turningOf(f_)),
          quads_(quadsFit(g, in, f_)),
          // The four-pixel path works the stretched levels out on the spot and needs no tables;
          // nor does a frame of fewer pixels than levels.
          tableSize_(quads_ || g.pixelCount() < g.nHistogramSize
                         ? 0
                         : std::min<int64_t>(g.nHistogramSize, 65536)),
          // Red: 0.3 R' and 0.7 R'; green: 0.59 G'; blue: 0.11 B' and 0.89 B'.
          red_(in.means.nMeanRed, f_.contrast, 0.3, 0.7, tableSize_),
          green_(in.means.nMeanGreen, f_.contrast, 0.59, 0.59, tableSize_),
          blue_(in.means.nMeanBlue, f_.contrast, 0.11, 0.89, tableSize_),
          means_{double(in.means.nMeanRed), double(in.means.nMeanGreen),
                 double(in.means.nMeanBlue)},
          lutR_(in.luts.pRedLut), lutG_(in.luts.pGreenLut), lutB_(in.luts.pBlueLut),
          matrixOn_(in.colourMatrixOn && in.colorMatrix), M_(in.colorMatrix),
          top_(double(g.nHistogramSize - 1)), topLevel_(int64_t(g.nHistogramSize) - 1)
    {
        integerLimits_ = integerLimitsFit(in, f_);
        uLevels_ = integerLimits_ ? int64_t(f_.brightnessOffset) : 0;
        // Two pixels at a time in the vector unit: integer limits, levels that fit 32 bits.
        vector_ = integerLimits_ && !matrixOn_ && topLevel_ < (int64_t(1) << 30) &&
                  uLevels_ > -(int64_t(1) << 30) && uLevels_ < (int64_t(1) << 30) &&
                  display::vectorPathAtLeast(display::VectorPath::Sse2);
    }

    static double largestMean(const ColourRenderInputs& in)
    {
        return std::max({std::fabs(double(in.means.nMeanRed)),
                         std::fabs(double(in.means.nMeanGreen)),
                         std::fabs(double(in.means.nMeanBlue))});
    }

    // Bound of every intermediate level: below it the truncations and limits run in integers.
    static bool integerLimitsFit(const ColourRenderInputs& in, const ColourRenderFactors& f)
    {
        const double meanMax = largestMean(in);
        const double levelMax = meanMax + std::fabs(f.contrast) * (65536.0 + meanMax) + 1.0;
        const double bound =
            levelMax * (2.0 + 4.0 * std::fabs(f.saturation)) + std::fabs(f.brightnessOffset);
        return bound < 1.0e15;
    }

    // Four pixels at a time on processors with 256-bit registers, where every product of the
    // contrast truncates within 32 bits and the limited levels stay within 32-bit lanes.
    static bool quadsFit(const ColourGeometry& g, const ColourRenderInputs& in,
                         const ColourRenderFactors& f)
    {
        const double meanMax = largestMean(in);
        const double u = f.brightnessOffset;
        return display::vectorPathAtLeast(display::VectorPath::Avx2) &&
               !(in.colourMatrixOn && in.colorMatrix) && integerLimitsFit(in, f) &&
               g.nHistogramSize <= 65536 && std::fabs(f.contrast) * (65536.0 + meanMax) < 2.0e9 &&
               meanMax < 1.0e9 && u > -1.0e9 && u < 1.0e9;
    }

    uint32_t pixel(const Rgb48Pixel p) const
    {
        const double r03 = red_.first(p.red), r07 = red_.second(p.red);
        const double g059 = green_.first(p.green);
        const double b011 = blue_.first(p.blue), b089 = blue_.second(p.blue);
        const double cosT = f_.cosTint, sinT = f_.sinTint, S = f_.saturation;

        const double Y = r03 + g059 + b011;
        const double RY = r07 - g059 - b011;
        const double BY = b089 - r03 - g059;

        const double RY2 = (RY * cosT + BY * sinT) * S;
        const double BY2 = (BY * cosT - RY * sinT) * S;
        const double GY2 = -0.51 * RY2 - 0.19 * BY2;

        uint32_t r = lutR_[level(Y + RY2)], gr = lutG_[level(Y + GY2)], b = lutB_[level(Y + BY2)];
        if (matrixOn_) {
            const double dr = r, dg = gr, db = b;
            const double* M = M_;
            const uint32_t r2 = matrixByte(M[0] * dr + M[1] * dg + M[2] * db);
            const uint32_t g2 = matrixByte(M[3] * dr + M[4] * dg + M[5] * db);
            const uint32_t b2 = matrixByte(M[6] * dr + M[7] * dg + M[8] * db);
            r = r2;
            gr = g2;
            b = b2;
        }
        return r * 65536 + gr * 256 + b;
    }

    // n display pixels from the camera pixels src[0 .. n - 1], into dst[i * step].
    void run(const Rgb48Pixel* src, uint32_t* dst, int64_t n, int64_t step) const
    {
        int64_t i = 0;
#if defined(__x86_64__)
        if (quads_) {
            i = runQuads(src, dst, n, step);
            if (i < n)
                runFewAsFour(src + i, dst + i * step, n - i, step);
            return;
        }
#endif
#if defined(__SSE2__)
        if (vector_)
            i += runPairs(src + i, dst + i * step, n - i, step);
#endif
        for (; i < n; ++i)
            dst[i * step] = pixel(src[i]);
    }

    // As run with step 1 or -1, the display pixels written past the caches (no line of the
    // bitmap is read first) where the four-pixel path runs.
    void runStreamed(const Rgb48Pixel* src, uint32_t* dst, int64_t n, int64_t step) const
    {
        int64_t i = 0;
#if defined(__x86_64__)
        if (quads_) {
            // Up to the first four pixels that fill 16 aligned bytes (none on a bitmap whose
            // pixels lie off their 4-byte boundaries).
            auto blockStart = [&](int64_t at) { return step > 0 ? dst + at : dst - at - 3; };
            int64_t head = 0;
            while (head < std::min<int64_t>(n, 4) &&
                   (reinterpret_cast<uintptr_t>(blockStart(head)) & 15) != 0)
                ++head;
            if (head == 4) {
                run(src, dst, n, step);
                return;
            }
            if (head > 0)
                runFewAsFour(src, dst, head, step);
            i = head + runQuads<true>(src + head, dst + head * step, n - head, step);
        }
#endif
        run(src + i, dst + i * step, n - i, step);
    }

private:
    int level(double x) const
    {
        if (integerLimits_)
            return int(std::clamp<int64_t>(int64_t(x) + uLevels_, 0, topLevel_));
        return limitedLevel(truncated(x) + f_.brightnessOffset, top_);
    }

#if defined(__x86_64__)
    // One to three pixels through the four-pixel path, the group filled up with the last of them
    // (no tables are built for it, so the plain form would work each level out pixel by pixel).
    void runFewAsFour(const Rgb48Pixel* src, uint32_t* dst, int64_t n, int64_t step) const
    {
        Rgb48Pixel group[4];
        for (int64_t k = 0; k < 4; ++k)
            group[k] = src[std::min(k, n - 1)];
        uint32_t shown[4];
        runQuads(group, shown, 4, 1);
        for (int64_t k = 0; k < n; ++k)
            dst[k * step] = shown[k];
    }

    // As runPairs, four pixels at a time: each channel's stretched level is worked out from the
    // count as the tables of pairs hold it and multiplied by the weight there; the three levels of
    // each pixel are then looked up in the byte tables one by one (no gathers: they are slow on
    // some processors).
    // Streamed: step is 1 or -1, each four pixels fill 16 aligned bytes and are written past
    // the caches.
    template <bool Streamed = false>
    int64_t runQuads(const Rgb48Pixel* src, uint32_t* dst, int64_t n, int64_t step) const
    {
        // At a contrast factor of 1 the stretch gives every count back as it is (mean + (v -
        // mean), exact in double).
        if (f_.contrast == 1.0)
            return runQuadsStretching<Streamed, false>(src, dst, n, step);
        return runQuadsStretching<Streamed, true>(src, dst, n, step);
    }

    template <bool Streamed, bool Stretch>
    int64_t runQuadsStretching(const Rgb48Pixel* src, uint32_t* dst, int64_t n, int64_t step) const
    {
        switch (turning_) {
        case Turning::None: return runQuadsTurning<Streamed, Stretch, Turning::None>(src, dst, n, step);
        case Turning::Unchanged:
            return runQuadsTurning<Streamed, Stretch, Turning::Unchanged>(src, dst, n, step);
        default: return runQuadsTurning<Streamed, Stretch, Turning::Any>(src, dst, n, step);
        }
    }

    template <bool Streamed, bool Stretch, Turning Turn>
    __attribute__((target("avx2"))) int64_t runQuadsTurning(const Rgb48Pixel* src, uint32_t* dst,
                                                          int64_t n, int64_t step) const
    {
        // The channels of four pixels (24 bytes: 16 in a, 8 in b) into 32-bit lanes by byte
        // shuffles.
        const __m128i redA = _mm_setr_epi8(0, 1, -1, -1, 6, 7, -1, -1, 12, 13, -1, -1, -1, -1, -1, -1);
        const __m128i redB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, 3, -1, -1);
        const __m128i greenA = _mm_setr_epi8(2, 3, -1, -1, 8, 9, -1, -1, 14, 15, -1, -1, -1, -1, -1, -1);
        const __m128i greenB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 4, 5, -1, -1);
        const __m128i blueA = _mm_setr_epi8(4, 5, -1, -1, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i blueB = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, -1, -1, 6, 7, -1, -1);
        const __m256d cosT = _mm256_set1_pd(f_.cosTint), sinT = _mm256_set1_pd(f_.sinTint);
        const __m256d S = _mm256_set1_pd(f_.saturation), K = _mm256_set1_pd(f_.contrast);
        const __m256d wRed = _mm256_set1_pd(-0.51), wBlue = _mm256_set1_pd(0.19);
        const __m256d w03 = _mm256_set1_pd(red_.w1()), w07 = _mm256_set1_pd(red_.w2());
        const __m256d w059 = _mm256_set1_pd(green_.w1());
        const __m256d w011 = _mm256_set1_pd(blue_.w1()), w089 = _mm256_set1_pd(blue_.w2());
        const __m256d meanR = _mm256_set1_pd(means_[0]), meanG = _mm256_set1_pd(means_[1]);
        const __m256d meanB = _mm256_set1_pd(means_[2]);
        const double u = double(uLevels_), top = double(topLevel_);
        const __m256d below = _mm256_set1_pd(-u), above = _mm256_set1_pd(top - u);
        const __m128i uv = _mm_set1_epi32(int(uLevels_));
        const uint8_t* lr = lutR_;
        const uint8_t* lg = lutG_;
        const uint8_t* lb = lutB_;
        int64_t i = 0;
        for (; i + 4 <= n; i += 4) {
            const char* bytes = reinterpret_cast<const char*>(src + i);
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + 16));
            const __m128i vr = _mm_or_si128(_mm_shuffle_epi8(a, redA), _mm_shuffle_epi8(b, redB));
            const __m128i vg =
                _mm_or_si128(_mm_shuffle_epi8(a, greenA), _mm_shuffle_epi8(b, greenB));
            const __m128i vb = _mm_or_si128(_mm_shuffle_epi8(a, blueA), _mm_shuffle_epi8(b, blueB));
            __m256d R1, G1, B1;
            if constexpr (Stretch) {
                R1 = stretchedQuad(vr, meanR, K);
                G1 = stretchedQuad(vg, meanG, K);
                B1 = stretchedQuad(vb, meanB, K);
            } else {
                R1 = _mm256_cvtepi32_pd(vr);
                G1 = _mm256_cvtepi32_pd(vg);
                B1 = _mm256_cvtepi32_pd(vb);
            }
            const __m256d r03 = _mm256_mul_pd(w03, R1), r07 = _mm256_mul_pd(w07, R1);
            const __m256d g059 = _mm256_mul_pd(w059, G1);
            const __m256d b011 = _mm256_mul_pd(w011, B1), b089 = _mm256_mul_pd(w089, B1);

            const __m256d Y = _mm256_add_pd(_mm256_add_pd(r03, g059), b011);
            const __m256d RY = _mm256_sub_pd(_mm256_sub_pd(r07, g059), b011);
            const __m256d BY = _mm256_sub_pd(_mm256_sub_pd(b089, r03), g059);

            __m256d RY2 = RY, BY2 = BY;
            if constexpr (Turn == Turning::Any) {
                RY2 = _mm256_mul_pd(
                    _mm256_add_pd(_mm256_mul_pd(RY, cosT), _mm256_mul_pd(BY, sinT)), S);
                BY2 = _mm256_mul_pd(
                    _mm256_sub_pd(_mm256_mul_pd(BY, cosT), _mm256_mul_pd(RY, sinT)), S);
            } else if constexpr (Turn == Turning::None) {
                RY2 = _mm256_mul_pd(RY, S);
                BY2 = _mm256_mul_pd(BY, S);
            }
            const __m256d GY2 = _mm256_sub_pd(_mm256_mul_pd(wRed, RY2), _mm256_mul_pd(wBlue, BY2));

            // The levels (0 .. top) read back from memory as whole numbers, not taken from the
            // register lane by lane (slower on some processors).
            alignas(16) uint32_t k[3][4];
            _mm_store_si128(reinterpret_cast<__m128i*>(k[0]),
                            levelQuad(_mm256_add_pd(Y, RY2), below, above, uv));
            _mm_store_si128(reinterpret_cast<__m128i*>(k[1]),
                            levelQuad(_mm256_add_pd(Y, GY2), below, above, uv));
            _mm_store_si128(reinterpret_cast<__m128i*>(k[2]),
                            levelQuad(_mm256_add_pd(Y, BY2), below, above, uv));
            asm volatile("" : : "r"(k) : "memory");
            auto shown = [&](int j) {
                return uint32_t(lr[k[0][j]]) << 16 | uint32_t(lg[k[1][j]]) << 8 | lb[k[2][j]];
            };
            if constexpr (Streamed) {
                if (step > 0)
                    _mm_stream_si128(reinterpret_cast<__m128i*>(dst + i),
                                     _mm_setr_epi32(int(shown(0)), int(shown(1)), int(shown(2)),
                                                    int(shown(3))));
                else
                    _mm_stream_si128(reinterpret_cast<__m128i*>(dst - i - 3),
                                     _mm_setr_epi32(int(shown(3)), int(shown(2)), int(shown(1)),
                                                    int(shown(0))));
            } else
                for (int j = 0; j < 4; ++j)
                    dst[(i + j) * step] = shown(j);
        }
        return i;
    }
#endif

#if defined(__SSE2__)
    // The pixel arithmetic above, operation for operation, on two pixels in one register; the
    // level limits are taken in double, where every value involved is a whole number.
    int64_t runPairs(const Rgb48Pixel* src, uint32_t* dst, int64_t n, int64_t step) const
    {
        const __m128d cosT = _mm_set1_pd(f_.cosTint), sinT = _mm_set1_pd(f_.sinTint);
        const __m128d S = _mm_set1_pd(f_.saturation);
        const __m128d wRed = _mm_set1_pd(-0.51), wBlue = _mm_set1_pd(0.19);
        const double u = double(uLevels_), top = double(topLevel_);
        // Beyond these the level is limited whatever the truncation gives.
        const __m128d below = _mm_set1_pd(-u - 2.0), above = _mm_set1_pd(top - u + 2.0);
        const __m128d uv = _mm_set1_pd(u), zero = _mm_setzero_pd(), topv = _mm_set1_pd(top);
        const unsigned size = red_.size();
        auto levels = [&](__m128d x) {
            x = _mm_min_pd(_mm_max_pd(x, below), above);
            __m128d v = _mm_add_pd(_mm_cvtepi32_pd(_mm_cvttpd_epi32(x)), uv);
            v = _mm_min_pd(_mm_max_pd(v, zero), topv);
            return _mm_cvttpd_epi32(v);
        };
        int64_t i = 0;
        for (; i + 2 <= n; i += 2) {
            const Rgb48Pixel p0 = src[i], p1 = src[i + 1];
            if ((p0.red | p1.red | p0.green | p1.green | p0.blue | p1.blue) >= size) {
                dst[i * step] = pixel(p0);
                dst[(i + 1) * step] = pixel(p1);
                continue;
            }
            const __m128d r0 = _mm_loadu_pd(red_.pair(p0.red)), r1 = _mm_loadu_pd(red_.pair(p1.red));
            const __m128d b0 = _mm_loadu_pd(blue_.pair(p0.blue)),
                          b1 = _mm_loadu_pd(blue_.pair(p1.blue));
            const __m128d r03 = _mm_unpacklo_pd(r0, r1), r07 = _mm_unpackhi_pd(r0, r1);
            const __m128d b011 = _mm_unpacklo_pd(b0, b1), b089 = _mm_unpackhi_pd(b0, b1);
            const __m128d g059 = _mm_setr_pd(*green_.pair(p0.green), *green_.pair(p1.green));

            const __m128d Y = _mm_add_pd(_mm_add_pd(r03, g059), b011);
            const __m128d RY = _mm_sub_pd(_mm_sub_pd(r07, g059), b011);
            const __m128d BY = _mm_sub_pd(_mm_sub_pd(b089, r03), g059);

            const __m128d RY2 = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(RY, cosT), _mm_mul_pd(BY, sinT)), S);
            const __m128d BY2 = _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(BY, cosT), _mm_mul_pd(RY, sinT)), S);
            const __m128d GY2 = _mm_sub_pd(_mm_mul_pd(wRed, RY2), _mm_mul_pd(wBlue, BY2));

            const __m128i lr = levels(_mm_add_pd(Y, RY2));
            const __m128i lg = levels(_mm_add_pd(Y, GY2));
            const __m128i lb = levels(_mm_add_pd(Y, BY2));
            alignas(16) int32_t k[3][4];
            _mm_store_si128(reinterpret_cast<__m128i*>(k[0]), lr);
            _mm_store_si128(reinterpret_cast<__m128i*>(k[1]), lg);
            _mm_store_si128(reinterpret_cast<__m128i*>(k[2]), lb);
            dst[i * step] =
                uint32_t(lutR_[k[0][0]]) * 65536 + uint32_t(lutG_[k[1][0]]) * 256 + lutB_[k[2][0]];
            dst[(i + 1) * step] =
                uint32_t(lutR_[k[0][1]]) * 65536 + uint32_t(lutG_[k[1][1]]) * 256 + lutB_[k[2][1]];
        }
        return i;
    }
#endif

    ColourRenderFactors f_;
    Turning turning_;
    bool quads_ = false;
    int64_t tableSize_;
    ChannelTerms red_, green_, blue_;
    double means_[3];
    const uint8_t* lutR_;
    const uint8_t* lutG_;
    const uint8_t* lutB_;
    bool matrixOn_;
    const double* M_;
    double top_;
    int64_t topLevel_;
    bool integerLimits_ = false;
    int64_t uLevels_ = 0;
    bool vector_ = false;
};

// Asks early for every line of the run of n camera pixels from `from`.
inline void askEarly(const Rgb48Pixel* from, int64_t n)
{
#if defined(__SSE2__)
    const uintptr_t first = reinterpret_cast<uintptr_t>(from) & ~uintptr_t(63);
    const uintptr_t last = reinterpret_cast<uintptr_t>(from + n) - 1;
    for (uintptr_t line = first; line <= last; line += 64)
        _mm_prefetch(reinterpret_cast<const char*>(line), _MM_HINT_T0);
#else
    (void)from, (void)n;
#endif
}

// Odd codes: display pixel (R, C) shows camera pixel origin + R * along + C * step (along is +1
// or -1). Walked in tiles of 128 display rows by 128 display columns: each display column of a
// tile is a run of 128 pixels along its camera row (768 bytes), rendered into a buffer of display
// pixels (72 KB, in the second-level cache; its rows 9 lines apart, so that a column's pixels do
// not crowd a few sets of the first-level cache) whose rows are then written out. The tiles go
// across a band of 128 display rows, so that the band's bitmap rows are written on from tile to
// tile, and then on to the next band, from the band with the highest camera addresses down and
// the camera rows of a tile in the order of their addresses; every line of a run is asked for
// four columns before the run is rendered (from the last columns of a tile, the first runs of the
// next). Bitmaps of 1 MB and more are written past the caches in whole 64-byte lines at any row
// width and bitmap alignment (streamRow): no line of the bitmap is read first, and none is left
// part written (a part-written streamed line costs a merge in memory on some processors).
class TurnedTiles {
public:
    static constexpr int64_t kTileRows = 128, kTileColumns = 128;
    // Display pixels in a 64-byte line, and the columns of the tile before kept for it.
    static constexpr int64_t kLinePixels = 16, kKept = 16;

    TurnedTiles(const PixelRender& render, const Rgb48Pixel* rgb, uint32_t* bits, int64_t W,
                int64_t H, int64_t origin, int64_t along, int64_t step, bool streamed)
        : render_(render), rgb_(rgb), bits_(bits), W_(W), H_(H), origin_(origin), along_(along),
          step_(step), streaming_(streamed && reinterpret_cast<uintptr_t>(bits) % 4 == 0),
          // Lines straddle the tiles only where rows start off the lines.
          keeping_(streaming_ &&
                   (W % kLinePixels != 0 || reinterpret_cast<uintptr_t>(bits) % 64 != 0))
    {
    }

    void run() const
    {
        const int64_t bands = (H_ + kTileRows - 1) / kTileRows;
        const int64_t across = (W_ + kTileColumns - 1) / kTileColumns;
        const int64_t tiles = bands * across;
        auto tileAt = [&](int64_t t) {
            Tile x;
            x.R0 = bandAt(t / across, bands) * kTileRows;
            x.C0 = t % across * kTileColumns;
            x.nR = std::min(kTileRows, H_ - x.R0);
            x.nC = std::min(kTileColumns, W_ - x.C0);
            return x;
        };
        Tile now = tileAt(0);
        for (int64_t k = 0; k < std::min(kAhead, now.nC); ++k)
            askEarly(columnRun(now, k), now.nR);
        for (int64_t t = 0; t < tiles; ++t) {
            const Tile next = t + 1 < tiles ? tileAt(t + 1) : Tile{};
            tile(now, next);
            now = next;
        }
#if defined(__SSE2__)
        if (streaming_)
            _mm_sfence();
#endif
    }

private:
    struct Tile {
        int64_t R0 = 0, C0 = 0, nR = 0, nC = 0;
    };
    // Each run is asked for this many columns before it is rendered, into the first-level cache
    // (a few microseconds ahead; asking for a whole tile's runs at once at the start of the tile
    // before left the render waiting on its loads, a third of its time).
    static constexpr int64_t kAhead = 4;

    // The run of the k-th column rendered of tile x.
    const Rgb48Pixel* columnRun(const Tile& x, int64_t k) const
    {
        return runStart(x.R0, x.nR, x.C0 + (step_ > 0 ? k : x.nC - 1 - k));
    }

    // The b-th band walked, from the highest addresses of its camera rows down.
    int64_t bandAt(int64_t b, int64_t bands) const { return along_ > 0 ? bands - 1 - b : b; }
    // The lowest address of the run of display column C of the tile at R0 with nR rows.
    const Rgb48Pixel* runStart(int64_t R0, int64_t nR, int64_t C) const
    {
        return rgb_ + origin_ + (along_ > 0 ? R0 : R0 + nR - 1) * along_ + C * step_;
    }

    void tile(const Tile& x, const Tile& next) const
    {
        const int64_t R0 = x.R0, C0 = x.C0, nR = x.nR, nC = x.nC;
        constexpr int64_t stride = kKept + kTileColumns;
        // The last columns of the tile before, for the lines that straddle the two.
        if (keeping_ && C0 > 0)
            for (int64_t i = 0; i < nR; ++i)
                std::memcpy(shown_[i], shown_[i] + kTileColumns, kKept * sizeof(uint32_t));
        // A tile narrower than the distance asks for the first runs of the next at once.
        for (int64_t k = 0; k < std::min(kAhead - nC, next.nC); ++k)
            askEarly(columnRun(next, k), next.nR);
        for (int64_t k = 0; k < nC; ++k) {
            const int64_t j = step_ > 0 ? k : nC - 1 - k;
            if (k + kAhead < nC)
                askEarly(columnRun(x, k + kAhead), nR);
            else if (k + kAhead - nC < next.nC)
                askEarly(columnRun(next, k + kAhead - nC), next.nR);
            // Forward from display row R0, or backward from display row R0 + nR - 1.
            render_.run(runStart(R0, nR, C0 + j),
                        along_ > 0 ? &shown_[0][kKept + j] : &shown_[nR - 1][kKept + j], nR,
                        along_ > 0 ? stride : -stride);
        }
        for (int64_t i = 0; i < nR; ++i) {
#if defined(__SSE2__)
            if (streaming_) {
                streamRow(R0 + i, shown_[i] + kKept, C0, nC);
                continue;
            }
#endif
            std::memcpy(bits_ + W_ * (R0 + i) + C0, shown_[i] + kKept,
                        size_t(nC) * sizeof(uint32_t));
        }
    }

#if defined(__SSE2__)
    // Display row R of a tile, past the caches in whole lines. from[c - C0] is the pixel of
    // display column c for c from C0 - kKept on. A tile writes from the line boundary at or
    // before its first column (the row's first pixel in the first tile) to the one at or before
    // its end (the row's last pixel in the last tile): every line of the row is written by one
    // tile, whole; the pixels before the row's first line boundary and after its last, in lines
    // shared with the rows above and below, are stored plainly.
    void streamRow(int64_t R, const uint32_t* from, int64_t C0, int64_t nC) const
    {
        uint32_t* row = bits_ + W_ * R;
        const int64_t shift = int64_t(reinterpret_cast<uintptr_t>(row) % 64 / 4);
        auto lines = [&](int64_t c, int64_t end) {
            for (; c < end; c += 4)
                _mm_stream_si128(reinterpret_cast<__m128i*>(row + c),
                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + c - C0)));
        };
        if (C0 > 0 && C0 + nC < W_) {
            // A tile inside the row: its lines from C0 - shift, the same work at every shift.
            lines(C0 - shift, C0 - shift + kTileColumns);
            return;
        }
        int64_t c = C0 == 0 ? 0 : C0 - shift;
        const int64_t end = C0 + nC == W_ ? W_ : C0 + nC - shift;
        const int64_t line = std::min(end, c + (kLinePixels - (shift + c) % kLinePixels) % kLinePixels);
        for (; c < line; ++c)
            row[c] = from[c - C0];
        const int64_t whole = line + (end - line) / kLinePixels * kLinePixels;
        lines(line, whole);
        for (c = whole; c < end; ++c)
            row[c] = from[c - C0];
    }
#endif

    const PixelRender& render_;
    const Rgb48Pixel* rgb_;
    uint32_t* bits_;
    int64_t W_, H_, origin_, along_, step_;
    bool streaming_, keeping_;
    // [R - R0][kKept + C - C0]
    alignas(64) static thread_local uint32_t shown_[kTileRows][kKept + kTileColumns];
};

alignas(64) thread_local uint32_t TurnedTiles::shown_[kTileRows][kKept + kTileColumns];

}  // namespace

void renderColour(const ColourGeometry& g, const ColourRenderInputs& in, const Rgb48Pixel* pRgb,
                  uint32_t* pDisplayBits)
{
    if (g.empty() || !pDisplayBits)
        return;
    cpu::clearUpperVectorState();
    const PixelRender render(g, in);
    const int64_t W = g.nWidth, H = g.nHeight, N = W * H;
    // Bitmaps beyond the second-level cache are written past the caches.
    const bool streamed =
        display::vectorPathAtLeast(display::VectorPath::Sse2) && N * 4 >= (int64_t(1) << 20);
    // Display row R shows the camera pixels from(R) .. from(R) + W - 1, backward with reverse.
    auto rows = [&](auto from, bool reverse) {
        for (int64_t R = 0; R < H; ++R) {
            uint32_t* to = pDisplayBits + W * R + (reverse ? W - 1 : 0);
            if (streamed)
                render.runStreamed(pRgb + from(R), to, W, reverse ? -1 : 1);
            else
                render.run(pRgb + from(R), to, W, reverse ? -1 : 1);
        }
#if defined(__SSE2__)
        if (streamed)
            _mm_sfence();
#endif
    };
    // Codes 0 and 6 show the whole buffer as one run, forward or backward.
    auto whole = [&](bool reverse) {
        uint32_t* to = pDisplayBits + (reverse ? N - 1 : 0);
        if (streamed) {
            render.runStreamed(pRgb, to, N, reverse ? -1 : 1);
#if defined(__SSE2__)
            _mm_sfence();
#endif
        } else
            render.run(pRgb, to, N, reverse ? -1 : 1);
    };
    // Display pixel (R, C) of an odd code shows camera pixel origin + R * along + C * step.
    auto tiles = [&](int64_t origin, int64_t along, int64_t step) {
        TurnedTiles(render, pRgb, pDisplayBits, W, H, origin, along, step, streamed).run();
    };
    switch (g.nOrientation & 7) {
    default:
    case 0: whole(false); break;
    case 2: rows([&](int64_t R) { return W * (H - 1 - R); }, false); break;
    case 4: rows([&](int64_t R) { return W * R; }, true); break;
    case 6: whole(true); break;
    case 1: tiles(0, 1, H); break;
    case 3: tiles(H * (W - 1), 1, -H); break;
    case 5: tiles(H - 1, -1, H); break;
    case 7: tiles(H * (W - 1) + H - 1, -1, -H); break;
    }
}

}  // namespace colour
