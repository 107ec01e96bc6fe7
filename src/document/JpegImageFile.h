#pragma once
// JPEG files: read into colour pixels (grey files as equal red, green and blue), written as
// baseline RGB from 8-bit samples. A damaged file never ends the program: the library's errors,
// and its warnings about corrupt or missing data, return to the reader, which refuses the file.
#include "camera/Pixels.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct JpegImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb48Pixel> rgb;   // width x height, samples 0 to 255
};

// The size from the header; false when it is not a readable JPEG header.
bool probeJpegImage(std::span<const uint8_t> bytes, int64_t& width, int64_t& height);
bool probeJpegFile(const std::string& path, int64_t& width, int64_t& height);
bool readJpegImage(std::span<const uint8_t> bytes, JpegImage& image, std::string& error);
bool readJpegFile(const std::string& path, JpegImage& image, std::string& error);

// Writes width x height pixels given as packed red-green-blue bytes, row after row from the
// top. False with a message when the file cannot be created or written.
bool writeJpegFile(const std::string& path, int32_t width, int32_t height,
                   std::span<const uint8_t> rgb, int quality, std::string& error);
