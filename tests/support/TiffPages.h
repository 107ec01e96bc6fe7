#pragma once
// A many-page TIFF laid out byte by byte, far quicker to make than through a writer.
#include <cstdint>
#include <vector>

namespace qvtest {

// A little-endian TIFF of `pages` one-pixel 8-bit grey pages, page i holding i % 251, each page
// its directory and its pixel; the last page's next directory is page `loopTo` when given.
inline std::vector<uint8_t> tiffOfOnePixelPages(uint32_t pages, int loopTo = -1)
{
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto u16 = [&](uint16_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i))); };
    constexpr uint32_t kEntries = 8;
    constexpr uint32_t kPageBytes = 2 + kEntries * 12 + 4 + 2;   // directory and a padded pixel
    for (uint32_t p = 0; p < pages; ++p) {
        const uint32_t at = uint32_t(b.size());
        const uint32_t pixel = at + kPageBytes - 2;
        auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
            u16(tag);
            u16(type);
            u32(1);
            if (type == 3) {
                u16(uint16_t(value));
                u16(0);
            } else {
                u32(value);
            }
        };
        u16(kEntries);
        entry(256, 3, 1);        // width
        entry(257, 3, 1);        // height
        entry(258, 3, 8);        // bits per sample
        entry(259, 3, 1);        // no compression
        entry(262, 3, 1);        // black is zero
        entry(273, 4, pixel);    // strip offset
        entry(278, 3, 1);        // rows per strip
        entry(279, 4, 1);        // strip byte count
        u32(p + 1 < pages ? at + kPageBytes : loopTo >= 0 ? 8 + uint32_t(loopTo) * kPageBytes : 0);
        b.push_back(uint8_t(p % 251));
        b.push_back(0);
    }
    return b;
}

}  // namespace qvtest
