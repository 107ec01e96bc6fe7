// Files the readers refuse, each with a message naming what is not read, and files they read
// although the library warns; inputs that would make a reader work far beyond what the file
// holds (JPEG headers claiming huge images, JPEGs of many scans, TIFFs of many pages), bounded
// before decoding.
#include "document/BmpImageFile.h"
#include "document/ImageFileBytes.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"
#include "document/ZeroedBuffer.h"
#include "framework/DocTemplate.h"
#include "resources/CommandIds.h"
#include "support/JpegKinds.h"
#include "support/ProgramFixture.h"
#include "support/ShellSupport.h"
#include "support/TiffPages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <span>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <jpeglib.h>
}

namespace {

const char* const kPython = "/usr/bin/python3";

using qvtest::q;
using qvtest::readAll;
using qvtest::run;

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The samples, red, green and blue of each pixel in turn.
std::vector<uint16_t> samples(const std::vector<Rgb48Pixel>& rgb)
{
    std::vector<uint16_t> v;
    for (const Rgb48Pixel& p : rgb)
        v.insert(v.end(), {p.red, p.green, p.blue});
    return v;
}

class ImageRefusals : public ::testing::Test {
protected:
    std::string path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    QTemporaryDir dir;
};

// How a test JPEG is encoded: sequential Huffman, 3 components, a grey ramp by default;
// `flat` gives every pixel 128, Huffman-coded with tables made for the image: the fewest bits a
// block can take.
struct Encoding {
    bool progressive = false;
    bool arithmetic = false;
    int components = 3;
    bool flat = false;
    bool scanPerComponent = false;   // sequential, each component a scan of its own
    unsigned restartInterval = 0;    // in MCUs
};

// A JPEG of width x height pixels encoded in memory by the library.
std::string encodeJpeg(int width, int height, const Encoding& how = {})
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    const int components = how.components;
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (how.progressive)
        jpeg_simple_progression(&info);
    jpeg_scan_info scans[3]{};
    if (how.scanPerComponent) {
        for (int c = 0; c < components; ++c) {
            scans[c].comps_in_scan = 1;
            scans[c].component_index[0] = c;
            scans[c].Se = 63;
        }
        info.scan_info = scans;
        info.num_scans = components;
    }
    info.arith_code = how.arithmetic ? TRUE : FALSE;
    info.optimize_coding = how.flat && !how.arithmetic ? TRUE : FALSE;
    info.restart_interval = how.restartInterval;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * components, 128);
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; !how.flat && i < row.size(); ++i)
            row[i] = uint8_t(i / components * 4 + info.next_scanline * 2);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// The same file with its frame header claiming another size.
std::string claimingSize(std::string jpeg, int width, int height)
{
    for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
        const auto m = uint8_t(jpeg[i + 1]);
        if (uint8_t(jpeg[i]) == 0xFF && (m == 0xC0 || m == 0xC1 || m == 0xC2 || m == 0xC9 || m == 0xCA)) {
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width);
            return jpeg;
        }
    }
    ADD_FAILURE() << "no frame header";
    return jpeg;
}

// Where padding goes into a JPEG: before its first scan, after its first scan's data (between
// the scans of a progressive file), or after the end of the image.
enum class Padding { BeforeScan, AfterFirstScan, AfterEnd };

// The file grown to at least `size` bytes by comment segments, or application segments
// (APP1 to APP15 in turn) when `application` is set.
std::string padded(const std::string& jpeg, size_t size, Padding where, bool application = false)
{
    size_t at = 2;   // after the start of image
    if (where == Padding::AfterEnd) {
        at = jpeg.size();
    } else if (where == Padding::AfterFirstScan) {
        const size_t sos = jpeg.find("\xFF\xDA");
        at = sos + 2 + (size_t(uint8_t(jpeg[sos + 2])) << 8 | uint8_t(jpeg[sos + 3]));
        while (at + 1 < jpeg.size() &&
               !(uint8_t(jpeg[at]) == 0xFF && uint8_t(jpeg[at + 1]) != 0 &&
                 (uint8_t(jpeg[at + 1]) < 0xD0 || uint8_t(jpeg[at + 1]) > 0xD7)))
            ++at;
    }
    std::string padding;
    for (int n = 0; jpeg.size() + padding.size() < size; ++n) {
        const size_t body = std::min<size_t>(65533, size - jpeg.size() - padding.size());
        padding += '\xFF';
        padding += application ? char(0xE1 + n % 15) : '\xFE';
        padding += char((body + 2) >> 8);
        padding += char((body + 2) & 0xFF);
        padding.append(body, 'x');
    }
    return jpeg.substr(0, at) + padding + jpeg.substr(at);
}

// The reader's message for a file of `scans` scans where its size allows `allowed`.
std::string manyScansMessage(const std::string& name, size_t scans, size_t allowed)
{
    return name + " is a JPEG file of " + std::to_string(scans) +
           " scans. This program reads at most " + std::to_string(allowed) +
           " scans for an image of this size.";
}

// The file with its last scan repeated `times` times more before the end of the image.
std::string withLastScanRepeated(const std::string& jpeg, size_t times)
{
    const size_t last = jpeg.rfind("\xFF\xDA");
    const size_t end = jpeg.rfind("\xFF\xD9");
    std::string bytes = jpeg.substr(0, end);
    bytes.reserve(jpeg.size() + times * (end - last));
    for (size_t i = 0; i < times; ++i)
        bytes.append(jpeg, last, end - last);
    return bytes + jpeg.substr(end);
}

void addSegment(std::string& jpeg, uint8_t marker, const std::string& body)
{
    const size_t length = body.size() + 2;
    jpeg += {'\xFF', char(marker), char(length >> 8), char(length)};
    jpeg += body;
}

// Entropy-coded data of end-of-band runs over `blocks` blocks, 32767 blocks a run: the one-bit
// code of the longest run class and its 14 bits, padded with ones, 0xFF bytes stuffed.
std::string endOfBandRuns(size_t blocks)
{
    std::string data;
    const auto put = [&data](uint8_t byte) {
        data += char(byte);
        if (byte == 0xFF)
            data += '\0';
    };
    uint32_t bits = 0;
    int pending = 0;
    for (size_t done = 0; done < blocks; done += 32767) {
        bits = bits << 15 | 0x3FFF;
        pending += 15;
        for (; pending >= 8; pending -= 8)
            put(uint8_t(bits >> (pending - 8)));
    }
    if (pending > 0)
        put(uint8_t(bits << (8 - pending) | ((1u << (8 - pending)) - 1)));
    return data;
}

// A progressive grey JPEG of width x height pixels of 128 laid out byte by byte, quick to make
// at any size: a DC scan of one bit a block, then scans of all AC coefficients, each a few
// end-of-band runs, which still make the decoder visit every block. `afterScan` follows the
// data of each AC scan; with `restartHalfway` the restart interval is half the blocks, and each
// AC scan codes its first half with `afterScan` where the restart marker belongs.
std::string flatGreyProgressive(int width, int height, size_t scans,
                                const std::string& afterScan = {}, bool restartHalfway = false)
{
    const size_t blocks = size_t((width + 7) / 8) * size_t((height + 7) / 8);
    const size_t interval = restartHalfway ? (blocks + 1) / 2 : blocks;
    EXPECT_TRUE(!restartHalfway || interval <= 0xFFFF) << "a restart interval of " << interval;
    std::string jpeg = "\xFF\xD8";
    addSegment(jpeg, 0xDB, std::string(1, '\0') + std::string(64, '\1'));
    addSegment(jpeg, 0xC2, {8, char(height >> 8), char(height), char(width >> 8), char(width), 1,
                            1, 0x11, 0});
    // DC table 0: one code, of one bit, for a difference of 0; AC table 0: one code, of one
    // bit, for the longest end-of-band run.
    std::string tables = {0x00, 1};
    tables.append(15, '\0');
    tables += {0x00, 0x10, 1};
    tables.append(15, '\0');
    tables += '\xE0';
    addSegment(jpeg, 0xC4, tables);
    if (restartHalfway)
        addSegment(jpeg, 0xDD, {char(interval >> 8), char(interval)});
    addSegment(jpeg, 0xDA, {1, 1, 0x00, 0, 0, 0});
    for (size_t first = 0, restart = 0; first < blocks; first += interval, ++restart) {
        if (first > 0)
            jpeg += {'\xFF', char(0xD0 + restart % 8)};
        jpeg.append((std::min(interval, blocks - first) + 7) / 8, '\0');
    }
    const std::string runs = endOfBandRuns(interval);
    for (size_t scan = 1; scan < scans; ++scan) {
        addSegment(jpeg, 0xDA, {1, 1, 0x00, 1, 63, 0});
        jpeg += runs;
        jpeg += afterScan;
    }
    return jpeg + "\xFF\xD9";
}

// A decoder that counts the scans the library reads; everything it touches after the error
// jump's setjmp lives here, on the heap.
struct CountingDecoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr manager{};
    std::jmp_buf exit{};
    std::vector<uint8_t> row;
    ~CountingDecoder() { jpeg_destroy_decompress(&info); }
};

void jumpOut(j_common_ptr info)
{
    std::longjmp(static_cast<CountingDecoder*>(info->client_data)->exit, 1);
}
void quiet(j_common_ptr) {}

int decodeCounting(CountingDecoder& d, std::span<const uint8_t> bytes)
{
    d.info.err = jpeg_std_error(&d.manager);
    d.manager.error_exit = jumpOut;
    d.manager.output_message = quiet;
    d.info.client_data = &d;
    if (setjmp(d.exit))
        return d.info.input_scan_number;
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK)
        return d.info.input_scan_number;
    if (uint64_t(d.info.image_width) * d.info.image_height > 4096)
        return -1;
    jpeg_start_decompress(&d.info);
    d.row.resize(size_t(d.info.output_width) * size_t(d.info.output_components));
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW rows[1] = {d.row.data()};
        jpeg_read_scanlines(&d.info, rows, 1);
    }
    jpeg_finish_decompress(&d.info);
    return d.info.input_scan_number;
}

// The scans the library reads from a file decoded whole, up to where it stops (the end of the
// image or an error); -1 for a file claiming more than 4096 pixels, which is not decoded.
int scansTheLibraryReads(std::span<const uint8_t> bytes)
{
    const auto decoder = std::make_unique<CountingDecoder>();
    return decodeCounting(*decoder, bytes);
}

}  // namespace

// One table: the files other tools make that the program does not read, each refused with the
// message that names why, and the JPEGs the library reads with a warning, read.
TEST_F(ImageRefusals, EachRefusalNamesWhatIsNotRead)
{
    // Files made by tifffile and PIL.
    const std::string script = R"(
import sys, numpy, tifffile
from PIL import Image
d = sys.argv[1]
g = numpy.arange(32*32, dtype=numpy.uint16).reshape(32, 32)
tifffile.imwrite(d + '/tiled.tif', g, tile=(16, 16))
tifffile.imwrite(d + '/deflate.tif', g, compression='zlib')
tifffile.imwrite(d + '/signed.tif', (g.astype(numpy.int32) - 500).astype(numpy.int16))
tifffile.imwrite(d + '/float32.tif', g.astype(numpy.float32))
tifffile.imwrite(d + '/float16.tif', g.astype(numpy.float16))
tifffile.imwrite(d + '/planes.tif', numpy.stack([g, g, g]), photometric='rgb', planarconfig='separate')
tifffile.imwrite(d + '/deep.tif', g.astype(numpy.uint32))
with tifffile.TiffWriter(d + '/firstdeflate.tif') as w:
    w.write(g, compression='zlib')
    w.write(g)
    w.write(g)
with tifffile.TiffWriter(d + '/lastsigned.tif') as w:
    w.write(g)
    w.write(g.astype(numpy.int16))
Image.fromarray((g % 256).astype(numpy.uint8), 'L').convert('P').save(d + '/palette.tif')
Image.fromarray((g % 256).astype(numpy.uint8), 'L').convert('P').save(d + '/palette.bmp')
Image.fromarray((g % 256).astype(numpy.uint8), 'L').convert('RGBA').save(d + '/rgba.bmp')
)";
    {
        std::ofstream(path("make.py")) << script;
    }
    ASSERT_EQ(run(std::string(kPython) + " " + q(path("make.py")) + " " + q(dir.path().toStdString())), "");
    // The palette bitmap marked as run-length coded, 8 bits per pixel.
    std::string rle = readAll(path("palette.bmp"));
    ASSERT_GE(rle.size(), 34u);
    rle[30] = 1;
    std::ofstream(path("rle.bmp"), std::ios::binary) << rle;

    // A TIFF claiming 200000 x 200000.
    ASSERT_EQ(run(std::string(kPython) + " -c \"import tifffile,numpy,sys;"
                  "tifffile.imwrite(sys.argv[1],numpy.ones((4,4),numpy.uint8))\" " + q(path("huge.tif"))),
              "");
    {
        // Rewrite width and length in the only directory (tifffile writes them as SHORT or LONG).
        ASSERT_EQ(run(std::string(kPython) + " -c \"import tifffile,sys\n"
                      "with tifffile.TiffFile(sys.argv[1],mode='r+') as f:\n"
                      " p=f.pages[0]\n"
                      " p.tags['ImageWidth'].overwrite(200000)\n"
                      " p.tags['ImageLength'].overwrite(200000)\" " + q(path("huge.tif"))),
                  "");
    }
    // A BMP of width -5.
    std::string error;
    std::vector<uint32_t> px(5 * 4, 0x00102030);
    ASSERT_TRUE(writeBmpFile(path("negative.bmp"), 5, 4, px, error));
    std::string negative = readAll(path("negative.bmp"));
    const int32_t minus5 = -5;
    std::memcpy(negative.data() + 18, &minus5, 4);
    std::ofstream(path("negative.bmp"), std::ios::binary) << negative;
    // A BMP cut inside its rows.
    ASSERT_TRUE(writeBmpFile(path("short.bmp"), 5, 4, px, error));
    std::filesystem::resize_file(path("short.bmp"), 54 + 20);

    struct TiffCase {
        const char* file;
        int code;
        std::string message;
    };
    const std::vector<TiffCase> tiffs = {
        {"tiled.tif", TiffUnsupported, " is a tiled TIFF file. This program reads only TIFF files stored in strips."},
        {"deflate.tif", TiffCompressed, " is a compressed TIFF file. This program reads only uncompressed TIFF files."},
        {"firstdeflate.tif", TiffCompressed, " is a compressed TIFF file. This program reads only uncompressed TIFF files."},
        {"palette.tif", TiffPhotometric, " is a palette TIFF file. This program reads only grey and RGB TIFF files."},
        {"signed.tif", TiffUnsupported, " holds signed samples. This program reads only unsigned 8- and 16-bit samples."},
        {"lastsigned.tif", TiffUnsupported, " holds signed samples. This program reads only unsigned 8- and 16-bit samples."},
        {"float32.tif", TiffUnsupported, " holds floating-point samples. This program reads only unsigned 8- and 16-bit samples."},
        {"float16.tif", TiffUnsupported, " holds floating-point samples. This program reads only unsigned 8- and 16-bit samples."},
        {"planes.tif", TiffUnsupported, " keeps its colours in separate planes. This program reads only TIFF files whose samples are stored together."},
        {"deep.tif", TiffUnsupported, " has 32 bits and 1 samples per pixel. This program reads only 8 or 16 bits per sample, 1 (grey) or 3 (RGB) samples per pixel."},
        {"huge.tif", TiffUnsupported, " gives an image size of 200000 x 200000 pixels, beyond the largest this program reads (1048576 pixels a side, 268435456 pixels in all, 8 GB of frames)."},
    };
    for (const TiffCase& c : tiffs) {
        SCOPED_TRACE(c.file);
        TiffImage image;
        std::string message;
        EXPECT_EQ(readTiffFile(path(c.file), image, message), c.code);
        EXPECT_EQ(message, path(c.file) + c.message);
        EXPECT_TRUE(image.mono.empty() && image.rgb.empty());
    }

    struct BmpCase {
        const char* file;
        std::string message;
    };
    const std::vector<BmpCase> bmps = {
        {"palette.bmp", " is a palette bitmap file of 8 bits per pixel. This program reads only uncompressed 24-bit bitmap files."},
        {"rle.bmp", " is a compressed (RLE) bitmap file. This program reads only uncompressed 24-bit bitmap files."},
        {"rgba.bmp", " is a bitmap file of 32 bits per pixel. This program reads only uncompressed 24-bit bitmap files."},
        {"negative.bmp", " gives an image size of -5 x 4 pixels, which cannot be read."},
        {"short.bmp", " is shorter than the image it describes. The file may be damaged."},
    };
    for (const BmpCase& c : bmps) {
        SCOPED_TRACE(c.file);
        BmpImage image;
        std::string message;
        EXPECT_FALSE(readBmpFile(path(c.file), image, message));
        EXPECT_EQ(message, path(c.file) + c.message);
        int64_t w = 0, h = 0;
        if (std::string(c.file) == "negative.bmp") {
            EXPECT_FALSE(probeBmpFile(path(c.file), w, h)) << "the probe takes the width the reader refuses";
        }
    }

    // JPEGs the library reads with a warning are read: a newer JFIF version, and a file cut
    // inside its scan, whose missing rows are grey.
    const std::string good = encodeJpeg(64, 64);
    JpegImage whole;
    ASSERT_TRUE(readJpegImage(bytesOf(good), whole, error)) << error;
    std::string newer = good;
    const size_t jfif = newer.find("JFIF");
    ASSERT_NE(jfif, std::string::npos);
    newer[jfif + 5] = 2;   // version 2.01
    JpegImage read;
    ASSERT_TRUE(readJpegImage(bytesOf(newer), read, error)) << error;
    EXPECT_EQ(samples(read.rgb), samples(whole.rgb));

    const size_t sos = good.find("\xFF\xDA");
    ASSERT_NE(sos, std::string::npos);
    const std::string cut = good.substr(0, sos + (good.size() - sos) / 3);
    ASSERT_TRUE(readJpegImage(bytesOf(cut), read, error)) << error;
    ASSERT_EQ(read.width, 64);
    ASSERT_EQ(read.height, 64);
    EXPECT_EQ(samples({read.rgb.front()}), samples({whole.rgb.front()}));
    for (int x = 0; x < 64; ++x) {
        const Rgb48Pixel& p = read.rgb[63 * 64 + x];
        EXPECT_EQ(p.red, 128);
        EXPECT_EQ(p.green, 128);
        EXPECT_EQ(p.blue, 128);
    }
}

// Every kind of JPEG the reader does not read is named by the reader and the probe alike, from
// a buffer and from a file, before the destination is asked for room; the kinds it does read
// beside them (the 8-bit extended process, progressive and arithmetic files) are read.
TEST_F(ImageRefusals, EachJpegKindNotReadIsNamedByTheReaderAndTheProbe)
{
    std::vector<qvtest::JpegKindNotRead> kinds = qvtest::jpegKindsNotRead();
    // A CMYK file made by PIL.
    ASSERT_EQ(run(std::string(kPython) + " -c \"import sys;from PIL import Image;"
                  "Image.new('CMYK',(24,10),(10,200,30,40)).save(sys.argv[1],'JPEG')\" " +
                  q(path("pil-cmyk.jpg"))),
              "");
    kinds.push_back({"CMYK by PIL", readAll(path("pil-cmyk.jpg")),
                     " is a CMYK JPEG file. This program reads only grey and colour (YCbCr or "
                     "RGB) JPEG files."});
    for (const qvtest::JpegKindNotRead& k : kinds) {
        SCOPED_TRACE(k.what);
        ASSERT_FALSE(k.bytes.empty());
        const std::string file = path("kind.jpg");
        std::ofstream(file, std::ios::binary | std::ios::trunc) << k.bytes;
        int asked = 0;
        const ColourDestination to = [&asked](int32_t, int32_t) -> Rgb48Pixel* {
            ++asked;
            return nullptr;
        };
        std::string error, refusal;
        int64_t w = 0, h = 0;
        EXPECT_FALSE(readJpegImage(bytesOf(k.bytes), to, error));
        EXPECT_EQ(error, "The file" + k.reason);
        EXPECT_FALSE(probeJpegImage(bytesOf(k.bytes), w, h, &refusal));
        EXPECT_EQ(refusal, "The file" + k.reason);
        EXPECT_FALSE(readJpegFile(file, to, error));
        EXPECT_EQ(error, file + k.reason);
        EXPECT_FALSE(probeJpegFile(file, w, h, &refusal));
        EXPECT_EQ(refusal, file + k.reason);
        JpegImage image;
        EXPECT_FALSE(readJpegFile(file, image, error));
        EXPECT_EQ(error, file + k.reason);
        EXPECT_TRUE(image.rgb.empty());
        EXPECT_EQ(asked, 0) << "room was asked for a file that is refused";
    }
    // What is read beside them: no refusal, and the probe's size.
    const std::vector<std::pair<const char*, std::string>> read = {
        {"8-bit extended", qvtest::withFrame(0xC1, 8)},
        {"progressive", encodeJpeg(24, 10, {.progressive = true})},
        {"arithmetic", encodeJpeg(24, 10, {.arithmetic = true})},
        {"grey", encodeJpeg(24, 10, {.components = 1})},
    };
    for (const auto& [what, bytes] : read) {
        SCOPED_TRACE(what);
        JpegImage image;
        std::string error, refusal = "unset";
        int64_t w = 0, h = 0;
        EXPECT_TRUE(readJpegImage(bytesOf(bytes), image, error)) << error;
        EXPECT_TRUE(probeJpegImage(bytesOf(bytes), w, h, &refusal));
        EXPECT_EQ(refusal, "");
        EXPECT_EQ(w, image.width);
        EXPECT_EQ(h, image.height);
    }
    // A file that is no JPEG at all, or one whose header the library cannot read, names no kind.
    for (const std::string& bytes : {std::string("BM") + std::string(100, 'x'),
                                     std::string("\xFF\xD8\xFF\xC0\x00\x02", 6),
                                     encodeJpeg(24, 10).substr(0, 40)}) {
        std::string refusal = "unset";
        int64_t w = 0, h = 0;
        EXPECT_FALSE(probeJpegImage(bytesOf(bytes), w, h, &refusal));
        EXPECT_EQ(refusal, "");
    }
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks and the size of a block it handed out.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
extern "C" int __sanitizer_get_ownership(const volatile void*);
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
// The heap is measured through the sanitizer's hooks; other builds take the time alone.
constexpr bool kHeapMeasured = true;

// Bytes in use while a measure runs, and their peak (atomic: a program under test may allocate
// on other threads). The hooks are installed once: the runtime adds a hook with every
// installation and keeps it, so that each would count every block again.
std::atomic<bool> measuring = false;
std::atomic<int64_t> inUse = 0;
std::atomic<int64_t> peakInUse = 0;

void noteAllocation(const volatile void*, size_t size)
{
    if (!measuring)
        return;
    const int64_t now = inUse += int64_t(size);
    for (int64_t peak = peakInUse; now > peak && !peakInUse.compare_exchange_weak(peak, now);) {
    }
}

void noteFree(const volatile void* p)
{
    if (measuring && p && __sanitizer_get_ownership(p))
        inUse -= int64_t(__sanitizer_get_allocated_size(p));
}

#else
constexpr bool kHeapMeasured = false;
#endif

// The peak of the bytes in use while `work` ran (where the heap is measured), and the time it
// took.
struct Measured {
    int64_t peak = 0;
    double seconds = 0;
};

Measured measured(const std::function<void()>& work)
{
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    EXPECT_TRUE(installed) << "no room for the allocation hooks";
    inUse = peakInUse = 0;
    measuring = true;
#endif
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
#if defined(__SANITIZE_ADDRESS__)
    measuring = false;
    return {peakInUse, took.count()};
#else
    return {0, took.count()};
#endif
}

// The file refused with `message` from its header: no pixels, little memory, and far within a
// second even on a loaded machine.
void expectRefusedAtOnce(const std::string& bytes, const std::string& message)
{
    const std::vector<uint8_t> input = bytesOf(bytes);
    JpegImage image;
    std::string error;
    bool read = true;
    const Measured m = measured([&] { read = readJpegImage(input, image, error); });
    EXPECT_FALSE(read);
    EXPECT_EQ(error, message);
    EXPECT_TRUE(image.rgb.empty());
    if (kHeapMeasured) {
        EXPECT_LT(m.peak, int64_t(4) << 20) << "bytes in use at the peak";
    }
    EXPECT_LT(m.seconds, 1.0);
}

}  // namespace

// Headers claiming far more than the file carries are refused before any pixel buffer is made.
TEST_F(ImageRefusals, JpegBombsAreRefusedBeforeDecodingWithLittleMemory)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"arithmetic, 16384 x 16384", claimingSize(encodeJpeg(16, 16, {.arithmetic = true}), 16384, 16384),
         "The file is an arithmetic-coded JPEG file of 16384 x 16384 pixels. This program reads "
         "arithmetic-coded files up to 4194304 pixels."},
        {"arithmetic, 1024 x 36355", claimingSize(encodeJpeg(16, 16, {.arithmetic = true}), 1024, 36355),
         "The file is an arithmetic-coded JPEG file of 1024 x 36355 pixels. This program reads "
         "arithmetic-coded files up to 4194304 pixels."},
        {"arithmetic, 2049 x 2048", claimingSize(encodeJpeg(16, 16, {.arithmetic = true}), 2049, 2048),
         "The file is an arithmetic-coded JPEG file of 2049 x 2048 pixels. This program reads "
         "arithmetic-coded files up to 4194304 pixels."},
        {"progressive, 16384 x 16384", claimingSize(encodeJpeg(16, 16, {.progressive = true}), 16384, 16384),
         "The file is a progressive JPEG file of 16384 x 16384 pixels. This program reads "
         "progressive files up to 33554432 pixels."},
        {"progressive, 4096 x 4096", claimingSize(encodeJpeg(16, 16, {.progressive = true}), 4096, 4096),
         "The file claims 4096 x 4096 pixels, more than the image data in the file can hold. The "
         "file may be damaged."},
        {"baseline, 16384 x 16384", claimingSize(encodeJpeg(16, 16), 16384, 16384),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline, 65000 x 65000", claimingSize(encodeJpeg(16, 16), 65000, 65000),
         "The file gives an image size of 65000 x 65000 pixels, beyond the largest this program "
         "reads (1048576 pixels a side, 268435456 pixels in all, 8 GB of frames)."},
        // Padding carries no pixels: a file of 1 MiB could hold 2^28 pixels of coded data, and
        // one of 64 KiB a progressive 5792 x 5792.
        {"baseline grey, 4096 x 4096, 64 KiB of comments",
         padded(claimingSize(encodeJpeg(16, 16, {.components = 1}), 4096, 4096), 1 << 16,
                Padding::BeforeScan),
         "The file claims 4096 x 4096 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"progressive, 5792 x 5792, 64 KiB of comments",
         padded(claimingSize(encodeJpeg(16, 16, {.progressive = true}), 5792, 5792), 1 << 16,
                Padding::BeforeScan),
         "The file claims 5792 x 5792 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"progressive, 5792 x 5792, 64 KiB of comments between the scans",
         padded(claimingSize(encodeJpeg(16, 16, {.progressive = true}), 5792, 5792), 1 << 16,
                Padding::AfterFirstScan),
         "The file claims 5792 x 5792 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline grey, 16384 x 16384, 1 MiB of comments",
         padded(claimingSize(encodeJpeg(16, 16, {.components = 1}), 16384, 16384), 1 << 20,
                Padding::BeforeScan),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline RGB, 16384 x 16384, 1 MiB of application segments",
         padded(claimingSize(encodeJpeg(16, 16), 16384, 16384), 1 << 20,
                Padding::BeforeScan, true),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline grey, 16384 x 16384, 1 MiB after the end of the image",
         padded(claimingSize(encodeJpeg(16, 16, {.components = 1}), 16384, 16384), 1 << 20,
                Padding::AfterEnd),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefusedAtOnce(c.bytes, c.message);
    }

    // A genuine file at the bound, two bits a block, is read, with or without padding.
    const std::string flat = encodeJpeg(2048, 2048, {.components = 1, .flat = true});
    const size_t sos = flat.find("\xFF\xDA");
    const size_t data = sos + 2 + (size_t(uint8_t(flat[sos + 2])) << 8 | uint8_t(flat[sos + 3]));
    const size_t dataBytes = flat.rfind("\xFF\xD9") - data;
    EXPECT_GT(2048.0 * 2048.0 / double(dataBytes), 250.0) << "pixels per byte of coded data";
    for (const std::string& bytes : {flat, padded(flat, 1 << 20, Padding::BeforeScan)}) {
        JpegImage image;
        std::string error;
        ASSERT_TRUE(readJpegImage(bytesOf(bytes), image, error)) << error;
        ASSERT_EQ(image.rgb.size(), size_t(2048) * 2048);
        EXPECT_TRUE(std::all_of(image.rgb.begin(), image.rgb.end(), [](const Rgb48Pixel& p) {
            return p.red == 128 && p.green == 128 && p.blue == 128;
        }));
    }

    // A genuine arithmetic and a genuine progressive file are read, pixel for pixel as the
    // baseline one (all three lossless in their entropy coding alone).
    JpegImage baseline, other;
    std::string error;
    ASSERT_TRUE(readJpegImage(bytesOf(encodeJpeg(48, 32)), baseline, error)) << error;
    for (const bool arithmetic : {false, true}) {
        const Encoding how{.progressive = !arithmetic, .arithmetic = arithmetic};
        ASSERT_TRUE(readJpegImage(bytesOf(encodeJpeg(48, 32, how)), other, error)) << error;
        EXPECT_EQ(samples(other.rgb), samples(baseline.rgb));
    }
}

namespace {

// Valid files whose scans hold next to nothing but make the decoder visit every block: read
// whole, each took from seconds to minutes and hundreds of megabytes.
struct ManyScans {
    const char* what;
    std::string bytes;
    size_t scans;
    size_t allowed;
};

std::vector<ManyScans> manyScanFiles()
{
    // Flat images with every code the fewest bits: 10 scans in colour, 3 with a scan for each
    // component; their last scans repeated.
    const std::string arithmetic =
        encodeJpeg(2048, 2048, {.progressive = true, .arithmetic = true, .flat = true});
    const std::string sequential =
        encodeJpeg(2048, 2048, {.arithmetic = true, .flat = true, .scanPerComponent = true});
    const std::string huffman = encodeJpeg(1024, 1024, {.progressive = true, .flat = true});
    return {
        {"Huffman, 5792 x 5792, 1000 scans", flatGreyProgressive(5792, 5792, 1000), 1000, 40},
        {"Huffman, 5792 x 5792, 10000 scans", flatGreyProgressive(5792, 5792, 10000), 10000, 40},
        {"Huffman, 2048 x 2048, 100000 scans", flatGreyProgressive(2048, 2048, 100000), 100000, 128},
        {"Huffman colour, 1024 x 1024, 10000 scans", withLastScanRepeated(huffman, 9990), 10000, 128},
        {"arithmetic, 2048 x 2048, 1000 scans", withLastScanRepeated(arithmetic, 990), 1000, 128},
        {"arithmetic, 2048 x 2048, 10000 scans", withLastScanRepeated(arithmetic, 9990), 10000, 128},
        {"sequential arithmetic, 2048 x 2048, 10000 scans", withLastScanRepeated(sequential, 9997),
         10000, 128},
        // The decoder drops a reserved marker where a restart belongs and reads on: the scans
        // after it are scans, not the marker's segment.
        {"Huffman, 2048 x 2048, 1000 scans behind reserved markers",
         flatGreyProgressive(2048, 2048, 1000, "\xFF\x02", true), 1000, 128},
    };
}

}  // namespace

// Refused from the count of their scans before the decoder starts, in little time and memory.
TEST_F(ImageRefusals, JpegsOfManyScansAreRefusedBeforeDecodingWithLittleMemory)
{
    for (const ManyScans& c : manyScanFiles()) {
        SCOPED_TRACE(c.what);
        expectRefusedAtOnce(c.bytes, manyScansMessage("The file", c.scans, c.allowed));
    }
}

class ManyScansFileOpen : public qvtest::ProgramFixture {
protected:
    QTemporaryDir dir;
};

// File Open of such a file shows the reader's message at once and opens no window.
TEST_F(ManyScansFileOpen, IsRefusedAtOnceWithLittleMemory)
{
    ASSERT_NE(app(), nullptr);
    for (const ManyScans& c : manyScanFiles()) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.filePath("scans.jpg").toStdString();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        messages().expect(manyScansMessage(path, c.scans, c.allowed));
        fileDialogs().choose(path, 2);
        bool ran = false;
        const Measured m = measured([&] { ran = runCommand(cmd::FileOpen); });
        EXPECT_TRUE(ran);
        messages().verify();
        EXPECT_TRUE(app()->docTemplate()->documents().empty());
        // The file, read by the probe and by the reader, and little else.
        if (kHeapMeasured) {
            EXPECT_LT(m.peak, int64_t(c.bytes.size()) * 2 + (int64_t(1) << 20))
                << "bytes in use at the peak";
        }
        EXPECT_LT(m.seconds, 1.0);
    }
}

namespace {

// A destination of the document's kind: a colour buffer made when the reader asks.
struct ColourBufferDestination {
    ZeroedBuffer<Rgb48Pixel> buffer;
    ColourDestination to()
    {
        return [this](int32_t w, int32_t h) {
            ZeroedBuffer<Rgb48Pixel>(size_t(w) * size_t(h)).swap(buffer);
            return buffer.data();
        };
    }
};

class TiffIntoBuffers : public TiffDestination {
public:
    bool begin(TiffKind, int32_t width, int32_t height, uint32_t mostPages) override
    {
        pixels = size_t(width) * size_t(height);
        most = mostPages;
        mono = ZeroedBuffer<uint16_t>(pixels * mostPages);
        return true;
    }
    uint16_t* monoPage(uint32_t page) override { return mono.data() + page * pixels; }
    Rgb48Pixel* colourPage(uint32_t) override { return nullptr; }
    void end(uint32_t) override {}
    ZeroedBuffer<uint16_t> mono;
    size_t pixels = 0;
    uint32_t most = 0;
};

// A noisy colour JPEG of width x height: megabytes of coded data.
std::string noisyJpeg(int width, int height)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::mt19937 random(5);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (uint8_t& v : row)
            v = uint8_t(random());
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

}  // namespace

// A read holds its destination and a few rows: the file is read through a window, never whole,
// and the rows go from the decoder straight into the destination, with no image of the reader's
// own in between (which held the file and 6 bytes a pixel besides the destination).
TEST_F(ImageRefusals, ReadsHoldTheirDestinationAndAFewRows)
{
    constexpr int kWidth = 1536, kHeight = 1024;
    const std::string jpeg = noisyJpeg(kWidth, kHeight);
    std::vector<uint32_t> shown(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < shown.size(); ++i)
        shown[i] = uint32_t(i * 2654435761u);
    std::string error;
    ASSERT_TRUE(writeBmpFile(path("big.bmp"), kWidth, kHeight, shown, error)) << error;
    std::vector<uint16_t> counts(shown.begin(), shown.end());
    TiffWriteJob job;
    job.width = kWidth;
    job.height = kHeight;
    job.pages = 3;
    job.page = [&](int32_t) {
        TiffPage page;
        page.mono = counts;
        return page;
    };
    ASSERT_TRUE(writeTiffFile(path("big.tif"), job, error)) << error;
    std::ofstream(path("big.jpg"), std::ios::binary) << jpeg;
    // Rows of 8-bit samples, and the library's own buffers of a few rows besides.
    const int64_t rowBytes = int64_t(kWidth) * 3;
    const int64_t fewRows = 64 * rowBytes + (int64_t(256) << 10);
    ASSERT_GT(int64_t(jpeg.size()), 2 * fewRows) << "the file is larger than what a read may hold";
    struct Read {
        const char* what;
        std::function<bool()> read;
        size_t destination;
    };
    ColourBufferDestination colour;
    TiffIntoBuffers pages;
    TiffInfo info;
    const size_t pixels = size_t(kWidth) * kHeight;
    const std::vector<Read> reads = {
        {"JPEG", [&] { return readJpegFile(path("big.jpg"), colour.to(), error); }, pixels * 6},
        {"BMP", [&] { return readBmpFile(path("big.bmp"), colour.to(), error); }, pixels * 6},
        {"TIFF", [&] { return readTiffFile(path("big.tif"), info, pages, error) == TiffRead; },
         pixels * 2 * 3},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        cpu::resetPeakMappedPixelBytes();
        const size_t mappedBefore = cpu::mappedPixelBytes();
        bool read = false;
        const Measured m = measured([&] { read = r.read(); });
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(cpu::peakMappedPixelBytes() - mappedBefore, r.destination)
            << "pixel memory beside the destination";
        if (kHeapMeasured) {
            EXPECT_LT(m.peak, fewRows) << "bytes in use at the peak";
        }
    }
    EXPECT_EQ(pages.most, 3u);
    for (size_t i = 0; i < pixels * 3; i += 4099)
        ASSERT_EQ(pages.mono[i], counts[i % pixels]) << i;
}

// A file of as many scans as its size allows is read, one scan more is refused; scan markers in
// comments are no scans.
TEST_F(ImageRefusals, JpegScansAreReadUpToTheBoundOfTheirSize)
{
    JpegImage image;
    std::string error;
    ASSERT_TRUE(readJpegImage(bytesOf(flatGreyProgressive(1024, 1024, 128)), image, error)) << error;
    ASSERT_EQ(image.rgb.size(), size_t(1024) * 1024);
    EXPECT_TRUE(std::all_of(image.rgb.begin(), image.rgb.end(), [](const Rgb48Pixel& p) {
        return p.red == 128 && p.green == 128 && p.blue == 128;
    }));
    struct Refused {
        int side;
        size_t scans;
        size_t allowed;
    };
    // 128 scans up to 10 megapixels, fewer above: 5 x 2^28 pixels over all scans.
    for (const Refused& c : {Refused{1024, 129, 128}, Refused{4096, 81, 80}, Refused{5792, 41, 40}}) {
        SCOPED_TRACE(c.side);
        EXPECT_FALSE(readJpegImage(bytesOf(flatGreyProgressive(c.side, c.side, c.scans)), image, error));
        EXPECT_EQ(error, manyScansMessage("The file", c.scans, c.allowed));
    }

    // A file of 100 scans at 12 megapixels is read (4000 x 3000 allows 111).
    ASSERT_TRUE(readJpegImage(bytesOf(flatGreyProgressive(4000, 3000, 100)), image, error)) << error;
    ASSERT_EQ(image.rgb.size(), size_t(4000) * 3000);
    EXPECT_TRUE(std::all_of(image.rgb.begin(), image.rgb.end(), [](const Rgb48Pixel& p) {
        return p.red == 128 && p.green == 128 && p.blue == 128;
    }));
    EXPECT_FALSE(readJpegImage(bytesOf(flatGreyProgressive(4000, 3000, 112)), image, error));
    EXPECT_EQ(error, manyScansMessage("The file", 112, 111));

    // A progressive file of ten scans, alone and behind a comment holding a thousand scan markers.
    const std::string genuine = encodeJpeg(64, 48, {.progressive = true});
    ASSERT_EQ(scansTheLibraryReads(bytesOf(genuine)), 10);
    JpegImage whole;
    ASSERT_TRUE(readJpegImage(bytesOf(genuine), whole, error)) << error;
    std::string markers;
    for (int i = 0; i < 1000; ++i)
        markers += "\xFF\xDA";
    std::string commented = "\xFF\xD8";
    addSegment(commented, 0xFE, markers);
    commented += genuine.substr(2);
    ASSERT_TRUE(readJpegImage(bytesOf(commented), image, error)) << error;
    EXPECT_EQ(samples(image.rgb), samples(whole.rgb));
}

// The reader counts every scan the library reads, in files damaged in every way: bytes changed,
// markers and scan headers put in, pieces repeated or cut out, of files of every coding.
TEST(JpegScanCount, FindsEveryScanTheLibraryReads)
{
    std::vector<std::string> files;
    for (const int components : {1, 3})
        for (const bool arithmetic : {false, true})
            for (const unsigned restartInterval : {0u, 2u}) {
                const Encoding sequential{.arithmetic = arithmetic, .components = components,
                                          .restartInterval = restartInterval};
                Encoding progressive = sequential, perComponent = sequential;
                progressive.progressive = true;
                perComponent.scanPerComponent = true;
                for (const Encoding& how : {sequential, progressive, perComponent})
                    files.push_back(encodeJpeg(40, 24, how));
            }
    files.push_back(flatGreyProgressive(64, 64, 20, "\xFF\x02", true));
    ASSERT_EQ(scansTheLibraryReads(bytesOf(files.back())), 20);

    std::mt19937 random(43);
    int multiScan = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> b = bytesOf(files[random() % files.size()]);
        const int changes = 1 + int(random() % 6);
        for (int change = 0; change < changes && b.size() > 8; ++change) {
            const auto at = b.begin() + 2 + ptrdiff_t(random() % (b.size() - 2));
            const auto upTo = [&](size_t most) {
                return at + ptrdiff_t(std::min(most, size_t(b.end() - at)));
            };
            switch (random() % 6) {
            case 0:
                *at = uint8_t(random());
                break;
            case 1:   // a marker
                b.insert(at, {0xFF, uint8_t(random())});
                break;
            case 2:   // a marker with a short length
                b.insert(at, {0xFF, uint8_t(0xC0 + random() % 64), uint8_t(random() % 3),
                              uint8_t(random())});
                break;
            case 3:   // a scan header
                b.insert(at, {0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x01, 0x3F, 0x00});
                break;
            case 4: {   // a piece repeated elsewhere
                const std::vector<uint8_t> piece(at, upTo(1 + random() % 64));
                const auto to = b.begin() + 2 + ptrdiff_t(random() % (b.size() - 2));
                b.insert(to, piece.begin(), piece.end());
                break;
            }
            default:   // a piece cut out
                b.erase(at, upTo(1 + random() % 8));
            }
        }
        const int read = scansTheLibraryReads(b);
        multiScan += read > 1;
        ASSERT_GE(int64_t(jpegScanCount(b)), read) << "round " << round;
    }
    // The damage leaves many files whose scans the library reads on.
    EXPECT_GT(multiScan, 500);
}

namespace {

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

// The pages are walked once, in order: a file of 20000 pages is read in a time that grows with
// the pages (it took about 20 s when each page was found again from the first), and the limit
// of pages is enforced before reading beyond it.
TEST_F(ImageRefusals, ManyPageTiffsAreReadInOneWalk)
{
    const std::vector<uint8_t> bytes = qvtest::tiffOfOnePixelPages(20000);
    TiffImage image;
    std::string error;
    // On the thread's CPU clock, which a loaded machine does not stretch.
    const double start = threadSeconds();
    ASSERT_EQ(readTiffImage(bytes, image, error), TiffRead) << error;
    const double seconds = threadSeconds() - start;
    ASSERT_EQ(image.frames, 20000);
    ASSERT_EQ(image.mono.size(), 20000u);
    for (uint32_t p = 0; p < 20000; ++p)
        ASSERT_EQ(image.mono[p], p % 251) << "page " << p;
    // Generous: one walk takes a second or two here under the sanitizers; finding each page
    // again from the first walked 2 x 10^8 directories.
    EXPECT_LT(seconds, 30.0);

    TiffProbe probe;
    ASSERT_TRUE(probeTiffImage(bytes, probe));
    EXPECT_TRUE(probe.refusal.empty()) << probe.refusal;
    EXPECT_EQ(probe.width, 1);

    // One page more than any file may have: refused by the reader and the probe alike.
    const std::vector<uint8_t> tooMany = qvtest::tiffOfOnePixelPages(65536);
    EXPECT_EQ(readTiffImage(tooMany, image, error), TiffUnsupported);
    EXPECT_EQ(error, "The file has more pages than this program reads (at most 65535 for a file "
                     "of its length).");
    EXPECT_TRUE(image.mono.empty());
    ASSERT_TRUE(probeTiffImage(tooMany, probe));
    EXPECT_EQ(probe.refusal, error);

    // A file of many more pages is refused from its directory chain, before its pages are
    // walked: in less time than the 20000 pages above take to read (walking its pages up to the
    // limit, in the reader and in the probe, takes more than six times as long; counting the
    // chain takes about a quarter of it, a little more on a loaded machine).
    const std::vector<uint8_t> far = qvtest::tiffOfOnePixelPages(200000);
    const double refusedFrom = threadSeconds();
    EXPECT_EQ(readTiffImage(far, image, error), TiffUnsupported);
    ASSERT_TRUE(probeTiffImage(far, probe));
    const double refusedIn = threadSeconds() - refusedFrom;
    EXPECT_EQ(error, "The file has more pages than this program reads (at most 65535 for a file "
                     "of its length).");
    EXPECT_EQ(probe.refusal, error);
    EXPECT_LT(refusedIn, seconds) << "walked " << refusedIn << " s against " << seconds << " s";

    // A chain that comes back to one of its pages ends there, however often it goes round.
    for (const int loopTo : {0, 3}) {
        SCOPED_TRACE(loopTo);
        ASSERT_EQ(readTiffImage(qvtest::tiffOfOnePixelPages(5, loopTo), image, error), TiffRead) << error;
        ASSERT_EQ(image.frames, 5);
        for (uint32_t p = 0; p < 5; ++p)
            EXPECT_EQ(image.mono[p], p);
    }
}

// Every reader of a named file checks what it opened: a FIFO standing where a file was checked
// a moment before (the swap the callers' own checks cannot see) is refused at once, never
// waited on.
TEST_F(ImageRefusals, ReadersRefuseAFifoWithoutWaiting)
{
    const std::string fifo = path("swapped");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    using Reader = std::function<std::string()>;
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"raw image", [&] { RawImageContent c; std::string e; readRawImage(fifo, c, e); return e; }},
        {"raw header", [&] { RawImageHeaderInfo i; std::string e; readRawImageHeader(fifo, i, e); return e; }},
        {"dark frame", [&] { DarkFrameFile d; std::string e; readDarkFrameFile(fifo, d, e); return e; }},
        {"TIFF", [&] { TiffImage t; std::string e; readTiffFile(fifo, t, e); return e; }},
        {"JPEG", [&] { JpegImage j; std::string e; readJpegFile(fifo, j, e); return e; }},
        {"BMP", [&] { BmpImage b; std::string e; readBmpFile(fifo, b, e); return e; }},
    };
    for (const auto& [what, read] : readers) {
        SCOPED_TRACE(what);
        auto done = std::async(std::launch::async, read);
        const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!returned) {
            // Let the blocked reader go before failing.
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
        ASSERT_TRUE(returned) << "the reader waits on the FIFO";
        EXPECT_EQ(done.get(), fifo + " is not a regular file and cannot be opened as an image.");
    }
}
