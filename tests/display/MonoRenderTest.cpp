#include "display/MonoRender.h"
#include "display/Orientation.h"
#include "MonoReference.h"
#include "VectorPathLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace {

// Brightness and contrast are stored as 100 minus the percentage shown.
int32_t stored(int percent) { return 100 - percent; }

const mono::MonoTone kNeutral{0, stored(50), stored(50), 16};

TEST(MonoRender, ContrastFactor)
{
    struct Case {
        int percent;
        double k;
    };
    const Case cases[] = {{50, 1.0}, {49, 1.0}, {100, 11.0}, {0, 0.02},
                          {40, 41 * 0.02}, {60, 15 * 0.2}, {51, 6 * 0.2}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(mono::contrastFactor(stored(c.percent)), c.k) << c.percent << " %";
    EXPECT_EQ(mono::contrastFactor(stored(50)), 1.0);
    EXPECT_EQ(mono::contrastFactor(stored(49)), 1.0);
}

TEST(MonoRender, BrightnessOffset)
{
    EXPECT_EQ(mono::brightnessOffset(stored(50), 16), 0);
    EXPECT_EQ(mono::brightnessOffset(stored(60), 12), 120);
    EXPECT_EQ(mono::brightnessOffset(stored(0), 16), -800);
    EXPECT_EQ(mono::brightnessOffset(INT32_MIN, 16), (50 + 2147483648LL) * 16);
}

TEST(MonoRender, LevelOfACount)
{
    struct Case {
        const char* name;
        uint32_t v;
        int32_t mean, brightnessPercent, contrastPercent, bitDepth, levels;
        int32_t level;
    };
    const Case cases[] = {
        {"neutral keeps the level", 1234, 800, 50, 50, 16, 4096, 1234},
        {"contrast 49 % keeps the level", 1234, 800, 50, 49, 16, 4096, 1234},
        {"contrast 100 % above the mean", 520, 500, 50, 100, 12, 4096, 720},
        {"contrast 100 % saturates", 1000, 500, 50, 100, 12, 4096, 4095},
        {"contrast 100 % below the mean", 0, 500, 50, 100, 12, 4096, 0},
        {"trunc toward zero above", 510, 500, 50, 40, 12, 4096, 508},
        {"trunc toward zero below", 490, 500, 50, 40, 12, 4096, 492},
        {"small step above", 501, 500, 50, 40, 12, 4096, 500},
        {"small step below", 499, 500, 50, 40, 12, 4096, 500},
        {"contrast 0 %", 4000, 100, 50, 0, 12, 4096, 178},
        {"brightness 60 %", 1000, 0, 60, 50, 12, 4096, 1120},
        {"brightness 0 % goes black", 700, 900, 0, 50, 16, 4096, 0},
        {"brightness 100 % saturates", 4000, 900, 100, 50, 16, 4096, 4095},
        {"count above the levels", 65535, 100, 50, 50, 16, 4096, 4095},
        {"one level", 3000, 10, 50, 50, 16, 1, 0},
    };
    for (const Case& c : cases) {
        const mono::MonoTone tone{c.mean, stored(c.brightnessPercent), stored(c.contrastPercent),
                                  c.bitDepth};
        EXPECT_EQ(mono::monoLevel(c.v, tone, c.levels), c.level) << c.name;
    }
}

TEST(MonoRender, ExtremeSettingsStayInTheTable)
{
    const mono::MonoTone steep{500, stored(50), INT32_MIN, 16};
    EXPECT_EQ(mono::monoLevel(501, steep, 4096), 4095);
    EXPECT_EQ(mono::monoLevel(499, steep, 4096), 0);
    EXPECT_EQ(mono::monoLevel(500, steep, 4096), 500);
    const mono::MonoTone flat{500, stored(50), INT32_MAX, 16};
    EXPECT_EQ(mono::monoLevel(65535, flat, 4096), 0);
    EXPECT_EQ(mono::monoLevel(0, mono::MonoTone{0, INT32_MIN, stored(50), 16}, 4096), 4095);
    EXPECT_EQ(mono::monoLevel(65535, mono::MonoTone{0, INT32_MAX, stored(50), 16}, 4096), 0);
    EXPECT_EQ(mono::monoLevel(10, mono::MonoTone{INT32_MAX, stored(50), stored(100), 16}, 4096),
              0);
}

// --- Golden bitmaps --------------------------------------------------------------------------

// Counts 11, 22, ... 66 in camera order; the table shows count v as grey v.
const uint16_t kSixCounts[6] = {11, 22, 33, 44, 55, 66};

std::vector<uint32_t> greyLut()
{
    std::vector<uint32_t> lut(256);
    for (int i = 0; i < 256; ++i)
        lut[i] = uint32_t(i) * 0x010101u;
    return lut;
}

struct Golden {
    int code;
    uint16_t shown[6];  // count shown by bitmap pixel 0 .. 5
};

void checkGolden(int64_t W, int64_t H, const Golden (&golden)[8])
{
    const auto lut = greyLut();
    for (const Golden& g : golden) {
        std::vector<uint32_t> bits(6, 0xDEADBEEFu);
        mono::renderMono(kSixCounts, bits.data(), W, H, g.code, lut.data(), 256, kNeutral);
        for (int d = 0; d < 6; ++d)
            EXPECT_EQ(bits[d], uint32_t(g.shown[d]) * 0x010101u)
                << W << "x" << H << " code " << g.code << " pixel " << d;
    }
}

TEST(MonoRender, GoldenBitmapThreeByTwo)
{
    // Bitmap 3 wide, 2 high; the camera frame has rows of 3 (even codes) or of 2 (odd codes).
    const Golden golden[8] = {
        {0, {11, 22, 33, 44, 55, 66}}, {1, {11, 33, 55, 22, 44, 66}},
        {2, {44, 55, 66, 11, 22, 33}}, {3, {55, 33, 11, 66, 44, 22}},
        {4, {33, 22, 11, 66, 55, 44}}, {5, {22, 44, 66, 11, 33, 55}},
        {6, {66, 55, 44, 33, 22, 11}}, {7, {66, 44, 22, 55, 33, 11}},
    };
    checkGolden(3, 2, golden);
}

TEST(MonoRender, GoldenBitmapTwoByThree)
{
    const Golden golden[8] = {
        {0, {11, 22, 33, 44, 55, 66}}, {1, {11, 44, 22, 55, 33, 66}},
        {2, {55, 66, 33, 44, 11, 22}}, {3, {44, 11, 55, 22, 66, 33}},
        {4, {22, 11, 44, 33, 66, 55}}, {5, {33, 66, 22, 55, 11, 44}},
        {6, {66, 55, 44, 33, 22, 11}}, {7, {66, 33, 55, 22, 44, 11}},
    };
    checkGolden(2, 3, golden);
}

TEST(MonoRender, GoldenBitmapWithContrast)
{
    // Mean 40, contrast 100 % (K = 11), brightness 60 % with 8-bit depth (B = 80), 256 levels:
    // 11 -> 40 - 319 + 80 < 0 -> 0; 33 -> 40 - 77 + 80 = 43; 44 -> 40 + 44 + 80 = 164;
    // 55 and above saturate at 255; 22 -> 40 - 198 + 80 < 0 -> 0.
    const auto lut = greyLut();
    const mono::MonoTone tone{40, stored(60), stored(100), 8};
    std::vector<uint32_t> bits(6);
    mono::renderMono(kSixCounts, bits.data(), 3, 2, 1, lut.data(), 256, tone);
    const uint32_t expected[6] = {0, 43, 255, 0, 164, 255};
    for (int d = 0; d < 6; ++d)
        EXPECT_EQ(bits[d], expected[d] * 0x010101u) << d;
}

TEST(MonoRender, NothingWithoutFrameOrBitmap)
{
    const auto lut = greyLut();
    std::vector<uint32_t> bits(6, 7u);
    mono::renderMono(nullptr, bits.data(), 3, 2, 0, lut.data(), 256, kNeutral);
    mono::renderMono(kSixCounts, bits.data(), 0, 2, 0, lut.data(), 256, kNeutral);
    mono::renderMono(kSixCounts, bits.data(), 3, 2, 0, lut.data(), 0, kNeutral);
    for (uint32_t v : bits)
        EXPECT_EQ(v, 7u);
    mono::renderMono(kSixCounts, nullptr, 3, 2, 0, lut.data(), 256, kNeutral);  // no crash
}

// --- The fast render against the straightforward form ----------------------------------------

using mono_ref::straightforwardRender;

TEST(MonoRender, BitIdenticalToStraightforwardFormOnRandomFrames)
{
    struct Size {
        int64_t W, H;
    };
    const Size sizes[] = {{1, 1},   {1, 17},  {17, 1},  {1, 200}, {200, 1}, {2, 3},
                          {3, 2},   {31, 33}, {32, 32}, {33, 31}, {64, 1},  {100, 37},
                          {37, 100}, {129, 65}, {65, 130}, {16, 8},  {17, 9},  {128, 128},
                          {145, 263}, {263, 145}};
    const int levelCounts[] = {256, 1000, 4096, 65536};
    std::mt19937 rng(20240611);
    for (const Size& size : sizes) {
        for (int L : levelCounts) {
            std::vector<uint32_t> lut(static_cast<size_t>(L));
            for (auto& e : lut)
                e = rng() & 0x00FFFFFFu;
            // Counts mostly inside the levels, some beyond them.
            std::vector<uint16_t> frame(size_t(size.W * size.H));
            for (auto& v : frame)
                v = uint16_t(rng() % 8 == 0 ? rng() : rng() % uint32_t(L));
            const mono::MonoTone tone{int32_t(rng() % uint32_t(L)), int32_t(rng() % 101),
                                      int32_t(rng() % 101), int32_t(8 + rng() % 9)};
            for (int code = 0; code < 8; ++code) {
                const auto expected = straightforwardRender(frame, size.W, size.H, code, lut, L,
                                                            tone);
                std::vector<uint32_t> bits(frame.size(), 0xDEADBEEFu);
                mono::renderMono(frame.data(), bits.data(), size.W, size.H, code, lut.data(), L,
                                 tone);
                ASSERT_EQ(bits, expected) << size.W << "x" << size.H << " code " << code
                                          << " levels " << L;
            }
        }
    }
}

// A bitmap far beyond the caches (over 32 MB) is written past them, rows of even codes and
// turned tiles of odd ones: the same pixels as the straightforward form.
TEST(MonoRender, BitIdenticalOnABitmapBeyondTheCaches)
{
    const int64_t W = 3001, H = 2901;   // rows not a multiple of 4 pixels: unaligned rows too
    const int L = 4096;
    std::mt19937 rng(99);
    std::vector<uint32_t> lut(static_cast<size_t>(L));
    for (auto& e : lut)
        e = rng() & 0x00FFFFFFu;
    std::vector<uint16_t> frame(size_t(W * H));
    for (auto& v : frame)
        v = uint16_t(rng() % uint32_t(L));
    const mono::MonoTone tone{1800, 45, 40, 12};
    std::vector<uint32_t> bits(frame.size());
    for (int code : {1, 4, 7}) {
        const auto expected = straightforwardRender(frame, W, H, code, lut, L, tone);
        std::fill(bits.begin(), bits.end(), 0xDEADBEEFu);
        mono::renderMono(frame.data(), bits.data(), W, H, code, lut.data(), L, tone);
        ASSERT_EQ(bits, expected) << "code " << code;
    }
}

// The pixel table is kept from one render to the next, its runs below the black level and from
// the top level on written again only where they change: every render of a sequence whose
// levels, tone and table ends move up, down and to other values, with a small frame's render in
// between, gives the straightforward bitmap. The frame holds every 16-bit count.
TEST(MonoRender, SuccessiveRendersGiveTheStraightforwardBitmap)
{
    const int64_t W = 320, H = 205;
    std::vector<uint16_t> frame(size_t(W * H));
    std::mt19937 rng(5);
    for (size_t i = 0; i < frame.size(); ++i)
        frame[i] = uint16_t(i < 65536 ? i * 7919 % 65536 : rng());
    // A small frame, shown neutral: its counts lie in the runs of the steep steps.
    const std::vector<uint16_t> small = {10, 100, 3000, 4000, 4090, 600};
    const mono::MonoTone neutral{0, stored(50), stored(50), 12};
    struct Step {
        const char* name;
        int levels;
        mono::MonoTone tone;
        uint32_t black, white;  // the lut's first and last entries
        bool smallFrameFirst;
    };
    const Step steps[] = {
        {"steep", 4096, {1000, stored(50), stored(60), 12}, 0, 0xFFFFFF, false},
        {"the runs shrink", 4096, {1500, stored(50), stored(60), 12}, 0, 0xFFFFFF, false},
        {"the runs grow", 4096, {700, stored(50), stored(60), 12}, 0, 0xFFFFFF, false},
        {"other ends", 4096, {700, stored(50), stored(60), 12}, 0x010101, 0xFEFEFE, false},
        {"neutral over 16 bits", 65536, {30000, stored(50), stored(50), 16}, 0, 0xFFFFFF, false},
        {"brighter over 16 bits", 65536, {30000, stored(60), stored(50), 16}, 0, 0xFFFFFF, false},
        {"darker", 4096, {100, stored(40), stored(50), 12}, 0, 0xFFFFFF, false},
        {"negative factor", 4096, {2000, stored(50), 200, 12}, 0, 0xFFFFFF, false},
        {"steep again", 4096, {1000, stored(50), stored(60), 12}, 0, 0xFFFFFF, false},
        {"after a small frame", 4096, {1000, stored(50), stored(60), 12}, 0, 0xFFFFFF, true},
        {"flat", 4096, {1000, stored(50), stored(30), 12}, 0, 0xFFFFFF, false},
        {"neutral", 4096, {1000, stored(50), stored(50), 12}, 0, 0xFFFFFF, false},
    };
    std::vector<uint32_t> bits(frame.size()), smallBits(small.size());
    int code = 0;
    for (const Step& step : steps) {
        std::vector<uint32_t> lut(size_t(step.levels));
        for (size_t i = 0; i < lut.size(); ++i)
            lut[i] = uint32_t(i * 3 + 7);
        lut.front() = step.black;
        lut.back() = step.white;
        if (step.smallFrameFirst) {
            mono::renderMono(small.data(), smallBits.data(), 3, 2, 0, lut.data(), step.levels,
                             neutral);
            ASSERT_EQ(smallBits, straightforwardRender(small, 3, 2, 0, lut, step.levels, neutral))
                << step.name;
        }
        code = (code + 1) % 8;
        std::fill(bits.begin(), bits.end(), 0xDEADBEEFu);
        mono::renderMono(frame.data(), bits.data(), W, H, code, lut.data(), step.levels, step.tone);
        ASSERT_EQ(bits, straightforwardRender(frame, W, H, code, lut, step.levels, step.tone))
            << step.name;
    }
}

TEST(MonoRender, PixelTableMatchesLevelOfEveryCount)
{
    struct Case {
        const char* name;
        mono::MonoTone tone;
        int levels;
    };
    const Case cases[] = {
        {"neutral", kNeutral, 4096},
        {"steep", {2000, stored(30), stored(80), 12}, 4096},
        {"flat", {100, stored(70), stored(10), 16}, 4096},
        {"contrast 0 % over 16 bits", {30000, stored(50), stored(0), 16}, 65536},
        {"factor 0", {700, stored(50), 101, 12}, 4096},  // f = -51
        {"negative factor", {2000, stored(50), 200, 12}, 4096},
        {"all black", {0, stored(0), stored(50), 16}, 256},
        {"all at the top", {60000, stored(100), stored(50), 16}, 256},
        {"one level", {5, stored(50), stored(50), 16}, 1},
        {"mean far outside", {-100000, stored(50), stored(100), 16}, 4096},
        {"huge factor", {1000, stored(50), INT32_MIN, 16}, 4096},
        // A fractional factor over 16 bits: products cut toward zero on both sides of the mean.
        {"fraction over 16 bits", {31017, stored(43), stored(61), 16}, 65536},
        {"steep over 16 bits", {20000, stored(55), stored(93), 16}, 65536},
        // Means and offsets whose products with the counts reach past 32 bits.
        {"mean near the limit", {(1 << 30) - 40000, stored(50), stored(50), 16}, 65536},
        {"lowest mean", {INT32_MIN, stored(50), stored(50), 16}, 65536},
        {"lowest mean, steep", {INT32_MIN, stored(50), stored(45), 16}, 65536},
        {"offset past the limit", {100, -70000000, stored(50), 16}, 65536},
    };
    std::vector<uint32_t> table(mono::kPixelTableSize);
    for (display::VectorPath path : vectorPathsOfThisProcessor()) {
        const VectorPathLimit limit(path);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << vectorPathName(path) << ", " << c.name);
            std::vector<uint32_t> lut(size_t(c.levels));
            for (int i = 0; i < c.levels; ++i)
                lut[size_t(i)] = uint32_t(i) * 3u + 1u;
            std::vector<uint32_t> expected(size_t(mono::kPixelTableSize));
            for (int64_t v = 0; v < mono::kPixelTableSize; ++v)
                expected[size_t(v)] = lut[size_t(mono::monoLevel(uint32_t(v), c.tone, c.levels))];
            std::fill(table.begin(), table.end(), 0u);
            mono::buildMonoPixelTable(table.data(), lut.data(), c.levels, c.tone);
            ASSERT_EQ(table, expected);
            // Only the counts of a range: the same entries there, nothing written outside it.
            const std::pair<int64_t, int64_t> ranges[] = {{0, 0},       {65535, 65535},
                                                          {1000, 1999}, {0, 700},
                                                          {2500, 65535}, {29990, 30010},
                                                          {3, 12},      {40001, 40006}};
            for (const auto& [first, last] : ranges) {
                std::fill(table.begin(), table.end(), 0xDEADBEEFu);
                mono::buildMonoPixelTable(table.data(), lut.data(), c.levels, c.tone, first, last);
                for (int64_t v = 0; v < mono::kPixelTableSize; ++v)
                    ASSERT_EQ(table[size_t(v)], v < first || v > last ? 0xDEADBEEFu : expected[size_t(v)])
                        << "counts " << first << " .. " << last << " count " << v;
            }
        }
    }
}

}  // namespace

// A bitmap placed a given number of bytes past a 64-byte line, with guard pixels on both sides;
// one buffer for every place, so that a large bitmap is not mapped afresh for each render.
class PlacedBitmap {
public:
    explicit PlacedBitmap(size_t pixels) : storage_(pixels + 2 * kGuard + 32), pixels_(pixels) {}
    uint32_t* place(size_t offsetBytes)
    {
        std::fill(storage_.begin(), storage_.end(), kGuardValue);
        const uintptr_t at = reinterpret_cast<uintptr_t>(storage_.data() + kGuard);
        first_ = storage_.data() + kGuard + ((64 - at % 64) % 64 + offsetBytes) / 4;
        return first_;
    }
    // The first pixel that differs from expected, or -1.
    int64_t firstDifference(const std::vector<uint32_t>& expected) const
    {
        const auto at = std::mismatch(expected.begin(), expected.end(), first_).first;
        return at == expected.end() ? -1 : at - expected.begin();
    }
    // Every pixel outside the bitmap still holds the guard value.
    bool guardsKept() const
    {
        auto guard = [](uint32_t v) { return v == kGuardValue; };
        const uint32_t* begin = storage_.data();
        const uint32_t* first = first_;
        return std::all_of(begin, first, guard) &&
               std::all_of(first + pixels_, begin + storage_.size(), guard);
    }

private:
    static constexpr size_t kGuard = 16;
    static constexpr uint32_t kGuardValue = 0xDEADBEEFu;
    std::vector<uint32_t> storage_;
    size_t pixels_;
    uint32_t* first_ = nullptr;
};

// The plain path and the vector one give the straightforward form's bitmap at every orientation
// code, for sizes that end inside the tiles and the 8 x 8 blocks, with the bitmap at several
// places against the 64-byte lines.
TEST(MonoRender, EveryVectorPathGivesTheStraightforwardBitmap)
{
    struct Size {
        int64_t W, H;
    };
    // From 256 x 1024 on, a megabyte of bitmap or more (written past the caches): one of whole
    // transposed tiles only, in several bands; one that ends inside the tiles both ways, with
    // every other bitmap row starting off a 16-byte boundary; rows 32 bytes off a line in turn
    // (as the default Focus window turned, 520 wide), 48 bytes off in turn (2044 wide); rows of
    // an odd width, which start at every place in a line.
    const Size sizes[] = {{1, 1},      {9, 7},      {33, 31},   {263, 145},  {300, 41},
                          {256, 1024}, {1030, 263}, {520, 505}, {2044, 129}, {1037, 253}};
    const size_t offsets[] = {0, 4, 16, 60};  // bytes past a 64-byte line
    std::mt19937 rng(77);
    for (const Size& size : sizes) {
        PlacedBitmap bits(size_t(size.W * size.H));
        for (int L : {4096, 65536}) {
            std::vector<uint32_t> lut(static_cast<size_t>(L));
            for (auto& e : lut)
                e = rng() & 0x00FFFFFFu;
            std::vector<uint16_t> frame(size_t(size.W * size.H));
            for (auto& v : frame)
                v = uint16_t(rng() % 8 == 0 ? rng() : rng() % uint32_t(L));
            const mono::MonoTone tone{int32_t(rng() % uint32_t(L)), int32_t(rng() % 101),
                                      int32_t(rng() % 101), int32_t(8 + rng() % 9)};
            for (int code = 0; code < 8; ++code) {
                const auto expected = straightforwardRender(frame, size.W, size.H, code, lut, L,
                                                            tone);
                for (display::VectorPath path : vectorPathsOfThisProcessor()) {
                    const VectorPathLimit limit(path);
                    for (size_t offset : offsets) {
                        mono::renderMono(frame.data(), bits.place(offset), size.W, size.H, code,
                                         lut.data(), L, tone);
                        ASSERT_EQ(bits.firstDifference(expected), -1)
                            << size.W << "x" << size.H << " code " << code << " levels " << L
                            << " " << vectorPathName(path) << " offset " << offset;
                        ASSERT_TRUE(bits.guardsKept())
                            << size.W << "x" << size.H << " code " << code << " offset " << offset;
                    }
                }
            }
        }
    }
}
