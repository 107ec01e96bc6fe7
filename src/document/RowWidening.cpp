/*
 * Each function reads three bytes (or one, for grey) per pixel from the source row and writes
 * exactly `pixels` entries to `out`, so the caller must size both rows.
 */
#include "document/RowWidening.h"

void widenRgbRow(const uint8_t* rgb, Rgb48Pixel* out, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x)
        out[x] = Rgb48Pixel{rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]};
}

void widenBgrRow(const uint8_t* bgr, Rgb48Pixel* out, size_t pixels)
{
    // Byte 2 of each triple is red: for x = 1, bgr[5] becomes red and bgr[3] blue.
    for (size_t x = 0; x < pixels; ++x)
        out[x] = Rgb48Pixel{bgr[3 * x + 2], bgr[3 * x + 1], bgr[3 * x]};
}

void widenGreyRow(const uint8_t* grey, Rgb48Pixel* out, size_t pixels)
{
    for (size_t x = 0; x < pixels; ++x)
        out[x] = Rgb48Pixel{grey[x], grey[x], grey[x]};
}
