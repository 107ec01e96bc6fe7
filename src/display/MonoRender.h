#pragma once
// The mono render: camera counts through contrast, brightness and the mono lookup table into
// the 32-bit display bitmap, in the arrangement of the orientation code.
#include <cstdint>

namespace mono {

// What the render takes from the view, its document and the camera.
struct MonoTone {
    int32_t mean;        // the document's mean level, the centre of the contrast
    int32_t brightness;  // stored brightness: 100 minus the percentage shown
    int32_t contrast;    // stored contrast: 100 minus the percentage shown
    int32_t bitDepth;    // bit depth of the first speed of the current readout port
};

// Contrast factor: 1.0 at 50 %, 0.02 at 0 %, 11.0 at 100 %.
double contrastFactor(int32_t contrast);

// Brightness offset in levels: (50 - brightness) x bit depth.
int64_t brightnessOffset(int32_t brightness, int32_t bitDepth);

// Entry of the mono lookup table that camera count v is shown with:
// mean + trunc(K x (v - mean)) + B, limited to 0 .. levels - 1.
int32_t monoLevel(uint32_t v, const MonoTone& tone, int levels);

// One entry for every 16-bit count.
constexpr int64_t kPixelTableSize = 65536;

// table[v] := lut[monoLevel(v)] for every count v; lut holds levels entries.
void buildMonoPixelTable(uint32_t* table, const uint32_t* lut, int levels, const MonoTone& tone);
// The same entries for the counts first .. last only; the others are left as they are.
void buildMonoPixelTable(uint32_t* table, const uint32_t* lut, int levels, const MonoTone& tone,
                         int64_t first, int64_t last);

// Fills the W x H bitmap from the camera frame (row length H for odd codes, W for even ones)
// through a table of kPixelTableSize entries, pixel for pixel as orient::forEachPixel pairs them.
void renderMonoWithTable(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, int code,
                         const uint32_t* pixelTable);

// The whole mono render: builds the pixel table (for a frame of fewer pixels than counts, only
// the entries of its smallest to its largest count; the thread's table is kept between renders
// and its runs at black and at the top written again only where they change), then fills the
// bitmap. Does nothing without frame, bitmap, levels or pixels.
void renderMono(const uint16_t* frame, uint32_t* bits, int64_t W, int64_t H, int code,
                const uint32_t* lut, int levels, const MonoTone& tone);

}  // namespace mono
