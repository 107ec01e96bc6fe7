#pragma once
// The raw image file (.img): one frame of 16-bit counts with the image's texts, the camera
// region, the display and colour levels, and a trailer with peak, ADC offset, exposure and the
// colour flag. Little-endian, no padding:
//
//   0    char[4]    "QVI" and a NUL
//   4    char[120]  description          124  char[120]  user
//   244  char[20]   date and time "%Y:%m:%d %H:%M:%S"
//   264  int32      width                268  int32      height
//   272  int32[6]   region: parallel binning, serial binning, parallel origin, serial origin,
//                   parallel size, serial size
//   296  int32      display high level   300  int32      display low level
//   304  uint16[3]  channel low levels   310  uint16[3]  channel high levels
//   316  uint16[width × height]  the pixels, width per row, row after row
//   then int32 peak, int32 ADC offset, int32 exposure in ms, uint8 colour flag
//
// Width and height describe the rows as stored. A document whose width and height were
// exchanged for an odd rotation (its pixels stay in the camera's order) passes its height as
// the width and its width as the height, so that the file is self-consistent and reads back
// into the same document.
#include "camera/CameraRegion.h"
#include "document/ImageFileBytes.h"

#include <array>
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

inline constexpr int kRawMagicSize = 4;
inline constexpr int kRawDescriptionSize = 120;
inline constexpr int kRawUserSize = 120;
inline constexpr int kRawDateTimeSize = 20;
inline constexpr int kRawWidthOffset = 264;
inline constexpr int kRawRegionOffset = 272;
inline constexpr int kRawHeaderSize = 316;
inline constexpr int kRawTrailerSize = 13;

// Sane limits on the image size read from or written to a file.
inline constexpr int32_t kRawMaxDimension = 1 << 20;
inline constexpr int64_t kRawMaxPixels = int64_t(1) << 28;

// Length of the file of a width × height image: 329 + 2 × width × height.
constexpr int64_t rawImageFileSize(int32_t width, int32_t height)
{
    return kRawHeaderSize + 2 * int64_t(width) * height + kRawTrailerSize;
}

// Everything a raw image file holds. Texts longer than their field (119 characters for the
// description and the user, 19 for the date) are cut to fit when written; a cut never splits a
// UTF-8 sequence.
struct RawImageContent {
    std::string description;    // CVantorDoc::m_strDescription
    std::string user;           // CVantorDoc::m_strUser
    std::string dateTime;       // CVantorDoc::m_strDateTime
    int32_t width = 0;          // pixels per stored row
    int32_t height = 0;         // stored rows
    StoredRegion region{};      // the camera's current region when written
    int32_t highLevel = 0;      // CVantorDoc::m_nHighLevel
    int32_t lowLevel = 0;       // CVantorDoc::m_nLowLevel
    std::array<uint16_t, 3> channelLow{};   // CVantorDoc::m_wChannelLow
    std::array<uint16_t, 3> channelHigh{};  // CVantorDoc::m_wChannelHigh
    int32_t peak = 0;           // CVantorDoc::m_nPeak
    int32_t adcOffset = 0;      // CVantorDoc::m_nAdcOffset
    int32_t exposureMs = 0;     // CVantorDoc::m_nExposureMs
    uint8_t colorFlag = 0;      // low byte of CVantorDoc::m_bColor
    FillBuffer<uint16_t> pixels;   // width × height, row after row
};

// What the dark-file loader takes from a file.
struct DarkFrameFile {
    int32_t width = 0;
    int32_t height = 0;
    StoredRegion region{};
    std::vector<uint16_t> pixels;  // width × height
    int32_t exposureMs = 0;
};

// The start of a file as far as the image size and the region (the probe and the dark-file
// search need no more).
struct RawImageHeaderInfo {
    int32_t width = 0;
    int32_t height = 0;
    StoredRegion region{};
};

// Writers. `pixels` must hold width × height counts; an image size the readers would refuse is
// not written. The stream writer returns whether every byte went out; the file writer creates
// (or truncates) the file and reports a failure to create, write or close it in `error`.
bool writeRawImage(std::ostream& out, const RawImageContent& content,
                   std::span<const uint16_t> pixels);
bool writeRawImage(std::ostream& out, const RawImageContent& content);
// With `keepExisting` a file already under the name is never replaced: the write fails, and
// `nameTaken` (when given) says that this was why (no message in `error` then).
bool writeRawImage(const std::string& path, const RawImageContent& content,
                   std::span<const uint16_t> pixels, std::string& error,
                   bool keepExisting = false, bool* nameTaken = nullptr);
bool writeRawImage(const std::string& path, const RawImageContent& content, std::string& error);

// Readers. Each refuses, with a message in `error`, a file that cannot be opened, does not start
// with "QVI", gives a width or height that is not positive or above the limits, or is shorter
// than the image size it gives; nothing is allocated before the size has been checked against
// the file's length.
// The document reader: every field (the region too, which the document skips).
bool readRawImage(const std::string& path, RawImageContent& content, std::string& error);
// File Open's probe: size and region only, the file checked as the document reader checks it.
// `rawFile`, when given, says whether the file opened and is a raw image file at all.
bool readRawImageHeader(const std::string& path, RawImageHeaderInfo& info, std::string& error,
                        bool* rawFile = nullptr);
// The dark-file loader: size, region, pixels and exposure; the colour flag need not be present.
// A file whose pixel count differs from the count its region covers is refused as well, so that
// the bias subtraction over the region stays inside the frame.
bool readDarkFrameFile(const std::string& path, DarkFrameFile& dark, std::string& error);
