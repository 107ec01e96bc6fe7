#include "display/GrayTable.h"
#include "display/MonoLut.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Grey k is k + 1, so that the entry tells which grey it got and 0 means "black, no grey".
std::vector<uint32_t> numberedGreys(int n)
{
    std::vector<uint32_t> greys(n);
    for (int k = 0; k < n; ++k)
        greys[k] = uint32_t(k + 1);
    return greys;
}

// lut[level] == grey + 1, or 0 for black.
struct Expect {
    int level;
    uint32_t entry;
};

struct LutCase {
    const char* name;
    int levels, black, white, greyCount;
    std::vector<Expect> expect;
};

TEST(MonoLut, EdgeCases)
{
    const LutCase cases[] = {
        // step 15.99609375
        {"full 12-bit range", 4096, 0, 4095, 256,
         {{0, 1}, {14, 1}, {15, 2}, {30, 2}, {31, 3}, {4078, 255}, {4079, 256}, {4095, 256}}},
        // step 0.390625
        {"black 100 white 200", 4096, 100, 200, 256,
         {{0, 0}, {99, 0}, {100, 3}, {101, 6}, {102, 8}, {198, 254}, {199, 256}, {200, 256},
          {4095, 256}}},
        // White below black: a threshold at white.
        {"threshold", 4096, 300, 200, 256,
         {{0, 0}, {199, 0}, {200, 256}, {250, 256}, {299, 256}, {300, 256}, {4095, 256}}},
        {"black equals white", 4096, 500, 500, 256, {{499, 0}, {500, 256}, {501, 256}}},
        // Levels beyond the table are never written; white past the table.
        {"white beyond levels", 256, 0, 4095, 256, {{0, 1}, {15, 2}, {255, 17}}},
        {"black beyond levels", 256, 1000, 2000, 256, {{0, 0}, {255, 0}}},
        // Fewer greys (a palette display): step 51.
        {"five greys", 1024, 0, 255, 5,
         {{0, 1}, {50, 1}, {51, 2}, {101, 2}, {102, 3}, {204, 5}, {255, 5}, {1023, 5}}},
    };
    for (const LutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto greys = numberedGreys(c.greyCount);
        // One spare entry past the table, which must stay untouched.
        std::vector<uint32_t> lut(c.levels + 1, 0xDEADBEEFu);
        mono::buildMonoLut(lut.data(), c.levels, c.black, c.white, greys.data(), c.greyCount);
        for (const Expect& e : c.expect)
            EXPECT_EQ(lut[e.level], e.entry) << "level " << e.level;
        EXPECT_EQ(lut[c.levels], 0xDEADBEEFu);
        for (int i = 0; i < c.levels; ++i)
            ASSERT_NE(lut[i], 0xDEADBEEFu) << "level " << i << " not written";
    }
}

// Every level gets the grey of the last step that reaches it, and the greys rise with the level.
TEST(MonoLut, FullRangeIsMonotoneAndUsesEveryGrey)
{
    const auto greys = numberedGreys(256);
    std::vector<uint32_t> lut(4096);
    mono::buildMonoLut(lut.data(), 4096, 0, 4095, greys.data(), 256);
    std::vector<int> used(257, 0);
    for (int i = 0; i < 4096; ++i) {
        if (i > 0) {
            EXPECT_LE(lut[i - 1], lut[i]) << i;
        }
        ++used[lut[i]];
    }
    for (int k = 1; k <= 256; ++k)
        EXPECT_GE(used[k], 15) << "grey " << k;
}

TEST(MonoLut, WithRealGreys)
{
    uint32_t table[mono::kGrayTableSize];
    const int n = mono::buildDirectGrayTable(table);
    std::vector<uint32_t> lut(4096);
    mono::buildMonoLut(lut.data(), 4096, 100, 200, table, n);
    EXPECT_EQ(lut[99], 0x000000u);
    EXPECT_EQ(lut[100], 0x020202u);
    EXPECT_EQ(lut[101], 0x050505u);
    EXPECT_EQ(lut[200], 0xFFFFFFu);
}

TEST(MonoLut, NoGreysGivesBlack)
{
    std::vector<uint32_t> lut(64, 7u);
    mono::buildMonoLut(lut.data(), 64, 0, 63, nullptr, 0);
    for (uint32_t v : lut)
        EXPECT_EQ(v, 0u);
}

}  // namespace
