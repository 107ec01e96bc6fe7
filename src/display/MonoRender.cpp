#include "display/MonoRender.h"

#include "cpu/UpperVectorState.h"
#include "display/VectorPath.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#include <xmmintrin.h>
#endif

namespace mono {

double contrastFactor(int32_t contrast)
{
    const int64_t f = 50 - static_cast<int64_t>(contrast);
    return f < 0 ? static_cast<double>(f + 51) * 0.02 : static_cast<double>(f + 5) * 0.2;
}

int64_t brightnessOffset(int32_t brightness, int32_t bitDepth)
{
    return (50 - static_cast<int64_t>(brightness)) * bitDepth;
}

namespace {

// Beyond this the result is limited anyway, whatever mean and offset add.
constexpr double kProductLimit = 4503599627370496.0;  // 2^52

inline int32_t levelOf(uint32_t v, int64_t mean, double k, int64_t offset, int64_t top)
{
    const double x = std::clamp(k * static_cast<double>(static_cast<int64_t>(v) - mean),
                                -kProductLimit, kProductLimit);
    const int64_t i = mean + static_cast<int64_t>(x) + offset;  // the cast cuts toward zero
    return static_cast<int32_t>(std::clamp<int64_t>(i, 0, top));
}

#if defined(__SSE2__)
// out[j][i] := row i [column + j] for 8 rows of 16-bit counts.
inline void transpose8x8(const uint16_t* r0, const uint16_t* r1, const uint16_t* r2,
                         const uint16_t* r3, const uint16_t* r4, const uint16_t* r5,
                         const uint16_t* r6, const uint16_t* r7, int64_t column,
                         uint16_t (&out)[8][8])
{
    auto load = [column](const uint16_t* row) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + column));
    };
    const __m128i v0 = load(r0), v1 = load(r1), v2 = load(r2), v3 = load(r3);
    const __m128i v4 = load(r4), v5 = load(r5), v6 = load(r6), v7 = load(r7);
    const __m128i a0 = _mm_unpacklo_epi16(v0, v1), a1 = _mm_unpackhi_epi16(v0, v1);
    const __m128i a2 = _mm_unpacklo_epi16(v2, v3), a3 = _mm_unpackhi_epi16(v2, v3);
    const __m128i a4 = _mm_unpacklo_epi16(v4, v5), a5 = _mm_unpackhi_epi16(v4, v5);
    const __m128i a6 = _mm_unpacklo_epi16(v6, v7), a7 = _mm_unpackhi_epi16(v6, v7);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    auto store = [&out](int j, __m128i v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(out[j]), v);
    };
    store(0, _mm_unpacklo_epi64(b0, b4));
    store(1, _mm_unpackhi_epi64(b0, b4));
    store(2, _mm_unpacklo_epi64(b1, b5));
    store(3, _mm_unpackhi_epi64(b1, b5));
    store(4, _mm_unpacklo_epi64(b2, b6));
    store(5, _mm_unpackhi_epi64(b2, b6));
    store(6, _mm_unpacklo_epi64(b3, b7));
    store(7, _mm_unpackhi_epi64(b3, b7));
}
#endif

#if defined(__SSE2__)
// Two 8 x 8 turns at once, one in each half of the 256-bit registers: counts column ..
// column + 15 of 8 camera rows. Half h, register k holds camera column column + 8 h + k of the
// 8 rows; it goes to out + at(h, k) * stride.
template <class RowOf>
__attribute__((target("avx2"), always_inline)) inline void transpose8x16(const uint16_t* const (&rows)[8],
                                                          int64_t column, uint16_t* out,
                                                          int64_t stride, RowOf at)
{
    __m256i v[8];
    for (int k = 0; k < 8; ++k)
        v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + column));
    const __m256i a0 = _mm256_unpacklo_epi16(v[0], v[1]), a1 = _mm256_unpackhi_epi16(v[0], v[1]);
    const __m256i a2 = _mm256_unpacklo_epi16(v[2], v[3]), a3 = _mm256_unpackhi_epi16(v[2], v[3]);
    const __m256i a4 = _mm256_unpacklo_epi16(v[4], v[5]), a5 = _mm256_unpackhi_epi16(v[4], v[5]);
    const __m256i a6 = _mm256_unpacklo_epi16(v[6], v[7]), a7 = _mm256_unpackhi_epi16(v[6], v[7]);
    const __m256i b0 = _mm256_unpacklo_epi32(a0, a2), b1 = _mm256_unpackhi_epi32(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi32(a1, a3), b3 = _mm256_unpackhi_epi32(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi32(a4, a6), b5 = _mm256_unpackhi_epi32(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi32(a5, a7), b7 = _mm256_unpackhi_epi32(a5, a7);
    const __m256i o[8] = {_mm256_unpacklo_epi64(b0, b4), _mm256_unpackhi_epi64(b0, b4),
                          _mm256_unpacklo_epi64(b1, b5), _mm256_unpackhi_epi64(b1, b5),
                          _mm256_unpacklo_epi64(b2, b6), _mm256_unpackhi_epi64(b2, b6),
                          _mm256_unpacklo_epi64(b3, b7), _mm256_unpackhi_epi64(b3, b7)};
    for (int k = 0; k < 8; ++k) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at(0, k) * stride),
                         _mm256_castsi256_si128(o[k]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at(1, k) * stride),
                         _mm256_extracti128_si256(o[k], 1));
    }
}
#endif

// Bitmaps of 1 MB and more are written past the caches where the processor can.
inline bool streamsBitmap(const uint32_t* bits, int64_t W, int64_t H)
{
    return display::vectorPathAtLeast(display::VectorPath::Sse2) &&
           W * H * 4 >= (int64_t(1) << 20) && reinterpret_cast<uintptr_t>(bits) % 4 == 0;
}

// Even codes: display row R shows camera row R (or H - 1 - R), read forward or backward. Where
// the rows are read against the order they are written in, the next row is asked for early, a
// line each 32 pixels. A row read backward is turned a line at a time into a small buffer first
// (with vector shuffles where the processor has them), so that every lookup runs forward.
// Each render is a function of its own, so that the loops of one do not move with the others.
template <bool FlipRows, bool FlipCols>
[[gnu::noinline, gnu::aligned(64)]] void renderRows(const uint16_t* frame, uint32_t* bits,
                                                    int64_t W, int64_t H, const uint32_t* table)
{
    constexpr bool ahead = FlipRows != FlipCols;
    constexpr int64_t kLine = 32;
    [[maybe_unused]] const bool shuffles = display::vectorPathAtLeast(display::VectorPath::Sse2);
    for (int64_t R = 0; R < H; ++R) {
        const uint16_t* src = frame + W * (FlipRows ? H - 1 - R : R);
        const uint16_t* next = R + 1 < H ? frame + W * (FlipRows ? H - 2 - R : R + 1) : nullptr;
        uint32_t* dst = bits + W * R;
        for (int64_t C0 = 0; C0 < W; C0 += kLine) {
            const int64_t end = std::min(W, C0 + kLine);
#if defined(__SSE2__)
            if (ahead && next)
                _mm_prefetch(reinterpret_cast<const char*>(next + C0), _MM_HINT_T0);
            // A row read backward: its lines some way ahead.
            if (FlipCols && C0 + 8 * kLine < W)
                _mm_prefetch(reinterpret_cast<const char*>(src + W - 1 - C0 - 8 * kLine), _MM_HINT_T0);
#endif
            if constexpr (FlipCols) {
                const uint16_t* back = src + W - 1;
#if defined(__SSE2__)
                if (shuffles && end - C0 == kLine) {
                    // counts[k] := back[-(C0 + k)], eight at a time, reversed in the register.
                    alignas(16) uint16_t counts[kLine];
                    for (int64_t q = 0; q < kLine; q += 8) {
                        __m128i v = _mm_loadu_si128(
                            reinterpret_cast<const __m128i*>(src + W - 8 - C0 - q));
                        v = _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 1, 2, 3));
                        v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
                        v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(2, 3, 0, 1));
                        _mm_store_si128(reinterpret_cast<__m128i*>(counts + q), v);
                    }
#pragma GCC unroll 32
                    for (int64_t k = 0; k < kLine; ++k)
                        dst[C0 + k] = table[counts[k]];
                    continue;
                }
#endif
                for (int64_t C = C0; C < end; ++C)
                    dst[C] = table[back[-C]];
            } else if (end - C0 == kLine) {
                // A whole line, unrolled: the speed of so short a loop would hang on where it
                // falls in the code.
#pragma GCC unroll 32
                for (int64_t k = C0; k < C0 + kLine; ++k)
                    dst[k] = table[src[k]];
            } else {
                for (int64_t C = C0; C < end; ++C)
                    dst[C] = table[src[C]];
            }
        }
    }
}

#if defined(__SSE2__)
// The display values of four counts, each loaded straight into a vector register.
[[gnu::always_inline]] inline __m128i fourDisplayValues(const uint32_t* table, uint32_t c0,
                                                        uint32_t c1, uint32_t c2, uint32_t c3)
{
    const __m128i a = _mm_cvtsi32_si128(int(table[c0]));
    const __m128i b = _mm_cvtsi32_si128(int(table[c1]));
    const __m128i c = _mm_cvtsi32_si128(int(table[c2]));
    const __m128i d = _mm_cvtsi32_si128(int(table[c3]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// Even codes on bitmaps of 1 MB and more: each row written past the caches in whole 64-byte
// lines, four display values to a store; the pixels before the row's first line boundary and
// after its last (lines shared with the rows above and below) are stored plainly. Rows read
// against the order they are written are asked for early, as in renderRows.
template <bool FlipRows, bool FlipCols>
[[gnu::noinline, gnu::aligned(64)]] void streamRows(const uint16_t* frame, uint32_t* bits,
                                                    int64_t W, int64_t H, const uint32_t* table)
{
    constexpr bool ahead = FlipRows != FlipCols;
    constexpr int64_t kLine = 16;
    for (int64_t R = 0; R < H; ++R) {
        const uint16_t* src = frame + W * (FlipRows ? H - 1 - R : R);
        const uint16_t* next = R + 1 < H ? frame + W * (FlipRows ? H - 2 - R : R + 1) : nullptr;
        uint32_t* dst = bits + W * R;
        // Display column c shows count at(c).
        auto at = [src, W](int64_t c) -> uint32_t { return FlipCols ? src[W - 1 - c] : src[c]; };
        const int64_t shift = int64_t(reinterpret_cast<uintptr_t>(dst) % 64 / 4);
        const int64_t first = std::min(W, (kLine - shift) % kLine);
        int64_t c = 0;
        for (; c < first; ++c)
            dst[c] = table[at(c)];
        for (; c + kLine <= W; c += kLine) {
            // A line of counts each second line of display values.
            if (ahead && next && ((c - first) & 31) == 0)
                _mm_prefetch(reinterpret_cast<const char*>(next + c), _MM_HINT_T0);
            if (FlipCols && c + 16 * kLine < W)
                _mm_prefetch(reinterpret_cast<const char*>(src + W - 1 - c - 16 * kLine), _MM_HINT_T0);
#pragma GCC unroll 4
            for (int64_t q = c; q < c + kLine; q += 4)
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst + q),
                                 fourDisplayValues(table, at(q), at(q + 1), at(q + 2), at(q + 3)));
        }
        for (; c < W; ++c)
            dst[c] = table[at(c)];
    }
    _mm_sfence();
}
#endif

// Odd codes: display (R, C) shows camera row C (or W - 1 - C), column R (or H - 1 - R); the
// camera frame has W rows of H. Walked in tiles of 128 display rows by 128 display columns: each
// tile is first turned into a buffer, taking four cache lines (128 counts) of each of its 128
// camera rows (8 x 8 counts at a time with vector shuffles where the processor has them, two
// such blocks at once on the AVX2 path), then each display row of the tile is looked up from
// that buffer and written, eight whole lines of it (rows visited for two lines at a time were
// written 1.5 to 2.5 times slower). Bitmaps of 1 MB and more are written past the caches where
// the processor can, in whole 64-byte lines (streamRow): no line of the bitmap is read first, and
// none is left part written. Tiles go across a band of 128 display rows, so that the band's
// bitmap rows are written on from tile to tile, and then down to the next band. While a tile's
// rows are written, the camera lines of the next tile are asked for into the second-level cache,
// a share with each row (asked for all at once before the tile, they came late at 16 MP).
template <bool FlipCameraRows, bool FlipCameraCols>
class TurnedRender {
public:
    static constexpr int64_t kTileRows = 128, kTileColumns = 128;
    // Display pixels in a 64-byte line, and the columns of the tile before kept for it.
    static constexpr int64_t kLinePixels = 16, kKept = 16;

    TurnedRender(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, const uint32_t* table)
        : frame_(frame), bits_(bits), W_(W), H_(H), table_(table)
    {
    }

    void run()
    {
        const int64_t across = (W_ + kTileColumns - 1) / kTileColumns;
        const int64_t tiles = across * ((H_ + kTileRows - 1) / kTileRows);
        for (int64_t t = 0; t < tiles; ++t) {
            const int64_t R0 = t / across * kTileRows, C0 = t % across * kTileColumns;
            const int64_t nR = std::min(kTileRows, H_ - R0), nC = std::min(kTileColumns, W_ - C0);
#if defined(__SSE2__)
            next_ = Lines{};
            if (t + 1 < tiles) {
                const int64_t u = t + 1;
                next_.C0 = u % across * kTileColumns;
                const int64_t R1 = u / across * kTileRows, n1 = std::min(kTileRows, H_ - R1);
                next_.perRow = (n1 + 31) / 32;
                next_.count = next_.perRow * std::min(kTileColumns, W_ - next_.C0);
                next_.first = FlipCameraCols ? H_ - R1 - n1 : R1;
            }
#endif
            // Whole tiles with their sizes known to the compiler.
            if (nR == kTileRows && nC == kTileColumns)
                tile(R0, C0, kTileRows, kTileColumns);
            else
                tile(R0, C0, nR, nC);
        }
#if defined(__SSE2__)
        if (streaming_)
            _mm_sfence();
#endif
    }

private:
    const uint16_t* cameraRow(int64_t C) const
    {
        return frame_ + H_ * (FlipCameraRows ? W_ - 1 - C : C);
    }
    int64_t cameraColumn(int64_t R) const { return FlipCameraCols ? H_ - 1 - R : R; }

#if defined(__SSE2__)
    // Display rows R0 .. R0 + i of display columns C0 + j .. C0 + j + 7 (the 8 camera rows),
    // 16 rows at a time; returns i.
    __attribute__((target("avx2"), noinline, aligned(64))) int64_t
    turnSixteens(int64_t R0, int64_t j, int64_t nR, const uint16_t* const (&rows)[8])
    {
        int64_t i = 0;
        for (; i + 16 <= nR; i += 16) {
            // Camera columns of display rows R0 + i .. R0 + i + 15, in increasing order.
            const int64_t column = FlipCameraCols ? H_ - 16 - (R0 + i) : R0 + i;
            transpose8x16(rows, column, &turned_[0][kKept + j], kKept + kTileColumns,
                          [i](int h, int k) {
                              return FlipCameraCols ? i + 15 - 8 * h - k : i + 8 * h + k;
                          });
        }
        return i;
    }
#endif

    [[gnu::always_inline]] inline void tile(int64_t R0, int64_t C0, int64_t nR, int64_t nC)
    {
        // The last columns of the tile before, for the lines that straddle the two.
        if (keeping_ && C0 > 0)
            for (int64_t i = 0; i < nR; ++i)
                std::memcpy(turned_[i], turned_[i] + kTileColumns, kKept * sizeof turned_[i][0]);
        int64_t j = 0;
#if defined(__SSE2__)
        for (; shuffles_ && j + 8 <= nC; j += 8) {
            const int64_t C = C0 + j;
            const uint16_t* r0 = cameraRow(C), *r1 = cameraRow(C + 1), *r2 = cameraRow(C + 2);
            const uint16_t* r3 = cameraRow(C + 3), *r4 = cameraRow(C + 4), *r5 = cameraRow(C + 5);
            const uint16_t* r6 = cameraRow(C + 6), *r7 = cameraRow(C + 7);
            int64_t i = 0;
            if (wide_)
                i = turnSixteens(R0, j, nR, {r0, r1, r2, r3, r4, r5, r6, r7});
            for (; i + 8 <= nR; i += 8) {
                // Camera columns of display rows R0 + i .. R0 + i + 7, in increasing order.
                const int64_t column = FlipCameraCols ? H_ - 8 - (R0 + i) : R0 + i;
                alignas(16) uint16_t block[8][8];
                transpose8x8(r0, r1, r2, r3, r4, r5, r6, r7, column, block);
                // block[k] holds camera column column + k for display columns C .. C + 7.
                for (int k = 0; k < 8; ++k)
                    std::memcpy(&turned_[FlipCameraCols ? i + 7 - k : i + k][kKept + j], block[k],
                                sizeof block[k]);
            }
            for (; i < nR; ++i)
                for (int64_t k = j; k < j + 8; ++k)
                    turned_[i][kKept + k] = cameraRow(C0 + k)[cameraColumn(R0 + i)];
        }
#endif
        for (; j < nC; ++j) {
            const uint16_t* row = cameraRow(C0 + j);
            for (int64_t i = 0; i < nR; ++i)
                turned_[i][kKept + j] = row[cameraColumn(R0 + i)];
        }
#if defined(__SSE2__)
        // The camera lines of the next tile, a share with each display row written: line `line`
        // of its camera row `row` next.
        const int64_t share = (next_.count + nR - 1) / nR;
        int64_t left = next_.count, row = 0, line = 0;
#endif
        for (int64_t i = 0; i < nR; ++i) {
#if defined(__SSE2__)
            for (int64_t q = std::min(share, left); q > 0; --q) {
                _mm_prefetch(reinterpret_cast<const char*>(cameraRow(next_.C0 + row) + next_.first +
                                                           32 * line),
                             _MM_HINT_T1);
                if (++line == next_.perRow) {
                    line = 0;
                    ++row;
                }
            }
            left -= std::min(share, left);
            if (streaming_) {
                streamRow(R0 + i, turned_[i] + kKept, C0, nC);
                continue;
            }
#endif
            uint32_t* dst = bits_ + W_ * (R0 + i) + C0;
            const uint16_t* from = turned_[i] + kKept;
            for (int64_t k = 0; k < nC; ++k)
                dst[k] = table_[from[k]];
        }
    }

#if defined(__SSE2__)
    // The display values of four counts, each loaded straight into a vector register.
    [[gnu::always_inline]] inline __m128i fourValues(const uint16_t* counts) const
    {
        const __m128i a = _mm_cvtsi32_si128(int(table_[counts[0]]));
        const __m128i b = _mm_cvtsi32_si128(int(table_[counts[1]]));
        const __m128i c = _mm_cvtsi32_si128(int(table_[counts[2]]));
        const __m128i d = _mm_cvtsi32_si128(int(table_[counts[3]]));
        return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
    }

    // Display row R of a tile, past the caches in whole lines. from[c - C0] is the count of
    // display column c for c from C0 - kKept on. A tile writes from the line boundary at or
    // before its first column (the row's first pixel in the first tile) to the one at or
    // before its end (the row's last pixel in the last tile): every line of the row is written
    // by one tile, whole; the pixels before the row's first line boundary and after its last,
    // in lines shared with the rows above and below, are stored plainly.
    [[gnu::always_inline]] inline void streamRow(int64_t R, const uint16_t* from, int64_t C0,
                                                 int64_t nC)
    {
        uint32_t* row = bits_ + W_ * R;
        const int64_t shift = int64_t(reinterpret_cast<uintptr_t>(row) % 64 / 4);
        auto value = [&](int64_t column) { return int(table_[from[column - C0]]); };
        if (C0 > 0 && C0 + nC < W_) {
            // A tile inside the row: the two lines from C0 - shift, the same work at every shift.
            const uint16_t* counts = from - shift;
            uint32_t* out = row + C0 - shift;
#pragma GCC unroll 8
            for (int64_t q = 0; q < kTileColumns; q += 4)
                _mm_stream_si128(reinterpret_cast<__m128i*>(out + q), fourValues(counts + q));
            return;
        }
        int64_t c = C0 == 0 ? 0 : C0 - shift;
        const int64_t end = C0 + nC == W_ ? W_ : C0 + nC - shift;
        const int64_t line = std::min(end, c + (kLinePixels - (shift + c) % kLinePixels) % kLinePixels);
        for (; c < line; ++c)
            row[c] = uint32_t(value(c));
        for (; c + kLinePixels <= end; c += kLinePixels)
            for (int64_t q = c; q < c + kLinePixels; q += 4)
                _mm_stream_si128(reinterpret_cast<__m128i*>(row + q), fourValues(from + (q - C0)));
        for (; c < end; ++c)
            row[c] = uint32_t(value(c));
    }
#endif

    // The camera lines of the tile after this one: `count` lines, `perRow` to each of its camera
    // rows from camera column `first` on.
    struct Lines {
        int64_t C0 = 0, first = 0, perRow = 1, count = 0;
    };
    Lines next_;
    const uint16_t* frame_;
    uint32_t* bits_;
    int64_t W_, H_;
    const uint32_t* table_;
    const bool shuffles_ = display::vectorPathAtLeast(display::VectorPath::Sse2);
    const bool wide_ = display::vectorPathAtLeast(display::VectorPath::Avx2);
    const bool streaming_ = streamsBitmap(bits_, W_, H_);
    // Lines straddle the tiles only where rows start off the lines.
    const bool keeping_ = streaming_ && (W_ % kLinePixels != 0 ||
                                         reinterpret_cast<uintptr_t>(bits_) % 64 != 0);
    // [R - R0][kKept + C - C0]
    alignas(64) static thread_local uint16_t turned_[kTileRows][kKept + kTileColumns];
};

template <bool FlipCameraRows, bool FlipCameraCols>
alignas(64) thread_local uint16_t
    TurnedRender<FlipCameraRows, FlipCameraCols>::turned_[kTileRows][kKept + kTileColumns];

template <bool FlipCameraRows, bool FlipCameraCols>
[[gnu::noinline, gnu::aligned(64)]] void renderTransposed(const uint16_t* frame, uint32_t* bits,
                                                          int64_t W, int64_t H,
                                                          const uint32_t* table)
{
    TurnedRender<FlipCameraRows, FlipCameraCols>(frame, bits, W, H, table).run();
}

}  // namespace

int32_t monoLevel(uint32_t v, const MonoTone& tone, int levels)
{
    return levelOf(v, tone.mean, contrastFactor(tone.contrast),
                   brightnessOffset(tone.brightness, tone.bitDepth), levels - 1);
}

namespace {

// Where the entries of a pixel table over the counts first .. end - 1 stop being lut[0] and
// where they reach lut[top]; the counts in between are the only ones worked out one by one.
// A negative factor has no such runs: everything lies in between.
struct TableRuns {
    int64_t aboveBlack, atTop;
};

class PixelTableBuilder {
public:
    PixelTableBuilder(const uint32_t* lut, int levels, const MonoTone& tone)
        : lut_(lut), mean_(tone.mean), k_(contrastFactor(tone.contrast)),
          offset_(brightnessOffset(tone.brightness, tone.bitDepth)), top_(levels - 1)
    {
    }

    uint32_t black() const { return lut_[0]; }
    uint32_t white() const { return lut_[top_]; }

    // With k >= 0 the level never falls as the count rises: the first count above 0 and the
    // first at the top.
    TableRuns runs(int64_t first, int64_t end) const
    {
        if (!(k_ >= 0.0))
            return {first, end};
        auto firstCount = [&](auto reached) {
            int64_t lo = first, hi = end;
            while (lo < hi) {
                const int64_t mid = lo + (hi - lo) / 2;
                if (reached(level(mid)))
                    hi = mid;
                else
                    lo = mid + 1;
            }
            return lo;
        };
        const int64_t aboveBlack = firstCount([](int32_t i) { return i > 0; });
        const int64_t atTop = std::max(aboveBlack, firstCount([&](int32_t i) { return i >= top_; }));
        return {aboveBlack, atTop};
    }

    // table[v] for the counts v of runs.aboveBlack .. runs.atTop - 1.
    void between(uint32_t* table, TableRuns runs) const
    {
        int64_t v = runs.aboveBlack;
        const int64_t end = runs.atTop;
        if (v >= end)
            return;
        if (k_ == 1.0) {
            // mean + (v - mean) + offset: the table is the lut moved by the offset.
            std::memcpy(table + v, lut_ + (v + offset_), size_t(end - v) * sizeof *table);
            return;
        }
        if (!(k_ >= 0.0)) {
            for (; v < end; ++v)
                table[v] = lut_[level(v)];
            return;
        }
#if defined(__SSE2__)
        // No limit binds here: the level is mean + offset + trunc(k (v - mean)), worked out
        // four counts at a time with the same products. Where mean + offset lies within 2^30 the
        // cut product (level - mean - offset, the level below the top) fits 32 bits.
        constexpr int64_t kNarrow = int64_t(1) << 30;
        const int64_t base = mean_ + offset_;
        if (display::vectorPathAtLeast(display::VectorPath::Sse2) && base > -kNarrow &&
            base < kNarrow && top_ < kNarrow) {
            const __m128d kk = _mm_set1_pd(k_), centre = _mm_set1_pd(static_cast<double>(mean_));
            const __m128i shift = _mm_set1_epi32(static_cast<int32_t>(base));
            auto truncated = [&](__m128i counts) {
                return _mm_cvttpd_epi32(_mm_mul_pd(_mm_sub_pd(_mm_cvtepi32_pd(counts), centre), kk));
            };
            __m128i counts = _mm_setr_epi32(int32_t(v), int32_t(v + 1), int32_t(v + 2), int32_t(v + 3));
            for (; v + 4 <= end; v += 4) {
                const __m128i high = _mm_shuffle_epi32(counts, _MM_SHUFFLE(1, 0, 3, 2));
                const __m128i levels4 = _mm_add_epi32(
                    _mm_unpacklo_epi64(truncated(counts), truncated(high)), shift);
                alignas(16) int32_t at[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(at), levels4);
                table[v] = lut_[at[0]];
                table[v + 1] = lut_[at[1]];
                table[v + 2] = lut_[at[2]];
                table[v + 3] = lut_[at[3]];
                counts = _mm_add_epi32(counts, _mm_set1_epi32(4));
            }
        }
#endif
        for (; v < end; ++v)
            table[v] = lut_[level(v)];
    }

    // Every count shows the lut entry of its own level.
    bool tableIsTheLut() const
    {
        return k_ == 1.0 && offset_ == 0 && top_ == kPixelTableSize - 1;
    }

private:
    int32_t level(int64_t v) const
    {
        return levelOf(static_cast<uint32_t>(v), mean_, k_, offset_, top_);
    }

    const uint32_t* lut_;
    int64_t mean_;
    double k_;
    int64_t offset_;
    int64_t top_;
};

// The pixel table of the renders of one thread, kept between them. Below the black level and
// from the top level on its entries are runs of one value (lut[0] and lut[top]), which change
// little from frame to frame: a run is written again only where it grows or its value changes.
class KeptPixelTable {
public:
    const uint32_t* build(const uint32_t* lut, int levels, const MonoTone& tone)
    {
        const PixelTableBuilder builder(lut, levels, tone);
        if (builder.tableIsTheLut())
            return lut;
        const TableRuns runs = builder.runs(0, kPixelTableSize);
        uint32_t* t = table_.data();
        const int64_t blackFrom = builder.black() == black_ ? std::min(blackEnd_, runs.aboveBlack) : 0;
        std::fill(t + blackFrom, t + runs.aboveBlack, builder.black());
        const int64_t whiteTo = builder.white() == white_ ? std::max(whiteBegin_, runs.atTop)
                                                          : kPixelTableSize;
        std::fill(t + runs.atTop, t + whiteTo, builder.white());
        builder.between(t, runs);
        black_ = builder.black();
        blackEnd_ = runs.aboveBlack;
        white_ = builder.white();
        whiteBegin_ = runs.atTop;
        return t;
    }

    // The counts first .. last only: the runs are no longer known.
    const uint32_t* build(const uint32_t* lut, int levels, const MonoTone& tone, int64_t first,
                          int64_t last)
    {
        buildMonoPixelTable(table_.data(), lut, levels, tone, first, last);
        blackEnd_ = 0;
        whiteBegin_ = kPixelTableSize;
        return table_.data();
    }

private:
    std::vector<uint32_t> table_ = std::vector<uint32_t>(kPixelTableSize);
    // table_[0 .. blackEnd_ - 1] hold black_, table_[whiteBegin_ ..] hold white_.
    int64_t blackEnd_ = 0, whiteBegin_ = kPixelTableSize;
    uint32_t black_ = 0, white_ = 0;
};

}  // namespace

void buildMonoPixelTable(uint32_t* table, const uint32_t* lut, int levels, const MonoTone& tone)
{
    buildMonoPixelTable(table, lut, levels, tone, 0, kPixelTableSize - 1);
}

void buildMonoPixelTable(uint32_t* table, const uint32_t* lut, int levels, const MonoTone& tone,
                         int64_t first, int64_t last)
{
    const PixelTableBuilder builder(lut, levels, tone);
    const TableRuns runs = builder.runs(first, last + 1);
    std::fill(table + first, table + runs.aboveBlack, builder.black());
    builder.between(table, runs);
    std::fill(table + runs.atTop, table + last + 1, builder.white());
}

void renderMonoWithTable(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, int code,
                         const uint32_t* table)
{
    if (!frame || !bits || !table || W <= 0 || H <= 0)
        return;
    cpu::clearUpperVectorState();
#if defined(__SSE2__)
    if (streamsBitmap(bits, W, H) && (code & 1) == 0) {
        switch (code & 7) {
        default:
        case 0: streamRows<false, false>(frame, bits, W, H, table); break;
        case 2: streamRows<true, false>(frame, bits, W, H, table); break;
        case 4: streamRows<false, true>(frame, bits, W, H, table); break;
        case 6: streamRows<true, true>(frame, bits, W, H, table); break;
        }
        return;
    }
#endif
    switch (code & 7) {
    default:
    case 0: renderRows<false, false>(frame, bits, W, H, table); break;
    case 2: renderRows<true, false>(frame, bits, W, H, table); break;
    case 4: renderRows<false, true>(frame, bits, W, H, table); break;
    case 6: renderRows<true, true>(frame, bits, W, H, table); break;
    case 1: renderTransposed<false, false>(frame, bits, W, H, table); break;
    case 3: renderTransposed<true, false>(frame, bits, W, H, table); break;
    case 5: renderTransposed<false, true>(frame, bits, W, H, table); break;
    case 7: renderTransposed<true, true>(frame, bits, W, H, table); break;
    }
}

void renderMono(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, int code,
                const uint32_t* lut, int levels, const MonoTone& tone)
{
    if (!frame || !bits || !lut || levels <= 0 || W <= 0 || H <= 0)
        return;
    // One table per thread, kept between renders. A frame of fewer pixels than counts needs
    // only the entries of the counts it holds.
    thread_local KeptPixelTable kept;
    const uint32_t* table;
    if (W * H < kPixelTableSize) {
        const auto [lo, hi] = std::minmax_element(frame, frame + W * H);
        table = kept.build(lut, levels, tone, *lo, *hi);
    } else {
        table = kept.build(lut, levels, tone);
    }
    renderMonoWithTable(frame, bits, W, H, code, table);
}

}  // namespace mono
