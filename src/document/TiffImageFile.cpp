#include "document/TiffImageFile.h"

#include "document/ImageFileBytes.h"
#include "document/SaveFailure.h"
#include "files/WholeFileWrite.h"
#include "resources/DocumentStringIds.h"

#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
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

// A read-only TIFF over a buffer.
struct MemoryStream {
    std::span<const uint8_t> bytes;
    uint64_t at = 0;
};

tmsize_t memRead(thandle_t h, void* buf, tmsize_t size)
{
    auto* m = static_cast<MemoryStream*>(h);
    if (size <= 0 || m->at >= m->bytes.size())
        return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(size), m->bytes.size() - m->at);
    std::memcpy(buf, m->bytes.data() + m->at, size_t(n));
    m->at += n;
    return tmsize_t(n);
}

tmsize_t memWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t memSeek(thandle_t h, toff_t off, int whence)
{
    auto* m = static_cast<MemoryStream*>(h);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = m->at;
    else if (whence == SEEK_END)
        base = m->bytes.size();
    const uint64_t target = base + off;
    if (target < base)
        return toff_t(-1);
    m->at = target;
    return m->at;
}

int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<MemoryStream*>(h)->bytes.size(); }
// The buffer serves as the library's mapped file, so that pixels are copied only once.
int memMap(thandle_t h, void** base, toff_t* size)
{
    auto* m = static_cast<MemoryStream*>(h);
    *base = const_cast<uint8_t*>(m->bytes.data());
    *size = m->bytes.size();
    return 1;
}
void memUnmap(thandle_t, void*, toff_t) {}

TIFF* openMemory(MemoryStream& stream)
{
    quietLibrary();
    // Strips as the file has them, as for a file.
    return TIFFClientOpen("memory", "rc", &stream, memRead, memWrite, memSeek, memClose, memSize,
                          memMap, memUnmap);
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
// the pages so far within the file and within the limits, and no more pages than a file of its
// length can hold. `read` is called for each page that passes (with the page's index) and may
// refuse it; the walk stops at the first refusal.
template <class ReadPage>
Refusal walkPages(TIFF* tif, const std::string& name, Layout& first, uint32_t& pages,
                  ReadPage&& read)
{
    const uint64_t fileBytes = uint64_t(TIFFGetSizeProc(tif)(TIFFClientdata(tif)));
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
        const uint64_t count = uint64_t(pages) + 1;
        if (count > limit)
            return refuse(TiffUnsupported, res::IDS_TIFF_TOO_MANY_PAGES, name, int64_t(limit));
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

void takeTexts(TIFF* tif, TiffImage& image)
{
    image.description = textField(tif, TIFFTAG_IMAGEDESCRIPTION);
    image.dateTime = textField(tif, TIFFTAG_DATETIME, &image.hasDateTime);
    image.user = textField(tif, TIFFTAG_ARTIST);
}

int readOpened(TIFF* tif, const std::string& name, TiffImage& image, std::string& error)
{
    const uint64_t fileBytes = uint64_t(TIFFGetSizeProc(tif)(TIFFClientdata(tif)));
    std::vector<uint8_t> row;
    uint16_t low[3] = {65535, 65535, 65535}, high[3] = {0, 0, 0};
    Layout l;
    uint32_t pages = 0;
    auto readPage = [&](uint32_t f, const Layout& page) -> Refusal {
        const bool colour = page.samples > 1;
        const size_t pixels = size_t(page.width) * page.height;
        try {
            if (f == 0) {
                row.resize(size_t(rowBytesOf(page)));
                // Room for as many pages as the file can hold, so that the frames grow in place.
                const uint64_t fit = std::min(pageLimit(fileBytes),
                                              fileBytes / std::max<uint64_t>(rowBytesOf(page) *
                                                                                 page.height, 1));
                // Every page of a colour file is kept too; rows are filled whole below.
                if (colour)
                    image.rgb.reserve(pixels * std::max<uint64_t>(fit, 1));
                else
                    image.mono.reserve(pixels * std::max<uint64_t>(fit, 1));
            }
            if (colour)
                image.rgb.resize(pixels * (size_t(f) + 1));
            else
                image.mono.resize(pixels * (size_t(f) + 1));
        } catch (const std::bad_alloc&) {
            return refuse(TiffUnsupported, res::IDS_IMAGE_TOO_LARGE, name);
        }
        const uint64_t pageBytes = rowBytesOf(page) * page.height;
        uint16_t* mono = colour ? nullptr : image.mono.data() + size_t(f) * pixels;
        Rgb48Pixel* rgb = colour ? image.rgb.data() + size_t(f) * pixels : nullptr;
        if (page.bits == 16 && wholeStrip(tif, pageBytes)) {
            // 16-bit samples as they are (swapped only where the file's byte order differs).
            void* target = colour ? static_cast<void*>(rgb) : static_cast<void*>(mono);
            if (TIFFReadEncodedStrip(tif, 0, target, tmsize_t(pageBytes)) != tmsize_t(pageBytes))
                return refuse(TiffUnsupported, res::IDS_IMAGE_TRUNCATED, name);
        } else {
            for (uint32_t r = 0; r < page.height; ++r) {
                const size_t at = size_t(r) * page.width;
                // 16-bit rows go straight into the frames, 8-bit ones are widened.
                uint8_t* target = page.bits == 8 ? row.data()
                                  : colour       ? reinterpret_cast<uint8_t*>(rgb + at)
                                                 : reinterpret_cast<uint8_t*>(mono + at);
                if (TIFFReadScanline(tif, target, r, 0) < 0)
                    return refuse(TiffUnsupported, res::IDS_IMAGE_TRUNCATED, name);
                if (page.bits == 16)
                    continue;
                const uint8_t* in = row.data();
                if (!colour) {
                    std::copy(in, in + page.width, mono + at);
                    continue;
                }
                for (uint32_t x = 0; x < page.width; ++x)
                    rgb[at + x] = Rgb48Pixel{in[3 * x], in[3 * x + 1], in[3 * x + 2]};
            }
        }
        if (colour)
            widenLevels(std::span<const Rgb48Pixel>(rgb, pixels), low, high);
        return {};
    };
    Refusal refused = walkPages(tif, name, l, pages, [&](uint32_t f, const Layout& page) {
        // The texts of the last page read; a directory the library failed to read after it
        // holds none.
        takeTexts(tif, image);
        return readPage(f, page);
    });
    // Read: the size and kind every page shares. Refused: those of the page the walk ended on.
    const Layout last = refused ? layoutOf(tif) : l;
    image.kind = kindOf(last);
    image.width = int32_t(std::min<uint32_t>(last.width, INT32_MAX));
    image.height = int32_t(std::min<uint32_t>(last.height, INT32_MAX));
    if (refused) {
        takeTexts(tif, image);
        image.mono = {};
        image.rgb = {};
        error = refused.error;
        return refused.code;
    }
    image.frames = int32_t(pages);
    std::copy(low, low + 3, image.channelLow);
    std::copy(high, high + 3, image.channelHigh);
    return TiffRead;
}

}  // namespace

int readTiffImage(std::span<const uint8_t> bytes, TiffImage& image, std::string& error)
{
    image = TiffImage{};
    error.clear();
    MemoryStream stream{bytes, 0};
    TIFF* tif = openMemory(stream);
    if (!tif)
        return TiffNotTiff;
    const int code = readOpened(tif, "The file", image, error);
    TIFFClose(tif);
    return code;
}

namespace {

// The file through the library's own file access.
TIFF* openFile(const std::string& path, std::string& error)
{
    quietLibrary();
    FileBytesResult why;
    const int fd = openRegularFile(path, why);
    if (fd < 0) {
        error = fileBytesMessage(why, path);
        return nullptr;
    }
    // Read, not mapped, strips not cut: a page in one strip then goes from the file straight
    // into the frames.
    TIFF* tif = TIFFFdOpen(fd, path.c_str(), "rmc");
    if (!tif)
        ::close(fd);
    return tif;
}

// The probe walks the pages as the reader does, with the same limits, but reads no pixels.
// A file it refuses carries the reader's message; compressed and other-photometric files pass,
// as the reader tries them as raw image files.
TiffProbe probeOpened(TIFF* tif, const std::string& name)
{
    Layout first;
    uint32_t pages = 0;
    Refusal refused = walkPages(tif, name, first, pages,
                                [](uint32_t, const Layout&) { return Refusal{}; });
    TiffProbe probe{first.width, first.height, kindOf(first)};
    if (refused.code == TiffUnsupported)
        probe.refusal = std::move(refused.error);
    TIFFClose(tif);
    return probe;
}

}  // namespace

int readTiffFile(const std::string& path, TiffImage& image, std::string& error)
{
    image = TiffImage{};
    error.clear();
    TIFF* tif = openFile(path, error);
    if (!tif)
        return TiffNotTiff;
    const int code = readOpened(tif, path, image, error);
    TIFFClose(tif);
    return code;
}

bool probeTiffFile(const std::string& path, TiffProbe& probe)
{
    std::string error;
    TIFF* tif = openFile(path, error);
    if (!tif)
        return false;
    probe = probeOpened(tif, path);
    return true;
}

bool probeTiffImage(std::span<const uint8_t> bytes, TiffProbe& probe)
{
    MemoryStream stream{bytes, 0};
    TIFF* tif = openMemory(stream);
    if (!tif)
        return false;
    probe = probeOpened(tif, "The file");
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
