#pragma once
// Uncompressed TIFF files: 8- and 16-bit mono, 24- and 48-bit RGB, one page per frame, with
// the image's description, date-time and user texts. Pure code over files and buffers.
#include "camera/Pixels.h"
#include "document/ImageFileBytes.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

// The four kinds, numbered as the image file types.
enum TiffKind : int { TiffMono8 = 1, TiffMono16 = 2, TiffRgb24 = 3, TiffRgb48 = 4 };

// Result codes of the reader.
enum TiffReadCode : int {
    TiffRead = 0,           // every page read
    TiffNotTiff = -2,       // not a TIFF the library can open
    TiffCompressed = 1,     // Compression is not 1
    TiffPhotometric = 2,    // PhotometricInterpretation is 0 or above 2
    TiffUnsupported = 3,    // a size, depth, sample count or layout this reader does not take
    TiffNoRoom = 4,         // the destination had no room for the pages (and has said so)
};

// What the reader takes from a file besides its pixels.
struct TiffInfo {
    int32_t width = 0;
    int32_t height = 0;
    int32_t frames = 0;
    TiffKind kind = TiffMono16;
    std::string description;
    std::string dateTime;
    bool hasDateTime = false;
    std::string user;
    uint16_t channelLow[3] = {};
    uint16_t channelHigh[3] = {};
};

struct TiffImage : TiffInfo {
    // Mono: width x height x frames counts, page after page (8-bit samples as 0 to 255).
    FillBuffer<uint16_t> mono;
    // Colour: width x height x frames pixels, page after page; 8-bit samples as 0 to 255.
    FillBuffer<Rgb48Pixel> rgb;
};

// Where the reader puts the pages of a file, so that they go from the file straight into
// their owner's buffers. After the first page's checks it is told the size and kind every page
// must have and the most pages the file can hold; then each page is asked for in turn, just
// before it is read, never more than that most; at the end it is told how many were read. Mono
// pages are width x height counts, colour pages width x height pixels. A false begin or a null
// page refuses the file with TiffNoRoom: the destination has then said why. A refused file may
// leave pages written in part.
class TiffDestination {
public:
    virtual ~TiffDestination() = default;
    virtual bool begin(TiffKind kind, int32_t width, int32_t height, uint32_t mostPages) = 0;
    virtual uint16_t* monoPage(uint32_t page) = 0;
    virtual Rgb48Pixel* colourPage(uint32_t page) = 0;
    virtual void end(uint32_t pages) = 0;
};

// What the probe needs: the pages' size and kind. The probe walks the pages with the reader's
// limits; `refusal` holds the reader's message for a file it would refuse for its size, its page
// count or a layout it does not read (compressed and other-photometric files are left to the
// reader, which tries them as raw image files).
struct TiffProbe {
    int64_t width = 0;
    int64_t height = 0;
    TiffKind kind = TiffMono16;
    std::string refusal;
};

// Reads a whole TIFF, walking its pages once, in order, each checked before it is read (at most
// 65535 pages, and no more than the file's length can hold). With TiffCompressed and
// TiffPhotometric the texts, kind and size have been taken; pixels are read only with TiffRead.
// `error` holds a message for any other code than TiffRead (empty for TiffNotTiff from a
// buffer, and for TiffNoRoom).
int readTiffImage(std::span<const uint8_t> bytes, TiffInfo& info, TiffDestination& to,
                  std::string& error);
int readTiffFile(const std::string& path, TiffInfo& info, TiffDestination& to,
                 std::string& error);
// The same into an image of its own, whose buffers are empty unless the file is read; a file
// too large for memory is TiffUnsupported with its message.
int readTiffImage(std::span<const uint8_t> bytes, TiffImage& image, std::string& error);
int readTiffFile(const std::string& path, TiffImage& image, std::string& error);
// False when the library cannot open it as a TIFF.
bool probeTiffImage(std::span<const uint8_t> bytes, TiffProbe& probe);
bool probeTiffFile(const std::string& path, TiffProbe& probe);

// One page to write: mono counts for the mono kinds, packed red-green-blue bytes for TiffRgb24,
// colour pixels for TiffRgb48; width x height of them.
struct TiffPage {
    std::span<const uint16_t> mono;
    std::span<const uint8_t> rgb8;
    std::span<const Rgb48Pixel> rgb48;
};

struct TiffWriteJob {
    TiffKind kind = TiffMono16;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pages = 1;
    std::string description;
    std::string dateTime;
    std::string user;
    // TiffMono8: the counts are 8-bit values already (read from an 8-bit file) and are written
    // as they are, not as bits 4 to 11.
    bool eightBitCounts = false;
    // Called once per page, in order, just before the page is written.
    std::function<TiffPage(int32_t page)> page;
};

// The largest file a TIFF's 32-bit offsets address.
inline constexpr uint64_t kTiffMaxFileBytes = 0xFFFFFFFFull;
// A bound on the length of the file the job writes (never below it).
uint64_t tiffFileBytes(const TiffWriteJob& job);

// Writes the file whole or not at all, each page as one strip; false with a message when it
// cannot be created or written, or would pass kTiffMaxFileBytes (refused before writing).
bool writeTiffFile(const std::string& path, const TiffWriteJob& job, std::string& error);

// The 8-bit sample of a count: bits 4 to 11.
constexpr uint8_t tiff8Sample(uint16_t count) { return uint8_t(count >> 4); }
