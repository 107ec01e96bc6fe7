/*
 * Reads and writes the raw image file. The header starts with the QVI magic and holds three text
 * fields, the size, the stored region, levels and channel bounds. Then come width x height
 * little-endian 16-bit pixels, then a trailer of peak, adcOffset, exposureMs and a colour flag.
 * Each reader goes through openChecked, which checks magic, size and file length before any pixel
 * buffer is made. Writers check the pixels against the size, then pass header, pixels and trailer
 * to a sink: a stream, or a WholeFileWrite committed only when every byte went out.
 */
#include "document/RawImageFile.h"

#include "document/SaveFailure.h"
#include "files/RegularFile.h"
#include "files/WholeFileWrite.h"
#include "framework/StringTable.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <ostream>

namespace {

// The fields follow each other with no gaps: the six 32-bit region values take 24 bytes, each
// level four, and each set of three 16-bit channel bounds six.
constexpr int kDescriptionOffset = 4;
constexpr int kUserOffset = kDescriptionOffset + kRawDescriptionSize;
constexpr int kDateTimeOffset = kUserOffset + kRawUserSize;
constexpr int kHighLevelOffset = kRawRegionOffset + 24;
constexpr int kLowLevelOffset = kHighLevelOffset + 4;
constexpr int kChannelLowOffset = kLowLevelOffset + 4;
constexpr int kChannelHighOffset = kChannelLowOffset + 6;
// These checks tie the layout to the size constants: if a text field's size changes, the build
// fails instead of writing a shifted header.
static_assert(kDateTimeOffset + kRawDateTimeSize == kRawWidthOffset);
static_assert(kChannelHighOffset + 6 == kRawHeaderSize);

// Trailer bytes a reader needs: all for the document, all but the colour flag for dark files.
constexpr int kTrailerWithoutFlag = kRawTrailerSize - 1;

using Header = std::array<uint8_t, kRawHeaderSize>;
using Trailer = std::array<uint8_t, kRawTrailerSize>;

// Replaces only the first %1, %2 and %3 of the loaded text; a mark the text lacks is skipped, so
// callers may pass numbers a message does not show.
std::string message(int id, const std::string& path, int64_t a = 0, int64_t b = 0)
{
    std::string text = fw::loadString(id);
    auto put = [&text](const std::string& mark, const std::string& value) {
        const size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, mark.size(), value);
    };
    put("%1", path);
    put("%2", std::to_string(a));
    put("%3", std::to_string(b));
    return text;
}

void putInt32(uint8_t* at, int32_t value)
{
    const uint32_t v = uint32_t(value);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

void putUint16(uint8_t* at, uint16_t v)
{
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
}

int32_t getInt32(const uint8_t* at)
{
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 |
                   uint32_t(at[3]) << 24);
}

uint16_t getUint16(const uint8_t* at)
{
    return uint16_t(at[0] | at[1] << 8);
}

// The part of a text that fits a field of `size` bytes with its NUL: up to an embedded NUL, at
// most size − 1 bytes, and not ending inside a UTF-8 sequence that the cut would split.
size_t fittingLength(const std::string& text, size_t size)
{
    size_t length = std::min(text.find('\0'), text.size());
    if (length <= size - 1)
        return length;
    // Example with size 5 and text abc followed by C3 A9: the cut falls at 4, on the continuation
    // byte A9. Walking back finds the lead C3 at 3, whose 2-byte sequence the cut would split, so
    // the cut moves to 3 and abc is kept.
    size_t cut = size - 1;
    auto continuation = [&text](size_t i) { return (uint8_t(text[i]) & 0xC0) == 0x80; };
    if (continuation(cut)) {
        size_t lead = cut;
        while (lead > 0 && cut - lead < 3 && continuation(lead - 1))
            --lead;
        if (lead > 0) {
            --lead;
            const uint8_t c = uint8_t(text[lead]);
            const size_t sequence = c >= 0xF8 ? 0
                                  : c >= 0xF0 ? 4
                                  : c >= 0xE0 ? 3
                                  : c >= 0xC0 ? 2
                                              : 0;
            // Only a well-formed sequence lying within the text and reaching past the cut moves
            // it; a stray continuation byte or a bad lead byte leaves the cut at size - 1.
            bool whole = sequence != 0 && lead + sequence <= length && lead + sequence > cut;
            for (size_t i = lead + 1; whole && i < lead + sequence; ++i)
                whole = continuation(i);
            if (whole)
                cut = lead;
        }
    }
    return cut;
}

void putText(uint8_t* field, size_t size, const std::string& text)
{
    // Zeroing first pads a short text with NULs, and since at most size - 1 bytes are copied, the
    // field's last byte is always NUL.
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), fittingLength(text, size));
}

std::string getText(const uint8_t* field, size_t size)
{
    const auto* end = static_cast<const uint8_t*>(std::memchr(field, 0, size));
    return std::string(reinterpret_cast<const char*>(field),
                       end ? size_t(end - field) : size);
}

bool validSize(int32_t width, int32_t height)
{
    // The product is taken in 64 bits so two large sides cannot overflow before kRawMaxPixels is
    // compared.
    return width > 0 && height > 0 && width <= kRawMaxDimension && height <= kRawMaxDimension &&
           int64_t(width) * height <= kRawMaxPixels;
}

// "QVI" within the first four bytes read as a text (up to a NUL).
bool hasMagic(const uint8_t* bytes)
{
    const std::string text = getText(bytes, kRawMagicSize);
    return text.find("QVI") != std::string::npos;
}

bool readBytes(std::FILE* in, void* to, size_t count)
{
    return std::fread(to, 1, count, in) == count;
}

template <typename Buffer>
bool readPixels(std::FILE* in, Buffer& pixels)
{
    // The bytes go straight into the buffer; only a big-endian host then swaps each value's two
    // bytes, since the file holds them low byte first.
    if (!readBytes(in, pixels.data(), pixels.size() * 2))
        return false;
    if constexpr (std::endian::native != std::endian::little) {
        for (uint16_t& p : pixels)
            p = uint16_t(p >> 8 | p << 8);
    }
    return true;
}

bool contentFits(const RawImageContent& content, std::span<const uint16_t> pixels)
{
    // The pixel count must be exactly width x height, so the header written never disagrees with
    // the pixels after it.
    return validSize(content.width, content.height) &&
           pixels.size() == size_t(content.width) * size_t(content.height);
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// An open file with its length and its checked header.
struct OpenedFile {
    std::unique_ptr<std::FILE, FileCloser> in;
    Header header{};
    int32_t width = 0;
    int32_t height = 0;
};

// Opens a file and checks the magic, the image size and that the file holds the header, the
// pixels and `trailerNeeded` bytes after them. Leaves the stream at the first pixel. Only a
// regular file is opened, checked on the open descriptor, so nothing else is waited on.
// `rawFile`, when given, says that the file opened and has the magic.
bool openChecked(const std::string& path, int trailerNeeded, OpenedFile& file, std::string& error,
                 bool* rawFile = nullptr)
{
    RegularFileOpen why;
    uint64_t length = 0;
    const int fd = openRegularFileDescriptor(path, why, kAnyFileSize, &length);
    std::FILE* in = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!in) {
        // When fdopen fails the descriptor is still unowned and is closed here; once it succeeds,
        // closing the stream closes it.
        if (fd >= 0)
            ::close(fd);
        error = message(why == RegularFileOpen::NotRegular ? res::IDS_IMAGE_NOT_REGULAR
                                                           : res::IDS_RAW_CANNOT_OPEN,
                        path);
        return false;
    }
    file.in.reset(in);
    // A file shorter than the header is read as far as it goes, so its magic can still be judged:
    // a short file with the magic is reported truncated, one without it as no raw image.
    const size_t available = size_t(std::min<uint64_t>(length, kRawHeaderSize));
    if (!readBytes(in, file.header.data(), available)) {
        error = message(res::IDS_RAW_READ_FAILED, path);
        return false;
    }
    if (available < size_t(kRawMagicSize) || !hasMagic(file.header.data())) {
        error = message(res::IDS_RAW_NOT_RAW_IMAGE, path);
        return false;
    }
    // Set once the magic is found, so a later failure still tells the caller the file is a raw
    // image, only a damaged one.
    if (rawFile)
        *rawFile = true;
    if (available < size_t(kRawHeaderSize)) {
        error = message(res::IDS_RAW_TRUNCATED, path);
        return false;
    }
    file.width = getInt32(file.header.data() + kRawWidthOffset);
    file.height = getInt32(file.header.data() + kRawWidthOffset + 4);
    if (!validSize(file.width, file.height)) {
        error = message(res::IDS_RAW_BAD_SIZE, path, file.width, file.height);
        return false;
    }
    // The file must be as long as a full file of this size, less the trailer bytes this reader
    // does not need; dark frames need one byte fewer. This comes before any pixel buffer, so a
    // header claiming a huge image in a small file is refused without the allocation.
    if (int64_t(length) <
        rawImageFileSize(file.width, file.height) - kRawTrailerSize + trailerNeeded) {
        error = message(res::IDS_RAW_TRUNCATED, path);
        return false;
    }
    return true;
}

// The six values go to StoredRegion in file order; encodeFrame stores parallel binning, serial
// binning, parallel origin, serial origin, parallel size, serial size, so a round trip holds while
// StoredRegion takes its values in that order.
StoredRegion regionOf(const Header& header)
{
    const uint8_t* at = header.data() + kRawRegionOffset;
    return StoredRegion{getInt32(at),      getInt32(at + 4),  getInt32(at + 8),
                        getInt32(at + 12), getInt32(at + 16), getInt32(at + 20)};
}

// Pixels the region covers: serial size / serial binning × parallel size / parallel binning;
// -1 for a region without a positive binning.
int64_t regionPixelCount(const StoredRegion& r)
{
    // Integer division drops partial bins: 1025 serial at binning 2 and 768 parallel at binning 2
    // give 512 x 384 = 196608. The -1 never equals a positive pixel count.
    if (r.serialBinning <= 0 || r.parallelBinning <= 0 || r.serialSize < 0 || r.parallelSize < 0)
        return -1;
    return int64_t(r.serialSize / r.serialBinning) * (r.parallelSize / r.parallelBinning);
}

}  // namespace

namespace {

// The header and the trailer of a file holding `content`.
void encodeFrame(const RawImageContent& content, Header& header, Trailer& trailer)
{
    // Both blocks start zeroed, so every byte no field sets goes out as zero; the four bytes
    // copied from "QVI" include its NUL.
    header = Header{};
    uint8_t* h = header.data();
    std::memcpy(h, "QVI", 4);
    putText(h + kDescriptionOffset, kRawDescriptionSize, content.description);
    putText(h + kUserOffset, kRawUserSize, content.user);
    putText(h + kDateTimeOffset, kRawDateTimeSize, content.dateTime);
    putInt32(h + kRawWidthOffset, content.width);
    putInt32(h + kRawWidthOffset + 4, content.height);
    const StoredRegion& r = content.region;
    const int32_t region[6] = {r.parallelBinning, r.serialBinning, r.parallelOrigin,
                               r.serialOrigin,    r.parallelSize,  r.serialSize};
    for (int i = 0; i < 6; ++i)
        putInt32(h + kRawRegionOffset + 4 * i, region[i]);
    putInt32(h + kHighLevelOffset, content.highLevel);
    putInt32(h + kLowLevelOffset, content.lowLevel);
    for (int i = 0; i < 3; ++i) {
        putUint16(h + kChannelLowOffset + 2 * i, content.channelLow[i]);
        putUint16(h + kChannelHighOffset + 2 * i, content.channelHigh[i]);
    }
    trailer = Trailer{};
    putInt32(trailer.data(), content.peak);
    putInt32(trailer.data() + 4, content.adcOffset);
    putInt32(trailer.data() + 8, content.exposureMs);
    trailer[12] = content.colorFlag;
}

// Writes every byte of `bytes`; the pixels of a little-endian host go out as they are held.
template <typename Sink>
bool writeFrame(const RawImageContent& content, std::span<const uint16_t> pixels, Sink&& sink)
{
    // Header, pixels and trailer go out in the order the readers take them; the first write the
    // sink reports as failed ends the frame with false.
    Header header;
    Trailer trailer;
    encodeFrame(content, header, trailer);
    if (!sink(header.data(), header.size()))
        return false;
    if constexpr (std::endian::native == std::endian::little) {
        if (!sink(pixels.data(), pixels.size_bytes()))
            return false;
    } else {
        // A big-endian host converts through a buffer of 4096 values: 10000 pixels go out as 4096,
        // 4096 and 1808.
        uint8_t chunk[8192];
        for (size_t i = 0; i < pixels.size();) {
            const size_t n = std::min(pixels.size() - i, sizeof chunk / 2);
            for (size_t k = 0; k < n; ++k)
                putUint16(chunk + 2 * k, pixels[i + k]);
            if (!sink(chunk, 2 * n))
                return false;
            i += n;
        }
    }
    return sink(trailer.data(), trailer.size());
}

bool writeRawImage(std::FILE* f, const RawImageContent& content, std::span<const uint16_t> pixels)
{
    return writeFrame(content, pixels, [f](const void* data, size_t size) {
        return std::fwrite(data, 1, size, f) == size;
    });
}

}  // namespace

bool writeRawImage(std::ostream& out, const RawImageContent& content,
                   std::span<const uint16_t> pixels)
{
    // Nothing is written when the pixels do not match the size; after a failed write, bytes
    // already written stay in the stream.
    if (!contentFits(content, pixels))
        return false;
    return writeFrame(content, pixels, [&out](const void* data, size_t size) {
        out.write(static_cast<const char*>(data), std::streamsize(size));
        return bool(out);
    });
}

bool writeRawImage(std::ostream& out, const RawImageContent& content)
{
    return writeRawImage(out, content, content.pixels);
}

bool writeRawImage(const std::string& path, const RawImageContent& content,
                   std::span<const uint16_t> pixels, std::string& error, bool keepExisting,
                   bool* nameTaken)
{
    if (nameTaken)
        *nameTaken = false;
    if (!contentFits(content, pixels)) {
        error = message(res::IDS_RAW_INVALID_IMAGE, path, content.width, content.height);
        return false;
    }
    WholeFileWrite write(path, keepExisting ? WholeFileWrite::Existing::Keep
                                            : WholeFileWrite::Existing::Replace);
    std::FILE* f = write.open() ? write.stream() : nullptr;
    // Either commit or fail is called, the latter with errno as the failed open or write left it,
    // so failure() below reports how this attempt ended.
    const bool written = f && writeRawImage(f, content, pixels) ? write.commit() : write.fail(errno);
    if (!written) {
        // A taken name is reported only through nameTaken, with the message cleared; every other
        // failure gets a message.
        if (write.failure() == WholeFileWrite::Failure::NameTaken) {
            if (nameTaken)
                *nameTaken = true;
            error.clear();
            return false;
        }
        error = saveFailureMessage(write.failure(), path, res::IDS_RAW_CANNOT_CREATE);
        return false;
    }
    return true;
}

bool writeRawImage(const std::string& path, const RawImageContent& content, std::string& error)
{
    return writeRawImage(path, content, content.pixels, error);
}

bool readRawImage(const std::string& path, RawImageContent& content, std::string& error)
{
    OpenedFile file;
    if (!openChecked(path, kRawTrailerSize, file, error))
        return false;
    const uint8_t* h = file.header.data();
    // The content is built in a local and moved out only after everything is read, so a failure
    // leaves the caller's content as it was.
    RawImageContent c;
    c.description = getText(h + kDescriptionOffset, kRawDescriptionSize);
    c.user = getText(h + kUserOffset, kRawUserSize);
    c.dateTime = getText(h + kDateTimeOffset, kRawDateTimeSize);
    c.width = file.width;
    c.height = file.height;
    c.region = regionOf(file.header);
    c.highLevel = getInt32(h + kHighLevelOffset);
    c.lowLevel = getInt32(h + kLowLevelOffset);
    for (int i = 0; i < 3; ++i) {
        c.channelLow[i] = getUint16(h + kChannelLowOffset + 2 * i);
        c.channelHigh[i] = getUint16(h + kChannelHighOffset + 2 * i);
    }
    c.pixels.resize(size_t(file.width) * size_t(file.height));
    Trailer trailer{};
    if (!readPixels(file.in.get(), c.pixels) ||
        !readBytes(file.in.get(), trailer.data(), trailer.size())) {
        error = message(res::IDS_RAW_READ_FAILED, path);
        return false;
    }
    c.peak = getInt32(trailer.data());
    c.adcOffset = getInt32(trailer.data() + 4);
    c.exposureMs = getInt32(trailer.data() + 8);
    c.colorFlag = trailer[12];
    content = std::move(c);
    return true;
}

bool readRawImageHeader(const std::string& path, RawImageHeaderInfo& info, std::string& error,
                        bool* rawFile)
{
    OpenedFile file;
    // False before opening, so a file that cannot be opened or lacks the magic reports no raw
    // file. The full length, pixels and trailer included, is still required.
    if (rawFile)
        *rawFile = false;
    if (!openChecked(path, kRawTrailerSize, file, error, rawFile))
        return false;
    info.width = file.width;
    info.height = file.height;
    info.region = regionOf(file.header);
    return true;
}

bool readDarkFrameFile(const std::string& path, DarkFrameFile& dark, std::string& error)
{
    OpenedFile file;
    if (!openChecked(path, kTrailerWithoutFlag, file, error))
        return false;
    DarkFrameFile d;
    d.width = file.width;
    d.height = file.height;
    d.region = regionOf(file.header);
    // A dark frame must hold exactly as many pixels as its region gives at its binning; otherwise
    // it is refused before its pixels are read.
    if (regionPixelCount(d.region) != int64_t(d.width) * d.height) {
        error = message(res::IDS_RAW_REGION_MISMATCH, path);
        return false;
    }
    d.pixels.resize(size_t(d.width) * size_t(d.height));
    uint8_t values[kTrailerWithoutFlag];
    if (!readPixels(file.in.get(), d.pixels) ||
        !readBytes(file.in.get(), values, sizeof values)) {
        error = message(res::IDS_RAW_READ_FAILED, path);
        return false;
    }
    d.exposureMs = getInt32(values + 8);
    dark = std::move(d);
    return true;
}
