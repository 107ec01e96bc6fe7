#include "document/BmpImageFile.h"

#include "document/ImageFileBytes.h"
#include "document/RowWidening.h"
#include "document/SaveFailure.h"
#include "files/WholeFileWrite.h"
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

uint32_t u32(std::span<const uint8_t> b, size_t at)
{
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}
uint16_t u16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = uint8_t(v >> (8 * i));
}

bool headersPresent(std::span<const uint8_t> bytes)
{
    return bytes.size() >= size_t(kBmpHeadersSize) && bytes[0] == 'B' && bytes[1] == 'M';
}

// Pixels follow the headers; a larger info header moves them to the stored offset.
uint64_t pixelStart(std::span<const uint8_t> bytes)
{
    const uint32_t offset = u32(bytes, 10);
    return offset >= uint32_t(kBmpHeadersSize) ? offset : kBmpHeadersSize;
}

// The file holds every row of the size it gives (the last row need not carry its padding).
bool rowsPresent(std::span<const uint8_t> bytes, int64_t w, int64_t h, uint64_t fileSize)
{
    return pixelStart(bytes) + uint64_t(bmpRowBytes(w)) * uint64_t(h - 1) + uint64_t(3 * w) <=
           fileSize;
}

// The size the headers give and the order of the rows.
struct BmpLayout {
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
};

// The reader's checks, on the headers and the file's length alone: false with the reader's
// message for a file it does not read.
bool checkHeaders(std::span<const uint8_t> bytes, uint64_t fileSize, const std::string& name,
                  BmpLayout& layout, std::string& error)
{
    if (!headersPresent(bytes)) {
        error = imageFileMessage(res::IDS_BMP_UNSUPPORTED, name);
        return false;
    }
    const int64_t w = int32_t(u32(bytes, 18));
    const int64_t h = std::llabs(int64_t(int32_t(u32(bytes, 22))));
    const uint32_t infoSize = u32(bytes, 14);
    const uint16_t bits = u16(bytes, 28);
    const uint32_t compression = u32(bytes, 30);
    // What is refused is named: run-length compression, a palette, another depth.
    if (compression == 1 || compression == 2) {
        error = imageFileMessage(res::IDS_BMP_RLE, name);
        return false;
    }
    if (compression == 0 && infoSize >= 40 && bits != 24) {
        error = imageFileMessage(bits <= 8 ? res::IDS_BMP_PALETTE : res::IDS_BMP_DEPTH, name, bits);
        return false;
    }
    if (bits != 24 || compression != 0 || infoSize < 40) {
        error = imageFileMessage(res::IDS_BMP_UNSUPPORTED, name);
        return false;
    }
    // A negative height is a top-down file, a negative width no bitmap at all.
    if (!imageSizeAcceptable(w, h)) {
        error = imageSizeMessage(name, w, h);
        return false;
    }
    if (!rowsPresent(bytes, w, h, fileSize)) {
        error = imageFileMessage(res::IDS_IMAGE_TRUNCATED, name);
        return false;
    }
    layout = BmpLayout{w, h, int32_t(u32(bytes, 22)) < 0};
    return true;
}

// The probe refuses what the reader refuses, with its message; a file without "BM" and both
// headers is no bitmap file at all and gets none.
bool probeHeaders(std::span<const uint8_t> bytes, uint64_t fileSize, const std::string& name,
                  int64_t& width, int64_t& height, std::string* refusal)
{
    BmpLayout layout;
    std::string error;
    if (!checkHeaders(bytes, fileSize, name, layout, error)) {
        if (refusal)
            *refusal = headersPresent(bytes) ? error : std::string();
        return false;
    }
    width = layout.width;
    height = layout.height;
    return true;
}

}  // namespace

bool probeBmpImage(std::span<const uint8_t> bytes, int64_t& width, int64_t& height,
                   std::string* refusal)
{
    return probeHeaders(bytes, bytes.size(), "The file", width, height, refusal);
}

bool probeBmpFile(const std::string& path, int64_t& width, int64_t& height, std::string* refusal)
{
    std::vector<uint8_t> start;
    uint64_t fileSize = 0;
    if (readFileStart(path, kBmpHeadersSize, start, fileSize) != FileBytesResult::Read) {
        if (refusal)
            refusal->clear();
        return false;
    }
    return probeHeaders(start, fileSize, path, width, height, refusal);
}

namespace {

// The bytes of a bitmap as the reader takes them: a buffer, or a file read in pieces, so that a
// file is never held whole.
class BmpBytes {
public:
    explicit BmpBytes(std::span<const uint8_t> bytes) : memory_(bytes), size_(bytes.size()) {}
    BmpBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~BmpBytes()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    BmpBytes(const BmpBytes&) = delete;
    BmpBytes& operator=(const BmpBytes&) = delete;

    uint64_t size() const { return size_; }
    // n bytes from `at` on, valid until the next call; null when the file does not hold them
    // (or no longer does).
    const uint8_t* get(uint64_t at, size_t n);

private:
    std::span<const uint8_t> memory_;
    int fd_ = -1;
    uint64_t size_ = 0;
    std::vector<uint8_t> piece_;
};

const uint8_t* BmpBytes::get(uint64_t at, size_t n)
{
    if (at > size_ || n > size_ - at)
        return nullptr;
    if (fd_ < 0)
        return memory_.data() + at;
    piece_.resize(n);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, piece_.data() + done, n - done, off_t(at + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return nullptr;
        done += size_t(got);
    }
    return piece_.data();
}

// The rows are read this many bytes at a time.
constexpr uint64_t kPieceBytes = 256 << 10;

// Checks the headers, asks the destination for room and fills it, row by row from the file's
// pieces; false with the reader's message (none when the destination had no room).
bool readBytes(BmpBytes& bytes, const std::string& name, const ColourDestination& to,
               std::string& error)
{
    error.clear();
    uint8_t headers[kBmpHeadersSize] = {};
    const size_t have = size_t(std::min<uint64_t>(bytes.size(), kBmpHeadersSize));
    if (have > 0) {
        const uint8_t* start = bytes.get(0, have);
        if (!start) {
            error = fileBytesMessage(FileBytesResult::ReadFailed, name);
            return false;
        }
        std::memcpy(headers, start, have);
    }
    BmpLayout layout;
    if (!checkHeaders(std::span<const uint8_t>(headers, have), bytes.size(), name, layout, error))
        return false;
    const int64_t w = layout.width, h = layout.height;
    const uint64_t first = pixelStart(std::span<const uint8_t>(headers, have));
    const uint64_t R = uint64_t(bmpRowBytes(w));
    Rgb48Pixel* const out = to(int32_t(w), int32_t(h));
    if (!out)
        return false;
    const int64_t piece = int64_t(std::clamp<uint64_t>(kPieceBytes / R, 1, uint64_t(h)));
    for (int64_t r = 0; r < h; r += piece) {
        const int64_t rows = std::min(piece, h - r);
        // The last row of the file need not carry its padding.
        const uint8_t* in = bytes.get(first + uint64_t(r) * R,
                                      size_t(uint64_t(rows - 1) * R + uint64_t(3 * w)));
        if (!in) {
            error = imageFileMessage(res::IDS_IMAGE_TRUNCATED, name);
            return false;
        }
        for (int64_t k = 0; k < rows; ++k) {
            const int64_t row = r + k;
            const int64_t target = layout.topDown ? row : h - 1 - row;
            widenBgrRow(in + uint64_t(k) * R, out + target * w, size_t(w));
        }
    }
    return true;
}

// A destination of an image's own; nullptr when there is no room.
ColourDestination intoImage(BmpImage& image, bool& noRoom)
{
    return [&image, &noRoom](int32_t width, int32_t height) -> Rgb48Pixel* {
        try {
            image.rgb.resize(size_t(width) * size_t(height));
        } catch (const std::bad_alloc&) {
            noRoom = true;
            return nullptr;
        }
        image.width = width;
        image.height = height;
        return image.rgb.data();
    };
}

bool readIntoImage(BmpBytes& bytes, const std::string& name, BmpImage& image, std::string& error)
{
    image = BmpImage{};
    bool noRoom = false;
    if (readBytes(bytes, name, intoImage(image, noRoom), error))
        return true;
    if (noRoom)
        error = imageFileMessage(res::IDS_IMAGE_TOO_LARGE, name);
    image = BmpImage{};
    return false;
}

// The file, read in pieces; false with the message when it cannot be opened.
std::unique_ptr<BmpBytes> openFile(const std::string& path, std::string& error)
{
    FileBytesResult why;
    const int fd = openRegularFile(path, why);
    if (fd < 0) {
        error = why == FileBytesResult::CannotOpen ? fw::loadString(res::IDS_INVALID_FILE)
                                                   : fileBytesMessage(why, path);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        error = fileBytesMessage(FileBytesResult::ReadFailed, path);
        return nullptr;
    }
    return std::make_unique<BmpBytes>(fd, uint64_t(st.st_size));
}

}  // namespace

bool readBmpImage(std::span<const uint8_t> bytes, const ColourDestination& to, std::string& error)
{
    BmpBytes b(bytes);
    return readBytes(b, "The file", to, error);
}

bool readBmpFile(const std::string& path, const ColourDestination& to, std::string& error)
{
    const std::unique_ptr<BmpBytes> bytes = openFile(path, error);
    return bytes && readBytes(*bytes, path, to, error);
}

bool readBmpImage(std::span<const uint8_t> bytes, BmpImage& image, std::string& error)
{
    BmpBytes b(bytes);
    return readIntoImage(b, "The file", image, error);
}

bool readBmpFile(const std::string& path, BmpImage& image, std::string& error)
{
    image = BmpImage{};
    const std::unique_ptr<BmpBytes> bytes = openFile(path, error);
    return bytes && readIntoImage(*bytes, path, image, error);
}

std::vector<uint8_t> encodeBmp(int32_t width, int32_t height, std::span<const uint32_t> pixels)
{
    const size_t R = size_t(bmpRowBytes(width));
    std::vector<uint8_t> out(size_t(kBmpHeadersSize) + R * size_t(height), 0);
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, uint32_t(out.size()));
    put32(out, 10, kBmpHeadersSize);
    put32(out, 14, 40);
    put32(out, 18, uint32_t(width));
    put32(out, 22, uint32_t(height));
    out[26] = 1;
    out[28] = 24;
    for (int32_t r = 0; r < height; ++r) {
        const uint32_t* in = pixels.data() + size_t(height - 1 - r) * size_t(width);
        uint8_t* row = out.data() + kBmpHeadersSize + size_t(r) * R;
        for (int32_t x = 0; x < width; ++x) {
            row[3 * x] = uint8_t(in[x]);
            row[3 * x + 1] = uint8_t(in[x] >> 8);
            row[3 * x + 2] = uint8_t(in[x] >> 16);
        }
    }
    return out;
}

bool writeBmpFile(const std::string& path, int32_t width, int32_t height,
                  std::span<const uint32_t> pixels, std::string& error)
{
    error.clear();
    if (!imageSizeAcceptable(width, height) || pixels.size() < size_t(width) * size_t(height) ||
        uint64_t(kBmpHeadersSize) + uint64_t(bmpRowBytes(width)) * uint64_t(height) > UINT32_MAX) {
        error = imageFileMessage(res::IDS_RAW_INVALID_IMAGE, path, width, height);
        return false;
    }
    const std::vector<uint8_t> bytes = encodeBmp(width, height, pixels);
    WholeFileWrite write(path);
    std::FILE* f = write.open() ? write.stream() : nullptr;
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size()
                             ? write.commit()
                             : write.fail(errno);
    if (!written)
        error = saveFailureMessage(write.failure(), path, res::IDS_INVALID_FILE);
    return written;
}
