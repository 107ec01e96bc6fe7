#pragma once
// TIFF files laid out byte by byte: far quicker to make than through a writer, and free to say
// what no writer would.
#include <cstdint>
#include <vector>

namespace qvtest {

// The bytes of a little-endian TIFF, from its header on (first directory at offset 8).
struct TiffBytes {
    std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0};

    uint32_t size() const { return uint32_t(b.size()); }
    void u16(uint16_t v)
    {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    }
    // A directory entry of one value: type 3 (16 bits) or 4 (32 bits).
    void entry(uint16_t tag, uint16_t type, uint32_t value)
    {
        u16(tag);
        u16(type);
        u32(1);
        if (type == 3) {
            u16(uint16_t(value));
            u16(0);
        } else {
            u32(value);
        }
    }
};

// A little-endian TIFF of `pages` one-pixel 8-bit grey pages, page i holding i % 251, each page
// its directory and its pixel; the last page's next directory is page `loopTo` when given.
inline std::vector<uint8_t> tiffOfOnePixelPages(uint32_t pages, int loopTo = -1)
{
    TiffBytes t;
    constexpr uint32_t kEntries = 8;
    constexpr uint32_t kPageBytes = 2 + kEntries * 12 + 4 + 2;   // directory and a padded pixel
    for (uint32_t p = 0; p < pages; ++p) {
        const uint32_t at = t.size();
        const uint32_t pixel = at + kPageBytes - 2;
        t.u16(kEntries);
        t.entry(256, 3, 1);        // width
        t.entry(257, 3, 1);        // height
        t.entry(258, 3, 8);        // bits per sample
        t.entry(259, 3, 1);        // no compression
        t.entry(262, 3, 1);        // black is zero
        t.entry(273, 4, pixel);    // strip offset
        t.entry(278, 3, 1);        // rows per strip
        t.entry(279, 4, 1);        // strip byte count
        t.u32(p + 1 < pages ? at + kPageBytes : loopTo >= 0 ? 8 + uint32_t(loopTo) * kPageBytes : 0);
        t.b.push_back(uint8_t(p % 251));
        t.b.push_back(0);
    }
    return t.b;
}

}  // namespace qvtest
