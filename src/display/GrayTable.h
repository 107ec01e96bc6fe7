#pragma once
// The displayable greys that the mono lookup table spreads over the display range.
#include <cstdint>

namespace mono {

constexpr int kGrayTableSize = 256;

// A display without a palette: entry i is the grey i (0x000000 to 0xFFFFFF). Returns 256.
int buildDirectGrayTable(uint32_t table[kGrayTableSize]);

// A palette display: readBack[i] is the colour (0x00RRGGBB) that palette index i came back as.
// Keeps, in increasing order of i, every colour whose red differs from green and from blue by
// less than 8, and stores that colour. Returns the number kept.
int buildPaletteGrayTable(const uint32_t readBack[kGrayTableSize], uint32_t table[kGrayTableSize]);

}  // namespace mono
