#pragma once
// JPEG files: read into colour pixels (grey files as equal red, green and blue), written as
// baseline RGB from 8-bit samples. A damaged file never ends the program: the library's errors
// return to the reader, which refuses the file; its warnings do not (a truncated file is read
// with its missing rows grey). A file is refused before any pixel buffer is made when it is of a
// kind the reader does not read (a precision other than 8 bits, the lossless or hierarchical
// process, colours other than grey and colour), when it claims more pixels than its image data
// can carry (comments and application segments do not count), when it is progressive or
// arithmetic-coded and larger than the limits below, or when it has more scans than its size
// allows. A file is read through a window of the reader's own, never held whole, and its rows go
// from the decoder straight into their destination.
#include "camera/Pixels.h"
#include "document/PixelDestination.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The largest progressive JPEG read (the library keeps a progressive image whole): 2^25 pixels,
// e.g. 8192 x 4096. The largest arithmetic-coded one (its data need not grow with the pixels,
// so a few hundred bytes can claim the whole limit): 2^22 pixels, e.g. 2048 x 2048.
inline constexpr uint64_t kJpegMaxProgressivePixels = uint64_t(1) << 25;
inline constexpr uint64_t kJpegMaxArithmeticPixels = uint64_t(1) << 22;
// The decoder visits every block of every scan, however little data a scan holds: at most 128
// scans are read, and no more than 5 x 2^28 pixels over all scans (40 scans of the largest
// progressive image, 111 of 12 megapixels, 5 of the largest sequential one).
inline constexpr uint64_t kJpegMaxScans = 128;
inline constexpr uint64_t kJpegMaxScanPixels = uint64_t(5) << 28;

// The most scans read for an image of `pixels` pixels.
constexpr uint64_t jpegScansAllowed(uint64_t pixels)
{
    return pixels > kJpegMaxScanPixels / kJpegMaxScans ? kJpegMaxScanPixels / pixels
                                                       : kJpegMaxScans;
}

struct JpegImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Rgb48Pixel> rgb;   // width x height, samples 0 to 255
};

// The scans the decoder meets: the start-of-scan markers up to the end of the image, found as
// the decoder finds them (segments by their lengths, a scan's data up to the next marker that
// ends it).
uint64_t jpegScanCount(std::span<const uint8_t> bytes);

// The size from the header; false when it is no JPEG the reader takes. `refusal` then holds
// the reader's message for a JPEG of a kind it does not read (its precision, its process, its
// colours), and nothing for a file that is no readable JPEG at all.
bool probeJpegImage(std::span<const uint8_t> bytes, int64_t& width, int64_t& height,
                    std::string* refusal = nullptr);
bool probeJpegFile(const std::string& path, int64_t& width, int64_t& height,
                   std::string* refusal = nullptr);

// Reads the image into the destination, which is asked once, after every check; false with the
// reader's message when the file is refused (the destination's rows may then be written in
// part), and with no message when the destination had no room.
bool readJpegImage(std::span<const uint8_t> bytes, const ColourDestination& to,
                   std::string& error);
bool readJpegFile(const std::string& path, const ColourDestination& to, std::string& error);
// The same into an image of its own; the image is empty when the file is refused.
bool readJpegImage(std::span<const uint8_t> bytes, JpegImage& image, std::string& error);
bool readJpegFile(const std::string& path, JpegImage& image, std::string& error);

// Writes width x height pixels given as packed red-green-blue bytes, row after row from the
// top. False with a message when the file cannot be created or written.
bool writeJpegFile(const std::string& path, int32_t width, int32_t height,
                   std::span<const uint8_t> rgb, int quality, std::string& error);
