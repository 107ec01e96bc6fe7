/*
 * Fills the grey tables that the mono lookup spreads over the display range, either straight greys
 * or palette colours close enough to grey.
 */
#include "display/GrayTable.h"

#include <cstdlib>

namespace mono {

int buildDirectGrayTable(uint32_t table[kGrayTableSize])
{
    for (int i = 0; i < kGrayTableSize; ++i)
        table[i] = static_cast<uint32_t>(i) * 0x010101u;
    return kGrayTableSize;
}

int buildPaletteGrayTable(const uint32_t readBack[kGrayTableSize], uint32_t table[kGrayTableSize])
{
    int count = 0;
    for (int i = 0; i < kGrayTableSize; ++i) {
        const uint32_t colour = readBack[i] & 0x00FFFFFFu;
        const int red = static_cast<int>((colour >> 16) & 0xFF);
        const int green = static_cast<int>((colour >> 8) & 0xFF);
        const int blue = static_cast<int>(colour & 0xFF);
        // 0x7F8483 is kept (differences 5 and 4); 0x7F8880 is dropped (green differs by 9).
        if (std::abs(red - green) < 8 && std::abs(red - blue) < 8)
            table[count++] = colour;
    }
    return count;
}

}  // namespace mono
