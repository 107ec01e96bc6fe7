#include "document/TiffImageFile.h"

#include "document/ImageFileBytes.h"
#include "document/RowWidening.h"
#include "document/SaveFailure.h"
#include "files/WholeFileWrite.h"
#include "resources/DocumentStringIds.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The library's own messages go nowhere: the readers and writers report for themselves.
void quietLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

// What the library reads from: a buffer, or a file read through a window of its own, so that
// the many small reads of the directories cost no system call each; a large read (a page's
// strip) goes from the file straight to its target.
class TiffSource {
public:
    explicit TiffSource(std::span<const uint8_t> bytes) : bytes_(bytes), size_(bytes.size()) {}
    TiffSource(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~TiffSource()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    TiffSource(const TiffSource&) = delete;
    TiffSource& operator=(const TiffSource&) = delete;

    uint64_t size() const { return size_; }
    bool inMemory() const { return fd_ < 0; }
    std::span<const uint8_t> bytes() const { return bytes_; }
    // Up to n bytes from `at` on; the count given.
    size_t readAt(uint64_t at, void* to, size_t n);

    uint64_t position = 0;   // the library's stream position

private:
    static constexpr size_t kWindow = 64 << 10;
    size_t readFile(uint64_t at, uint8_t* to, size_t n);

    std::span<const uint8_t> bytes_;
    int fd_ = -1;
    uint64_t size_ = 0;
    std::vector<uint8_t> window_;
    uint64_t windowAt_ = 0;
};

size_t TiffSource::readFile(uint64_t at, uint8_t* to, size_t n)
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, to + done, n - done, off_t(at + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += size_t(got);
    }
    return done;
}

size_t TiffSource::readAt(uint64_t at, void* to, size_t n)
{
    if (at >= size_)
        return 0;
    n = size_t(std::min<uint64_t>(n, size_ - at));
    auto* out = static_cast<uint8_t*>(to);
    if (inMemory()) {
        std::memcpy(out, bytes_.data() + at, n);
        return n;
    }
    size_t done = 0;
    if (at >= windowAt_ && at - windowAt_ < window_.size()) {
        done = size_t(std::min<uint64_t>(n, window_.size() - (at - windowAt_)));
        std::memcpy(out, window_.data() + (at - windowAt_), done);
    }
    if (done == n)
        return n;
    if (n - done >= kWindow)
        return done + readFile(at + done, out + done, n - done);
    window_.resize(kWindow);
    window_.resize(readFile(at + done, window_.data(), kWindow));
    windowAt_ = at + done;
    const size_t more = std::min(window_.size(), n - done);
    std::memcpy(out + done, window_.data(), more);
    return done + more;
}

tmsize_t sourceRead(thandle_t h, void* buf, tmsize_t size)
{
    auto* s = static_cast<TiffSource*>(h);
    if (size <= 0)
        return 0;
    const size_t n = s->readAt(s->position, buf, size_t(size));
    s->position += n;
    return tmsize_t(n);
}

tmsize_t sourceWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t sourceSeek(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<TiffSource*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = s->position;
    else if (whence == SEEK_END)
        base = s->size();
    const uint64_t target = base + off;
    if (target < base)
        return toff_t(-1);
    s->position = target;
    return s->position;
}

int sourceClose(thandle_t) { return 0; }
toff_t sourceSize(thandle_t h) { return static_cast<TiffSource*>(h)->size(); }
// A buffer serves as the library's mapped file, so that pixels are copied only once; a file is
// read, not mapped.
int sourceMap(thandle_t h, void** base, toff_t* size)
{
    auto* s = static_cast<TiffSource*>(h);
    if (!s->inMemory())
        return 0;
    *base = const_cast<uint8_t*>(s->bytes().data());
    *size = s->size();
    return 1;
}
void sourceUnmap(thandle_t, void*, toff_t) {}

// A TIFF open over its source; closed before its source goes.
struct OpenedTiff {
    std::unique_ptr<TiffSource> source;
    TIFF* tif = nullptr;
    OpenedTiff() = default;
    OpenedTiff(const OpenedTiff&) = delete;
    OpenedTiff& operator=(const OpenedTiff&) = delete;
    ~OpenedTiff()
    {
        if (tif)
            TIFFClose(tif);
    }
};

// Strips as the file has them; a buffer mapped, a file read (mode "m") so that a page in one
// strip goes from the file straight into the frames.
bool openSource(OpenedTiff& opened, const char* name)
{
    quietLibrary();
    TiffSource* s = opened.source.get();
    opened.tif = TIFFClientOpen(name, s->inMemory() ? "rc" : "rmc", s, sourceRead, sourceWrite,
                                sourceSeek, sourceClose, sourceSize, sourceMap, sourceUnmap);
    return opened.tif != nullptr;
}

uint64_t fileValue(const uint8_t* p, int bytes, bool bigEndian)
{
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint64_t(p[i]) << (8 * (bigEndian ? bytes - 1 - i : i));
    return v;
}

// The directories of the file's chain, counted from the header by their entry counts and
// next-directory offsets alone, up to `most` + 1. A chain that comes back to a directory ends
// there, as the library ends it.
uint64_t chainedDirectories(TiffSource& source, uint64_t most)
{
    uint8_t header[16];
    const size_t got = source.readAt(0, header, sizeof header);
    if (got < 8)
        return 0;
    const bool bigEndian = header[0] == 'M';
    const bool big = fileValue(header + 2, 2, bigEndian) == 43;   // 64-bit offsets
    if (big && got < 16)
        return 0;
    const int countBytes = big ? 8 : 2, offsetBytes = big ? 8 : 4, entryBytes = big ? 20 : 12;
    uint64_t at = fileValue(header + (big ? 8 : 4), offsetBytes, bigEndian);
    std::unordered_set<uint64_t> seen;
    uint64_t count = 0;
    while (at != 0 && count <= most && seen.insert(at).second) {
        ++count;
        uint8_t field[8];
        if (source.readAt(at, field, size_t(countBytes)) != size_t(countBytes))
            break;
        const uint64_t entries = fileValue(field, countBytes, bigEndian);
        if (entries > source.size())
            break;
        const uint64_t next = at + uint64_t(countBytes) + entries * uint64_t(entryBytes);
        if (source.readAt(next, field, size_t(offsetBytes)) != size_t(offsetBytes))
            break;
        at = fileValue(field, offsetBytes, bigEndian);
    }
    return count;
}

std::string textField(TIFF* tif, ttag_t tag, bool* present = nullptr)
{
    char* text = nullptr;
    const bool found = TIFFGetField(tif, tag, &text) == 1 && text;
    if (present)
        *present = found;
    return found ? std::string(text) : std::string();
}

struct Layout {
    uint32_t width = 0, height = 0;
    uint16_t bits = 1, samples = 1, planar = PLANARCONFIG_CONTIG;
    bool operator==(const Layout&) const = default;
};

Layout layoutOf(TIFF* tif)
{
    Layout l;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &l.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &l.samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &l.planar);
    return l;
}

TiffKind kindOf(const Layout& l)
{
    if (l.samples <= 1)
        return l.bits == 16 ? TiffMono16 : TiffMono8;
    return l.bits == 16 ? TiffRgb48 : TiffRgb24;
}

// The smallest directory that can describe a page (width, length, strip offsets and strip
// byte counts): a file of n bytes holds at most n / this many pages.
constexpr uint64_t kSmallestPageBytes = 2 + 4 * 12 + 4;
constexpr uint64_t kMostPages = 65535;

uint64_t pageLimit(uint64_t fileBytes)
{
    return std::clamp<uint64_t>(fileBytes / kSmallestPageBytes, 1, kMostPages);
}

// A refusal: the reader's code and its message.
struct Refusal {
    int code = TiffRead;
    std::string error;
    explicit operator bool() const { return code != TiffRead; }
};

Refusal refuse(int code, int id, const std::string& name, int64_t a = 0, int64_t b = 0)
{
    return Refusal{code, imageFileMessage(id, name, a, b)};
}

// What the reader does not take in the current directory: compression, a photometric
// interpretation other than grey or RGB, tiles, signed or floating-point samples, other depths
// and sample counts, separate planes.
Refusal pageRefusal(TIFF* tif, const Layout& l, const std::string& name)
{
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    const bool hasPhotometric = TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) == 1;
    if (hasPhotometric && (photometric == PHOTOMETRIC_MINISWHITE || photometric > 2))
        return refuse(TiffPhotometric,
                      photometric == PHOTOMETRIC_PALETTE ? res::IDS_TIFF_PALETTE
                                                         : res::IDS_TIFF_PHOTOMETRIC,
                      name);
    if (compression != COMPRESSION_NONE)
        return refuse(TiffCompressed, res::IDS_TIFF_COMPRESSED, name);
    if (TIFFIsTiled(tif))
        return refuse(TiffUnsupported, res::IDS_TIFF_TILED, name);
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    if (format == SAMPLEFORMAT_INT)
        return refuse(TiffUnsupported, res::IDS_TIFF_SIGNED, name);
    if (format != SAMPLEFORMAT_UINT)
        return refuse(TiffUnsupported, res::IDS_TIFF_FLOATING, name);
    if ((l.bits != 8 && l.bits != 16) || (l.samples != 1 && l.samples != 3))
        return refuse(TiffUnsupported, res::IDS_TIFF_DEPTH, name, l.bits, l.samples);
    if (l.samples > 1 && l.planar != PLANARCONFIG_CONTIG)
        return refuse(TiffUnsupported, res::IDS_TIFF_PLANES, name);
    return {};
}

uint64_t rowBytesOf(const Layout& l) { return uint64_t(l.width) * l.samples * (l.bits / 8); }

// Walks the directories once, in order. Every page is checked before anything is read from it:
// what the reader takes, the same layout as the first page, a row size the library agrees with,
// the pages so far within the file and within the limits; after the first page's checks, the
// directory chain is counted, and a file of more pages than a file of its length can hold is
// refused before any other page is walked. `read` is called for each page that passes (with
// the page's index) and may refuse it; the walk stops at the first refusal.
template <class ReadPage>
Refusal walkPages(OpenedTiff& opened, const std::string& name, Layout& first, uint32_t& pages,
                  ReadPage&& read)
{
    TIFF* const tif = opened.tif;
    const uint64_t fileBytes = opened.source->size();
    const uint64_t limit = pageLimit(fileBytes);
    first = layoutOf(tif);
    pages = 0;
    do {
        const Layout l = pages == 0 ? first : layoutOf(tif);
        if (Refusal r = pageRefusal(tif, l, name))
            return r;
        if (pages == 0 && !imageSizeAcceptable(l.width, l.height))
            return Refusal{TiffUnsupported, imageSizeMessage(name, l.width, l.height)};
        if (!(l == first))
            return refuse(TiffUnsupported, res::IDS_TIFF_PAGES_DIFFER, name);
        if (uint64_t(TIFFScanlineSize64(tif)) != rowBytesOf(l))
            return refuse(TiffUnsupported, res::IDS_TIFF_DEPTH, name, l.bits, l.samples);
        if (pages == 0 && chainedDirectories(*opened.source, limit) > limit)
            return refuse(TiffUnsupported, res::IDS_TIFF_TOO_MANY_PAGES, name, int64_t(limit));
        const uint64_t count = uint64_t(pages) + 1;
        if (uint64_t(l.width) * l.height * 2 * count > kImageMaxFrameBytes)
            return Refusal{TiffUnsupported, imageSizeMessage(name, l.width, l.height)};
        // Uncompressed pages must be in the file: no buffer is sized from a header the file
        // cannot fill.
        if (rowBytesOf(l) * l.height * count > fileBytes)
            return refuse(TiffUnsupported, res::IDS_IMAGE_TRUNCATED, name);
        if (Refusal r = read(pages, l))
            return r;
        ++pages;
    } while (TIFFReadDirectory(tif));
    return {};
}

// The current page is one strip holding the whole page, all of it in the file by its byte
// count: it can be read in one piece.
bool wholeStrip(TIFF* tif, uint64_t pageBytes)
{
    return TIFFNumberOfStrips(tif) == 1 && uint64_t(TIFFStripSize64(tif)) == pageBytes &&
           TIFFGetStrileByteCount(tif, 0) >= pageBytes;
}

// Widens the channels' lowest and highest values by a page's pixels.
void widenLevels(std::span<const Rgb48Pixel> page, uint16_t low[3], uint16_t high[3])
{
    for (const Rgb48Pixel& p : page) {
        const uint16_t s[3] = {p.red, p.green, p.blue};
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], s[c]);
            high[c] = std::max(high[c], s[c]);
        }
    }
}

void takeTexts(TIFF* tif, TiffInfo& info)
{
    info.description = textField(tif, TIFFTAG_IMAGEDESCRIPTION);
    info.dateTime = textField(tif, TIFFTAG_DATETIME, &info.hasDateTime);
    info.user = textField(tif, TIFFTAG_ARTIST);
}

// The most pages of the first page's size a file of its length can hold, within the limits.
uint32_t mostPages(const Layout& page, uint64_t fileBytes)
{
    const uint64_t pageBytes = std::max<uint64_t>(rowBytesOf(page) * page.height, 1);
    const uint64_t pixels = std::max<uint64_t>(uint64_t(page.width) * page.height, 1);
    const uint64_t most = std::min({pageLimit(fileBytes), fileBytes / pageBytes,
                                    kImageMaxFrameBytes / (2 * pixels)});
    return uint32_t(std::max<uint64_t>(most, 1));
}

int readOpened(OpenedTiff& opened, const std::string& name, TiffInfo& info, TiffDestination& to,
               std::string& error)
{
    TIFF* const tif = opened.tif;
    const uint64_t fileBytes = opened.source->size();
    std::vector<uint8_t> row;
    uint16_t low[3] = {65535, 65535, 65535}, high[3] = {0, 0, 0};
    Layout l;
    uint32_t pages = 0;
    uint32_t most = 0;
    auto readPage = [&](uint32_t f, const Layout& page) -> Refusal {
        const bool colour = page.samples > 1;
        const size_t pixels = size_t(page.width) * page.height;
        if (f == 0) {
            row.resize(size_t(rowBytesOf(page)));
            most = mostPages(page, fileBytes);
            if (!to.begin(kindOf(page), int32_t(page.width), int32_t(page.height), most))
                return Refusal{TiffNoRoom, {}};
        }
        // A page the directory chain did not count.
        if (f >= most)
            return refuse(TiffUnsupported, res::IDS_TIFF_TOO_MANY_PAGES, name, int64_t(most));
        uint16_t* mono = colour ? nullptr : to.monoPage(f);
        Rgb48Pixel* rgb = colour ? to.colourPage(f) : nullptr;
        if (!mono && !rgb)
            return Refusal{TiffNoRoom, {}};
        const uint64_t pageBytes = rowBytesOf(page) * page.height;
        if (page.bits == 16 && wholeStrip(tif, pageBytes)) {
            // 16-bit samples as they are (swapped only where the file's byte order differs).
            void* target = colour ? static_cast<void*>(rgb) : static_cast<void*>(mono);
            if (TIFFReadEncodedStrip(tif, 0, target, tmsize_t(pageBytes)) != tmsize_t(pageBytes))
                return refuse(TiffUnsupported, res::IDS_IMAGE_TRUNCATED, name);
        } else {
            for (uint32_t r = 0; r < page.height; ++r) {
                const size_t at = size_t(r) * page.width;
                // 16-bit rows go straight into the pages, 8-bit ones are widened.
                uint8_t* target = page.bits == 8 ? row.data()
                                  : colour       ? reinterpret_cast<uint8_t*>(rgb + at)
                                                 : reinterpret_cast<uint8_t*>(mono + at);
                if (TIFFReadScanline(tif, target, r, 0) < 0)
                    return refuse(TiffUnsupported, res::IDS_IMAGE_TRUNCATED, name);
                if (page.bits == 16)
                    continue;
                if (colour)
                    widenRgbRow(row.data(), rgb + at, page.width);
                else
                    std::copy(row.data(), row.data() + page.width, mono + at);
            }
        }
        if (colour)
            widenLevels(std::span<const Rgb48Pixel>(rgb, pixels), low, high);
        return {};
    };
    Refusal refused = walkPages(opened, name, l, pages, [&](uint32_t f, const Layout& page) {
        // The texts of the last page read; a directory the library failed to read after it
        // holds none.
        takeTexts(tif, info);
        return readPage(f, page);
    });
    // Read: the size and kind every page shares. Refused: those of the page the walk ended on.
    const Layout last = refused ? layoutOf(tif) : l;
    info.kind = kindOf(last);
    info.width = int32_t(std::min<uint32_t>(last.width, INT32_MAX));
    info.height = int32_t(std::min<uint32_t>(last.height, INT32_MAX));
    if (refused) {
        takeTexts(tif, info);
        error = refused.error;
        return refused.code;
    }
    info.frames = int32_t(pages);
    std::copy(low, low + 3, info.channelLow);
    std::copy(high, high + 3, info.channelHigh);
    to.end(pages);
    return TiffRead;
}

// The pages into the image's own buffers, grown a page at a time within room for every page
// the file can hold.
class IntoImage : public TiffDestination {
public:
    explicit IntoImage(TiffImage& image) : image_(image) {}
    bool begin(TiffKind kind, int32_t width, int32_t height, uint32_t mostPages) override
    {
        pixels_ = size_t(width) * size_t(height);
        try {
            if (kind == TiffRgb24 || kind == TiffRgb48)
                image_.rgb.reserve(pixels_ * mostPages);
            else
                image_.mono.reserve(pixels_ * mostPages);
        } catch (const std::bad_alloc&) {
            noRoom = true;
            return false;
        }
        return true;
    }
    uint16_t* monoPage(uint32_t page) override
    {
        image_.mono.resize(pixels_ * (size_t(page) + 1));
        return image_.mono.data() + size_t(page) * pixels_;
    }
    Rgb48Pixel* colourPage(uint32_t page) override
    {
        image_.rgb.resize(pixels_ * (size_t(page) + 1));
        return image_.rgb.data() + size_t(page) * pixels_;
    }
    void end(uint32_t) override {}
    bool noRoom = false;

private:
    TiffImage& image_;
    size_t pixels_ = 0;
};

// A refused image keeps no pixels; one too large for memory is refused with its message.
int intoImage(int code, TiffImage& image, const IntoImage& into, const std::string& name,
              std::string& error)
{
    if (code == TiffRead)
        return code;
    image.mono = {};
    image.rgb = {};
    if (code == TiffNoRoom && into.noRoom) {
        error = imageFileMessage(res::IDS_IMAGE_TOO_LARGE, name);
        return TiffUnsupported;
    }
    return code;
}

}  // namespace

int readTiffImage(std::span<const uint8_t> bytes, TiffInfo& info, TiffDestination& to,
                  std::string& error)
{
    info = TiffInfo{};
    error.clear();
    OpenedTiff opened;
    opened.source = std::make_unique<TiffSource>(bytes);
    if (!openSource(opened, "memory"))
        return TiffNotTiff;
    return readOpened(opened, "The file", info, to, error);
}

int readTiffImage(std::span<const uint8_t> bytes, TiffImage& image, std::string& error)
{
    image = TiffImage{};
    IntoImage into(image);
    return intoImage(readTiffImage(bytes, image, into, error), image, into, "The file", error);
}

namespace {

// The file through the reader's own window on it.
bool openFile(const std::string& path, OpenedTiff& opened, std::string& error)
{
    FileBytesResult why;
    const int fd = openRegularFile(path, why);
    if (fd < 0) {
        error = fileBytesMessage(why, path);
        return false;
    }
    struct stat st {};
    const uint64_t size = ::fstat(fd, &st) == 0 ? uint64_t(st.st_size) : 0;
    opened.source = std::make_unique<TiffSource>(fd, size);
    return openSource(opened, path.c_str());
}

// The probe walks the pages as the reader does, with the same limits, but reads no pixels.
// A file it refuses carries the reader's message; compressed and other-photometric files pass,
// as the reader tries them as raw image files.
TiffProbe probeOpened(OpenedTiff& opened, const std::string& name)
{
    Layout first;
    uint32_t pages = 0;
    Refusal refused = walkPages(opened, name, first, pages,
                                [](uint32_t, const Layout&) { return Refusal{}; });
    TiffProbe probe{first.width, first.height, kindOf(first), {}};
    if (refused.code == TiffUnsupported)
        probe.refusal = std::move(refused.error);
    return probe;
}

}  // namespace

int readTiffFile(const std::string& path, TiffInfo& info, TiffDestination& to,
                 std::string& error)
{
    info = TiffInfo{};
    error.clear();
    OpenedTiff opened;
    if (!openFile(path, opened, error))
        return TiffNotTiff;
    return readOpened(opened, path, info, to, error);
}

int readTiffFile(const std::string& path, TiffImage& image, std::string& error)
{
    image = TiffImage{};
    IntoImage into(image);
    return intoImage(readTiffFile(path, image, into, error), image, into, path, error);
}

bool probeTiffFile(const std::string& path, TiffProbe& probe)
{
    std::string error;
    OpenedTiff opened;
    if (!openFile(path, opened, error))
        return false;
    probe = probeOpened(opened, path);
    return true;
}

bool probeTiffImage(std::span<const uint8_t> bytes, TiffProbe& probe)
{
    OpenedTiff opened;
    opened.source = std::make_unique<TiffSource>(bytes);
    if (!openSource(opened, "memory"))
        return false;
    probe = probeOpened(opened, "The file");
    return true;
}

uint64_t tiffFileBytes(const TiffWriteJob& job)
{
    const uint64_t samples = (job.kind == TiffMono8 || job.kind == TiffMono16) ? 1 : 3;
    const uint64_t bytes = (job.kind == TiffMono16 || job.kind == TiffRgb48) ? 2 : 1;
    const uint64_t strip = uint64_t(std::max(job.width, 0)) * uint64_t(std::max(job.height, 0)) *
                           samples * bytes;
    // The directory of a page, its out-of-line values and word alignment stay well within this.
    const uint64_t directory =
        512 + job.description.size() + job.dateTime.size() + job.user.size();
    return 8 + uint64_t(std::max(job.pages, 0)) * (strip + directory);
}

bool writeTiffFile(const std::string& path, const TiffWriteJob& job, std::string& error)
{
    quietLibrary();
    error.clear();
    if (!imageSizeAcceptable(job.width, job.height) || job.pages < 1 || !job.page) {
        error = imageFileMessage(res::IDS_RAW_INVALID_IMAGE, path, job.width, job.height);
        return false;
    }
    // Offsets in a TIFF are 32 bits: a file that would pass them is refused before a byte.
    if (tiffFileBytes(job) > kTiffMaxFileBytes) {
        error = imageFileMessage(res::IDS_TIFF_TOO_LARGE, path);
        return false;
    }
    WholeFileWrite write(path);
    const int fd = write.open() ? write.descriptor() : -1;
    TIFF* tif = fd >= 0 ? TIFFFdOpen(fd, path.c_str(), "w") : nullptr;
    if (!tif) {
        if (fd >= 0)
            ::close(fd);
        write.fail(errno);
        error = saveFailureMessage(write.failure(), path, res::IDS_IMAGE_CANNOT_CREATE);
        return false;
    }
    const bool mono = job.kind == TiffMono8 || job.kind == TiffMono16;
    const bool wide = job.kind == TiffMono16 || job.kind == TiffRgb48;
    const size_t pixels = size_t(job.width) * size_t(job.height);
    const size_t samples = mono ? 1 : 3;
    const size_t stripBytes = pixels * samples * (wide ? 2 : 1);
    std::vector<uint8_t> eightBit;
    bool ok = true;
    for (int32_t p = 0; ok && p < job.pages; ++p) {
        const TiffPage page = job.page(p);
        const size_t have = mono ? page.mono.size()
                                 : (job.kind == TiffRgb24 ? page.rgb8.size() / 3 : page.rgb48.size());
        if (have < pixels) {
            ok = false;
            break;
        }
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(job.width));
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(job.height));
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(wide ? 16 : 8));
        TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE));
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC,
                     uint16_t(mono ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB));
        TIFFSetField(tif, TIFFTAG_IMAGEDESCRIPTION, job.description.c_str());
        TIFFSetField(tif, TIFFTAG_ORIENTATION, uint16_t(ORIENTATION_TOPLEFT));
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(job.height));
        TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
        TIFFSetField(tif, TIFFTAG_DATETIME, job.dateTime.c_str());
        TIFFSetField(tif, TIFFTAG_ARTIST, job.user.c_str());
        // The page as one strip. The file is in the host's byte order and uncompressed, so the
        // library writes the caller's samples as they are and never changes them.
        const void* strip = nullptr;
        switch (job.kind) {
        case TiffMono8:
            eightBit.resize(pixels);
            for (size_t i = 0; i < pixels; ++i)
                eightBit[i] = job.eightBitCounts ? uint8_t(page.mono[i]) : tiff8Sample(page.mono[i]);
            strip = eightBit.data();
            break;
        case TiffMono16:
            strip = page.mono.data();
            break;
        case TiffRgb24:
            strip = page.rgb8.data();
            break;
        case TiffRgb48:
            strip = page.rgb48.data();
            break;
        }
        ok = TIFFWriteEncodedStrip(tif, 0, const_cast<void*>(strip), tmsize_t(stripBytes)) ==
             tmsize_t(stripBytes);
        if (ok && job.pages > 1)
            ok = TIFFWriteDirectory(tif) == 1;
    }
    if (ok)
        ok = TIFFFlush(tif) == 1;
    if (!ok)
        write.fail(errno);
    TIFFClose(tif);
    if (ok)
        ok = write.commit();
    if (!ok)
        error = saveFailureMessage(write.failure(), path, res::IDS_IMAGE_CANNOT_CREATE);
    return ok;
}
