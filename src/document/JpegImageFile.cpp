#include "document/JpegImageFile.h"

#include "document/ImageFileBytes.h"
#include "document/RowWidening.h"
#include "document/SaveFailure.h"
#include "files/WholeFileWrite.h"
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <jpeglib.h>
#include <jerror.h>
}

namespace {

// The decoder's working memory is bounded, so that a header cannot make it take the machine.
constexpr long kMaxDecoderMemory = 1L << 30;

struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf exit;
};

void failed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->exit, 1);
}

void silent(j_common_ptr) {}

// The standard error manager, with its fatal exit returning to the reader and its messages
// kept off the console. Warnings (a newer JFIF version, data missing at the end) do not refuse
// a file: what the library decodes is shown, missing rows grey.
void prepare(jpeg_decompress_struct& info, ErrorExit& error)
{
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = failed;
    error.manager.output_message = silent;
}

// The bytes of a JPEG as the segment walk and the decoder read them: a buffer, or a file read
// through a window of its own, so that a file is never held whole.
class JpegBytes {
public:
    explicit JpegBytes(std::span<const uint8_t> bytes) : memory_(bytes), size_(bytes.size()) {}
    JpegBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}
    ~JpegBytes()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    JpegBytes(const JpegBytes&) = delete;
    JpegBytes& operator=(const JpegBytes&) = delete;

    uint64_t size() const { return size_; }
    bool inMemory() const { return fd_ < 0; }
    std::span<const uint8_t> memory() const { return memory_; }

    // The bytes from `at` on that are at hand, at least one while `at` lies in the file; none
    // past its end (or where the file has become shorter).
    std::span<const uint8_t> view(uint64_t at);
    // The byte at `at`, or -1 past the end.
    int byte(uint64_t at)
    {
        const std::span<const uint8_t> v = view(at);
        return v.empty() ? -1 : v[0];
    }
    // The first 0xFF byte from `from` on; the size when there is none.
    uint64_t findFF(uint64_t from);
    // Up to n bytes of the file from `at` on, read into `to`; the count read.
    size_t read(uint64_t at, uint8_t* to, size_t n);

private:
    static constexpr size_t kWindow = 64 << 10;

    std::span<const uint8_t> memory_;
    int fd_ = -1;
    uint64_t size_ = 0;
    std::vector<uint8_t> window_;
    uint64_t windowAt_ = 0;
};

size_t JpegBytes::read(uint64_t at, uint8_t* to, size_t n)
{
    if (at >= size_)
        return 0;
    n = size_t(std::min<uint64_t>(n, size_ - at));
    if (inMemory()) {
        std::memcpy(to, memory_.data() + at, n);
        return n;
    }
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

std::span<const uint8_t> JpegBytes::view(uint64_t at)
{
    if (at >= size_)
        return {};
    if (inMemory())
        return memory_.subspan(size_t(at));
    if (at < windowAt_ || at - windowAt_ >= window_.size()) {
        window_.resize(kWindow);
        window_.resize(read(at, window_.data(), kWindow));
        windowAt_ = at;
    }
    return std::span<const uint8_t>(window_).subspan(size_t(at - windowAt_));
}

uint64_t JpegBytes::findFF(uint64_t from)
{
    while (from < size_) {
        const std::span<const uint8_t> v = view(from);
        if (v.empty())
            break;
        if (const void* ff = std::memchr(v.data(), 0xFF, v.size()))
            return from + uint64_t(static_cast<const uint8_t*>(ff) - v.data());
        from += v.size();
    }
    return size_;
}

// The decoder's source: the buffer handed over whole, or the file read in pieces. Past the end
// it warns and gives an end-of-image marker, as the library's own sources do, so that a file
// cut short is read as far as it goes.
struct Source {
    jpeg_source_mgr manager{};
    JpegBytes* bytes = nullptr;
    uint64_t next = 0;   // the offset of the bytes the next fill gives
    std::vector<uint8_t> buffer;
    JOCTET end[2] = {0xFF, JPEG_EOI};
};

constexpr size_t kSourceBytes = 64 << 10;

Source& sourceOf(j_decompress_ptr info) { return *reinterpret_cast<Source*>(info->src); }

boolean fillSource(j_decompress_ptr info)
{
    Source& s = sourceOf(info);
    size_t got = 0;
    const JOCTET* from = nullptr;
    if (s.bytes->inMemory()) {
        const std::span<const uint8_t> rest = s.bytes->view(s.next);
        from = rest.data();
        got = rest.size();
    } else {
        s.buffer.resize(kSourceBytes);
        got = s.bytes->read(s.next, s.buffer.data(), s.buffer.size());
        from = s.buffer.data();
    }
    s.next += got;
    if (got == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        from = s.end;
        got = 2;
    }
    s.manager.next_input_byte = from;
    s.manager.bytes_in_buffer = got;
    return TRUE;
}

void skipSource(j_decompress_ptr info, long count)
{
    if (count <= 0)
        return;
    Source& s = sourceOf(info);
    const size_t n = size_t(count);
    if (n <= s.manager.bytes_in_buffer) {
        s.manager.next_input_byte += n;
        s.manager.bytes_in_buffer -= n;
        return;
    }
    // Past what is at hand: the bytes skipped are not read.
    s.next += n - s.manager.bytes_in_buffer;
    s.manager.bytes_in_buffer = 0;
    fillSource(info);
}

void noSourceAction(j_decompress_ptr) {}

void attachSource(jpeg_decompress_struct& info, Source& source, JpegBytes& bytes)
{
    source.bytes = &bytes;
    source.manager.init_source = noSourceAction;
    source.manager.fill_input_buffer = fillSource;
    source.manager.skip_input_data = skipSource;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = noSourceAction;
    info.src = &source.manager;
}

// Everything the decoder touches after setjmp lives on the heap, not in the jumped-over frame.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorExit error{};
    Source source;
    bool created = false;
    std::vector<uint8_t> row;
    ~Decoder()
    {
        if (created)
            jpeg_destroy_decompress(&info);
    }
};

// Sequential Huffman coding spends at least two bits on every 8 x 8 block (a DC and an
// end-of-block code), progressive coding at least one: n bytes of image data hold at most
// 256 n or 512 n pixels. Arithmetic coding can spend almost nothing on a block, so arithmetic
// files are read up to a size of their own, and so are progressive ones, which the library
// holds whole in memory.
constexpr uint64_t kHuffmanPixelsPerByte = 256;
constexpr uint64_t kProgressivePixelsPerByte = 512;

bool restartMarker(int m) { return m >= 0xD0 && m <= 0xD7; }

// The tables and headers a file needs are counted up to this many bytes, so that a small file
// cut short is read as far as it goes, as it would be by its whole length.
constexpr uint64_t kCountedHeaderBytes = 4096;

// What the walk over a file's segments finds.
struct ImageData {
    uint64_t bytes = 0;   // that can carry pixels
    uint64_t scans = 0;
};

// Walks the segments as the decoder reads them, by their lengths, up to the end of the image.
// The bytes that can carry pixels are the scans' coded data, and the tables and frame and scan
// headers up to kCountedHeaderBytes; comments, application segments, bytes between segments and
// anything after the end of the image do not count. A scan's data runs to the first marker that
// ends it, one of 0xC0 to 0xFE other than a restart: the decoder takes 0xFF 0x00 as a coded 0xFF
// and further 0xFF bytes as fill, and reads on past restarts and past the reserved markers below
// 0xC0, which it drops where a restart belongs.
ImageData walkSegments(JpegBytes& b)
{
    const uint64_t n = b.size();
    ImageData data;
    uint64_t headers = 2;   // the start of image
    uint64_t i = 2;         // after the start of image
    while (i + 1 < n) {
        const int first = b.byte(i);
        if (first < 0)
            break;
        if (first != 0xFF) {
            i = b.findFF(i);   // not a marker yet: skipped, as the library skips it
            continue;
        }
        const int m = b.byte(i + 1);
        if (m < 0)
            break;
        if (m == 0xFF || m == 0x00) {
            ++i;
            continue;
        }
        if (m == 0xD9)
            break;   // end of image
        if (m == 0x01 || restartMarker(m) || m == 0xD8) {
            i += 2;   // markers without a segment
            continue;
        }
        if (i + 3 >= n)
            break;
        const int high = b.byte(i + 2), low = b.byte(i + 3);
        if (high < 0 || low < 0)
            break;
        const uint64_t length = 2 + (uint64_t(high) << 8 | uint64_t(low));
        if (m != 0xFE && (m < 0xE0 || m > 0xEF))
            headers += std::min(length, n - i);
        i += length;
        if (m != 0xDA)
            continue;
        ++data.scans;
        if (i >= n)
            break;
        const uint64_t start = i;
        while (i < n) {
            const uint64_t ff = b.findFF(i);
            if (ff + 1 >= n) {
                i = n;
                break;
            }
            const int next = b.byte(ff + 1);
            i = ff;
            if (next >= 0xC0 && next != 0xFF && !restartMarker(next))
                break;
            i += next == 0xFF ? 1 : 2;
        }
        data.bytes += i - start;
    }
    data.bytes += std::min(headers, kCountedHeaderBytes);
    return data;
}

// The first frame header as the decoder meets it, found by the segments' lengths from the start
// of the image: its marker, precision and component count; or the hierarchical process's own
// header, which comes before the frames. Nothing for a file without a start of image, or without
// a frame before its first scan.
struct FrameHeader {
    int marker = 0;
    int precision = 0;
    bool hierarchical = false;
};

bool frameMarker(int m)
{
    return m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
}

FrameHeader firstFrame(JpegBytes& b)
{
    FrameHeader frame;
    if (b.byte(0) != 0xFF || b.byte(1) != 0xD8)
        return frame;
    const uint64_t n = b.size();
    uint64_t i = 2;
    while (i + 1 < n) {
        const int first = b.byte(i);
        if (first < 0)
            break;
        if (first != 0xFF) {
            i = b.findFF(i);
            continue;
        }
        const int m = b.byte(i + 1);
        if (m < 0 || m == 0xD9 || m == 0xDA)
            break;
        if (m == 0xFF || m == 0x00) {
            ++i;
            continue;
        }
        if (m == 0x01 || restartMarker(m) || m == 0xD8) {
            i += 2;
            continue;
        }
        if (m == 0xDE) {   // define hierarchical progression
            frame.hierarchical = true;
            return frame;
        }
        if (frameMarker(m)) {
            frame.marker = m;
            frame.precision = b.byte(i + 4);
            return frame;
        }
        const int high = b.byte(i + 2), low = b.byte(i + 3);
        if (high < 0 || low < 0)
            break;
        i += 2 + (uint64_t(high) << 8 | uint64_t(low));
    }
    return frame;
}

enum class Decoded {
    Read,
    Unreadable,
    NoRoom,
    BadSize,
    Implausible,
    ProgressiveLimit,
    ArithmeticLimit,
    TooManyScans,
    Precision,
    Lossless,
    Hierarchical,
    Cmyk,
    Ycck,
    Components,
};

// What a decode found: the size from the header, and the number a refusal names (the scans,
// the precision, the components).
struct DecodeResult {
    Decoded result = Decoded::Unreadable;
    int32_t width = 0;
    int32_t height = 0;
    uint64_t count = 0;
};

// The kinds of JPEG the reader does not take, from the first frame header: the hierarchical
// and lossless processes (the differential frames are hierarchical ones), and precisions other
// than 8 bits.
bool refusedFrame(const FrameHeader& frame, DecodeResult& r)
{
    const int m = frame.marker;
    if (frame.hierarchical || (m >= 0xC5 && m <= 0xC7) || (m >= 0xCD && m <= 0xCF)) {
        r.result = Decoded::Hierarchical;
        return true;
    }
    if (m == 0xC3 || m == 0xCB) {
        r.result = Decoded::Lossless;
        return true;
    }
    if (m != 0 && frame.precision != 8 && frame.precision >= 2 && frame.precision <= 16) {
        r.result = Decoded::Precision;
        r.count = uint64_t(frame.precision);
        return true;
    }
    return false;
}

// Only grey and colour files are read: refused are CMYK and YCCK files and other numbers of
// components, as the header gives them.
bool refusedColours(const jpeg_decompress_struct& info, DecodeResult& r)
{
    if (info.jpeg_color_space == JCS_CMYK)
        r.result = Decoded::Cmyk;
    else if (info.jpeg_color_space == JCS_YCCK)
        r.result = Decoded::Ycck;
    else if (info.num_components != 1 && info.num_components != 3)
        r.result = Decoded::Components;
    else
        return false;
    r.count = uint64_t(std::max(info.num_components, 0));
    return true;
}

// Reads the header and, unless `to` is null, the image into the destination. Every check comes
// before the destination is asked. Nothing but the decoder, on the heap, and values that are
// plain lives across the library's error jump.
void decode(JpegBytes& bytes, const ColourDestination* to, DecodeResult& r)
{
    r = DecodeResult{};
    if (bytes.size() == 0)
        return;
    if (refusedFrame(firstFrame(bytes), r))
        return;
    const auto decoder = std::make_unique<Decoder>();
    Decoder& d = *decoder;
    prepare(d.info, d.error);
    if (setjmp(d.error.exit)) {
        r.result = Decoded::Unreadable;
        return;
    }
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.mem->max_memory_to_use = kMaxDecoderMemory;
    attachSource(d.info, d.source, bytes);
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return;
    r.width = int32_t(std::min<JDIMENSION>(d.info.image_width, INT32_MAX));
    r.height = int32_t(std::min<JDIMENSION>(d.info.image_height, INT32_MAX));
    if (refusedColours(d.info, r))
        return;
    if (!to) {
        r.result = Decoded::Read;
        return;
    }
    // Bounded by the file before any pixel buffer is made.
    if (!imageSizeAcceptable(r.width, r.height)) {
        r.result = Decoded::BadSize;
        return;
    }
    const uint64_t pixels = uint64_t(r.width) * uint64_t(r.height);
    if (d.info.arith_code && pixels > kJpegMaxArithmeticPixels) {
        r.result = Decoded::ArithmeticLimit;
        return;
    }
    if (d.info.progressive_mode && pixels > kJpegMaxProgressivePixels) {
        r.result = Decoded::ProgressiveLimit;
        return;
    }
    const ImageData data = walkSegments(bytes);
    if (data.scans > jpegScansAllowed(pixels)) {
        r.result = Decoded::TooManyScans;
        r.count = data.scans;
        return;
    }
    if (!d.info.arith_code &&
        pixels > data.bytes * (d.info.progressive_mode ? kProgressivePixelsPerByte
                                                       : kHuffmanPixelsPerByte)) {
        r.result = Decoded::Implausible;
        return;
    }
    // Only grey and colour output is taken, known before a progressive file is decoded whole.
    jpeg_calc_output_dimensions(&d.info);
    const int components = d.info.output_components;
    if ((components != 1 && components != 3) || d.info.output_width < d.info.image_width)
        return;
    Rgb48Pixel* const out = (*to)(r.width, r.height);
    if (!out) {
        r.result = Decoded::NoRoom;
        return;
    }
    jpeg_start_decompress(&d.info);
    d.row.resize(size_t(d.info.output_width) * size_t(components));
    const size_t w = size_t(r.width);
    while (d.info.output_scanline < d.info.output_height) {
        Rgb48Pixel* const target = out + size_t(d.info.output_scanline) * w;
        JSAMPROW rows[1] = {d.row.data()};
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1)
            return;
        if (components == 3)
            widenRgbRow(d.row.data(), target, w);
        else
            widenGreyRow(d.row.data(), target, w);
    }
    jpeg_finish_decompress(&d.info);
    r.result = Decoded::Read;
}

std::string decodedMessage(const DecodeResult& r, const std::string& name)
{
    const int64_t count = int64_t(std::min<uint64_t>(r.count, INT64_MAX));
    switch (r.result) {
    case Decoded::Read:
    case Decoded::NoRoom:
        return {};
    case Decoded::BadSize:
        return imageSizeMessage(name, r.width, r.height);
    case Decoded::Implausible:
        return imageFileMessage(res::IDS_JPEG_IMPLAUSIBLE, name, r.width, r.height);
    case Decoded::ProgressiveLimit:
        return imageFileMessage(res::IDS_JPEG_PROGRESSIVE_LIMIT, name, r.width, r.height);
    case Decoded::ArithmeticLimit:
        return imageFileMessage(res::IDS_JPEG_ARITHMETIC_LIMIT, name, r.width, r.height);
    case Decoded::TooManyScans:
        return imageFileMessage(
            res::IDS_JPEG_TOO_MANY_SCANS, name, count,
            int64_t(jpegScansAllowed(uint64_t(r.width) * uint64_t(r.height))));
    case Decoded::Precision:
        return imageFileMessage(res::IDS_JPEG_PRECISION, name, count);
    case Decoded::Lossless:
        return imageFileMessage(res::IDS_JPEG_LOSSLESS, name);
    case Decoded::Hierarchical:
        return imageFileMessage(res::IDS_JPEG_HIERARCHICAL, name);
    case Decoded::Cmyk:
        return imageFileMessage(res::IDS_JPEG_CMYK, name);
    case Decoded::Ycck:
        return imageFileMessage(res::IDS_JPEG_YCCK, name);
    case Decoded::Components:
        return imageFileMessage(res::IDS_JPEG_COMPONENTS, name, count);
    case Decoded::Unreadable:
        break;
    }
    return imageFileMessage(res::IDS_JPEG_UNREADABLE, name);
}

// A refusal from the header alone that names a kind of JPEG the reader does not read.
bool namedKind(Decoded result)
{
    switch (result) {
    case Decoded::Precision:
    case Decoded::Lossless:
    case Decoded::Hierarchical:
    case Decoded::Cmyk:
    case Decoded::Ycck:
    case Decoded::Components:
        return true;
    default:
        return false;
    }
}

bool probeBytes(JpegBytes& bytes, const std::string& name, int64_t& width, int64_t& height,
                std::string* refusal)
{
    DecodeResult r;
    decode(bytes, nullptr, r);
    if (refusal)
        *refusal = namedKind(r.result) ? decodedMessage(r, name) : std::string();
    if (r.result != Decoded::Read)
        return false;
    width = r.width;
    height = r.height;
    return true;
}

bool readBytes(JpegBytes& bytes, const std::string& name, const ColourDestination& to,
               std::string& error)
{
    error.clear();
    DecodeResult r;
    decode(bytes, &to, r);
    if (r.result == Decoded::Read)
        return true;
    error = decodedMessage(r, name);
    return false;
}

// The file through the reader's window; false with the message when it cannot be read.
std::unique_ptr<JpegBytes> openFile(const std::string& path, std::string& error)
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
    return std::make_unique<JpegBytes>(fd, uint64_t(st.st_size));
}

// A destination of an image's own; nullptr, with the message, when there is no room.
ColourDestination intoImage(JpegImage& image, bool& noRoom)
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

bool readIntoImage(JpegBytes& bytes, const std::string& name, JpegImage& image,
                   std::string& error)
{
    image = JpegImage{};
    bool noRoom = false;
    if (readBytes(bytes, name, intoImage(image, noRoom), error))
        return true;
    if (noRoom)
        error = imageFileMessage(res::IDS_IMAGE_TOO_LARGE, name);
    image = JpegImage{};
    return false;
}

}  // namespace

uint64_t jpegScanCount(std::span<const uint8_t> bytes)
{
    JpegBytes b(bytes);
    return walkSegments(b).scans;
}

bool probeJpegImage(std::span<const uint8_t> bytes, int64_t& width, int64_t& height,
                    std::string* refusal)
{
    JpegBytes b(bytes);
    return probeBytes(b, "The file", width, height, refusal);
}

bool probeJpegFile(const std::string& path, int64_t& width, int64_t& height,
                   std::string* refusal)
{
    std::string error;
    const std::unique_ptr<JpegBytes> bytes = openFile(path, error);
    if (!bytes) {
        if (refusal)
            refusal->clear();
        return false;
    }
    return probeBytes(*bytes, path, width, height, refusal);
}

bool readJpegImage(std::span<const uint8_t> bytes, const ColourDestination& to,
                   std::string& error)
{
    JpegBytes b(bytes);
    return readBytes(b, "The file", to, error);
}

bool readJpegFile(const std::string& path, const ColourDestination& to, std::string& error)
{
    const std::unique_ptr<JpegBytes> bytes = openFile(path, error);
    return bytes && readBytes(*bytes, path, to, error);
}

bool readJpegImage(std::span<const uint8_t> bytes, JpegImage& image, std::string& error)
{
    JpegBytes b(bytes);
    return readIntoImage(b, "The file", image, error);
}

bool readJpegFile(const std::string& path, JpegImage& image, std::string& error)
{
    image = JpegImage{};
    const std::unique_ptr<JpegBytes> bytes = openFile(path, error);
    return bytes && readIntoImage(*bytes, path, image, error);
}

namespace {

struct Encoder {
    jpeg_compress_struct info{};
    ErrorExit error{};
    bool created = false;
    ~Encoder()
    {
        if (created)
            jpeg_destroy_compress(&info);
    }
};

// Compresses the pixels into the stream; false when the library failed. Nothing but the
// encoder, on the heap, lives across the library's error jump.
bool compress(Encoder& e, std::FILE* file, int32_t width, int32_t height,
              std::span<const uint8_t> rgb, int quality)
{
    e.info.err = jpeg_std_error(&e.error.manager);
    e.error.manager.error_exit = failed;
    e.error.manager.output_message = silent;
    if (setjmp(e.error.exit))
        return false;
    jpeg_create_compress(&e.info);
    e.created = true;
    jpeg_stdio_dest(&e.info, file);
    e.info.image_width = JDIMENSION(width);
    e.info.image_height = JDIMENSION(height);
    e.info.input_components = 3;
    e.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&e.info);
    jpeg_set_quality(&e.info, quality, TRUE);
    jpeg_start_compress(&e.info, TRUE);
    const size_t rowBytes = size_t(width) * 3;
    while (e.info.next_scanline < e.info.image_height) {
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(rgb.data() + e.info.next_scanline * rowBytes)};
        jpeg_write_scanlines(&e.info, rows, 1);
    }
    jpeg_finish_compress(&e.info);
    return true;
}

}  // namespace

bool writeJpegFile(const std::string& path, int32_t width, int32_t height,
                   std::span<const uint8_t> rgb, int quality, std::string& error)
{
    error.clear();
    if (!imageSizeAcceptable(width, height) || width > 65500 || height > 65500 ||
        rgb.size() < size_t(width) * size_t(height) * 3) {
        error = imageFileMessage(res::IDS_RAW_INVALID_IMAGE, path, width, height);
        return false;
    }
    WholeFileWrite write(path);
    std::FILE* const file = write.open() ? write.stream() : nullptr;
    if (!file) {
        write.fail(errno);
        error = saveFailureMessage(write.failure(), path, res::IDS_INVALID_FILE);
        return false;
    }
    auto encoder = std::make_unique<Encoder>();
    const bool compressed = compress(*encoder, file, width, height, rgb, quality);
    const int why = errno;
    encoder.reset();
    const bool ok = compressed && !std::ferror(file) ? write.commit() : write.fail(why);
    if (!ok)
        error = saveFailureMessage(write.failure(), path, res::IDS_INVALID_FILE);
    return ok;
}
