#include "document/JpegImageFile.h"

#include "document/ImageFileBytes.h"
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

extern "C" {
#include <jpeglib.h>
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

// Everything the decoder touches after setjmp lives on the heap, not in the jumped-over frame.
struct Decoder {
    jpeg_decompress_struct info{};
    ErrorExit error{};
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

bool restartMarker(uint8_t m) { return m >= 0xD0 && m <= 0xD7; }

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
ImageData walkSegments(std::span<const uint8_t> bytes)
{
    const uint8_t* const b = bytes.data();
    const size_t n = bytes.size();
    ImageData data;
    uint64_t headers = 2;   // the start of image
    size_t i = 2;   // after the start of image
    while (i + 1 < n) {
        const uint8_t m = b[i + 1];
        if (b[i] != 0xFF || m == 0xFF || m == 0x00) {
            ++i;   // not a marker yet: skipped, as the library skips it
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
        const size_t length = 2 + (size_t(b[i + 2]) << 8 | b[i + 3]);
        if (m != 0xFE && (m < 0xE0 || m > 0xEF))
            headers += std::min(length, n - i);
        i += length;
        if (m != 0xDA)
            continue;
        ++data.scans;
        if (i >= n)
            break;
        const size_t start = i;
        while (i < n) {
            const auto* ff = static_cast<const uint8_t*>(std::memchr(b + i, 0xFF, n - i));
            if (!ff || ff + 1 == b + n) {
                i = n;
                break;
            }
            const uint8_t next = ff[1];
            i = size_t(ff - b);
            if (next >= 0xC0 && next != 0xFF && !restartMarker(next))
                break;
            i += next == 0xFF ? 1 : 2;
        }
        data.bytes += i - start;
    }
    data.bytes += std::min(headers, kCountedHeaderBytes);
    return data;
}

enum class Decoded {
    Read,
    Unreadable,
    BadSize,
    Implausible,
    ProgressiveLimit,
    ArithmeticLimit,
    TooManyScans,
};

// `scans` is given for TooManyScans.
Decoded decode(std::span<const uint8_t> bytes, JpegImage& image, bool headerOnly, uint64_t& scans)
{
    if (bytes.empty())
        return Decoded::Unreadable;
    const auto decoder = std::make_unique<Decoder>();
    Decoder& d = *decoder;
    prepare(d.info, d.error);
    std::vector<uint8_t>* const row = &d.row;
    if (setjmp(d.error.exit))
        return Decoded::Unreadable;
    jpeg_create_decompress(&d.info);
    d.created = true;
    d.info.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return Decoded::Unreadable;
    image.width = int32_t(d.info.image_width);
    image.height = int32_t(d.info.image_height);
    if (headerOnly)
        return Decoded::Read;
    // Bounded by the file before any pixel buffer is made.
    if (!imageSizeAcceptable(image.width, image.height))
        return Decoded::BadSize;
    const uint64_t pixels = uint64_t(image.width) * uint64_t(image.height);
    if (d.info.arith_code && pixels > kJpegMaxArithmeticPixels)
        return Decoded::ArithmeticLimit;
    if (d.info.progressive_mode && pixels > kJpegMaxProgressivePixels)
        return Decoded::ProgressiveLimit;
    const ImageData data = walkSegments(bytes);
    scans = data.scans;
    if (data.scans > jpegScansAllowed(pixels))
        return Decoded::TooManyScans;
    if (!d.info.arith_code &&
        pixels > data.bytes * (d.info.progressive_mode ? kProgressivePixelsPerByte
                                                       : kHuffmanPixelsPerByte))
        return Decoded::Implausible;
    // Only grey and colour output is taken, known before a progressive file is decoded whole.
    jpeg_calc_output_dimensions(&d.info);
    const int components = d.info.output_components;
    if ((components != 1 && components != 3) || d.info.output_width < d.info.image_width)
        return Decoded::Unreadable;
    jpeg_start_decompress(&d.info);
    row->resize(size_t(d.info.output_width) * components);
    const size_t w = size_t(image.width);
    image.rgb.reserve(w * image.height);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW rows[1] = {row->data()};
        if (jpeg_read_scanlines(&d.info, rows, 1) != 1)
            return Decoded::Unreadable;
        const uint8_t* in = row->data();
        for (size_t x = 0; x < w; ++x) {
            if (components == 3)
                image.rgb.push_back(Rgb48Pixel{in[3 * x], in[3 * x + 1], in[3 * x + 2]});
            else
                image.rgb.push_back(Rgb48Pixel{in[x], in[x], in[x]});
        }
    }
    jpeg_finish_decompress(&d.info);
    return image.rgb.size() == w * size_t(image.height) ? Decoded::Read : Decoded::Unreadable;
}

std::string decodedMessage(Decoded result, const std::string& name, const JpegImage& image,
                           uint64_t scans)
{
    switch (result) {
    case Decoded::Read:
        return {};
    case Decoded::BadSize:
        return imageSizeMessage(name, image.width, image.height);
    case Decoded::Implausible:
        return imageFileMessage(res::IDS_JPEG_IMPLAUSIBLE, name, image.width, image.height);
    case Decoded::ProgressiveLimit:
        return imageFileMessage(res::IDS_JPEG_PROGRESSIVE_LIMIT, name, image.width, image.height);
    case Decoded::ArithmeticLimit:
        return imageFileMessage(res::IDS_JPEG_ARITHMETIC_LIMIT, name, image.width, image.height);
    case Decoded::TooManyScans:
        return imageFileMessage(
            res::IDS_JPEG_TOO_MANY_SCANS, name, int64_t(scans),
            int64_t(jpegScansAllowed(uint64_t(image.width) * uint64_t(image.height))));
    case Decoded::Unreadable:
        break;
    }
    return imageFileMessage(res::IDS_JPEG_UNREADABLE, name);
}

bool readNamed(std::span<const uint8_t> bytes, JpegImage& image, std::string& error,
               const std::string& name)
{
    image = JpegImage{};
    error.clear();
    uint64_t scans = 0;
    const Decoded result = decode(bytes, image, false, scans);
    if (result == Decoded::Read)
        return true;
    error = decodedMessage(result, name, image, scans);
    image = JpegImage{};
    return false;
}

}  // namespace

bool probeJpegFile(const std::string& path, int64_t& width, int64_t& height)
{
    std::vector<uint8_t> bytes;
    return readFileBytes(path, bytes) == FileBytesResult::Read && probeJpegImage(bytes, width, height);
}

bool probeJpegImage(std::span<const uint8_t> bytes, int64_t& width, int64_t& height)
{
    JpegImage image;
    uint64_t scans = 0;
    if (decode(bytes, image, true, scans) != Decoded::Read)
        return false;
    width = image.width;
    height = image.height;
    return true;
}

uint64_t jpegScanCount(std::span<const uint8_t> bytes) { return walkSegments(bytes).scans; }

bool readJpegImage(std::span<const uint8_t> bytes, JpegImage& image, std::string& error)
{
    return readNamed(bytes, image, error, "The file");
}

bool readJpegFile(const std::string& path, JpegImage& image, std::string& error)
{
    std::vector<uint8_t> bytes;
    const FileBytesResult got = readFileBytes(path, bytes);
    if (got != FileBytesResult::Read) {
        image = JpegImage{};
        error = got == FileBytesResult::CannotOpen ? fw::loadString(res::IDS_INVALID_FILE)
                                                   : fileBytesMessage(got, path);
        return false;
    }
    return readNamed(bytes, image, error, path);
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
