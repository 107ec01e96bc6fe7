#pragma once
// Uncompressed 24-bit BMP files with the 14-byte file header and the 40-byte info header.
// Written bottom-up; read bottom-up or, for a negative height, top-down.
#include "camera/Pixels.h"
#include "document/PixelDestination.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int kBmpHeadersSize = 54;

struct BmpImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb48Pixel> rgb;   // width x height from the top row, samples 0 to 255
};

// Bytes per stored row: 3 x width rounded up to a multiple of 4.
constexpr int64_t bmpRowBytes(int64_t width) { return (3 * width + 3) / 4 * 4; }

// The size the headers give, as absolute values; false for a file the reader refuses, with
// the reader's message in `refusal` (none without "BM" and both headers: no bitmap file).
bool probeBmpImage(std::span<const uint8_t> bytes, int64_t& width, int64_t& height,
                   std::string* refusal = nullptr);
bool probeBmpFile(const std::string& path, int64_t& width, int64_t& height,
                  std::string* refusal = nullptr);
// Reads the image into the destination, which is asked once, after the headers' checks; a file
// is read in pieces, never held whole. False with the reader's message when the file is refused
// (the destination's rows may then be written in part), with none when the destination had no
// room.
bool readBmpImage(std::span<const uint8_t> bytes, const ColourDestination& to, std::string& error);
bool readBmpFile(const std::string& path, const ColourDestination& to, std::string& error);
// The same into an image of its own; the image is empty when the file is refused.
bool readBmpImage(std::span<const uint8_t> bytes, BmpImage& image, std::string& error);
bool readBmpFile(const std::string& path, BmpImage& image, std::string& error);

// The file of width x height pixels 0x00RRGGBB given from the top row.
std::vector<uint8_t> encodeBmp(int32_t width, int32_t height, std::span<const uint32_t> pixels);
// False with a message when the file cannot be created or written.
bool writeBmpFile(const std::string& path, int32_t width, int32_t height,
                  std::span<const uint32_t> pixels, std::string& error);
