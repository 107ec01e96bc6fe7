#include "display/GrayTable.h"

#include <gtest/gtest.h>

namespace {

TEST(GrayTable, DirectDisplayHas256Greys)
{
    uint32_t table[mono::kGrayTableSize] = {};
    EXPECT_EQ(mono::buildDirectGrayTable(table), 256);
    EXPECT_EQ(table[0], 0x000000u);
    EXPECT_EQ(table[1], 0x010101u);
    EXPECT_EQ(table[128], 0x808080u);
    EXPECT_EQ(table[255], 0xFFFFFFu);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(table[i], uint32_t(i) * 0x010101u) << i;
}

TEST(GrayTable, PaletteKeepsColoursThatCameBackGreyInOrder)
{
    // Every index comes back strongly coloured except the ones listed.
    uint32_t readBack[mono::kGrayTableSize];
    for (int i = 0; i < 256; ++i)
        readBack[i] = 0xFF0000u;
    struct Case {
        int index;
        uint32_t colour;
        bool kept;
    };
    const Case cases[] = {
        {0, 0x000000, true},   {3, 0x0A0303, true},  // red - green 7, red - blue 7
        {5, 0x0B0303, false},                        // red - green 8
        {9, 0x030A03, true},   {10, 0x030B03, false},  // green above red by 7 / 8
        {20, 0x03030A, true},  {21, 0x03030B, false},  // blue above red by 7 / 8
        {40, 0x404039, true},  {41, 0x404038, false},  // blue below red by 7 / 8
        {200, 0xC8C8C8, true}, {255, 0xFFFFFF, true},
    };
    for (const Case& c : cases)
        readBack[c.index] = c.colour;
    // Bits above the colour are not part of it.
    readBack[200] |= 0xFF000000u;

    uint32_t table[mono::kGrayTableSize] = {};
    const int count = mono::buildPaletteGrayTable(readBack, table);

    int expected = 0;
    for (const Case& c : cases) {
        if (!c.kept)
            continue;
        ASSERT_LT(expected, count);
        EXPECT_EQ(table[expected], c.colour) << "index " << c.index;
        ++expected;
    }
    EXPECT_EQ(count, expected);
}

TEST(GrayTable, PaletteWithoutGreysKeepsNothing)
{
    uint32_t readBack[mono::kGrayTableSize];
    for (int i = 0; i < 256; ++i)
        readBack[i] = 0x00FF00u;
    uint32_t table[mono::kGrayTableSize] = {};
    EXPECT_EQ(mono::buildPaletteGrayTable(readBack, table), 0);
}

}  // namespace
