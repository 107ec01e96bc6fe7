// Files the readers refuse, each with a message naming what is not read, and files they read
// although the library warns; inputs that would make a reader work far beyond what the file
// holds (JPEG headers claiming huge images, TIFFs of many pages), bounded before decoding.
#include "document/BmpImageFile.h"
#include "document/ImageFileBytes.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"
#include "support/ShellSupport.h"
#include "support/TiffPages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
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

// A JPEG of width x height grey-ramp pixels encoded in memory, sequential Huffman unless asked
// otherwise, of 3 components or 1; `flat` gives every pixel 128 with Huffman tables made for
// the image, the fewest bits a block can take.
std::string encodeJpeg(int width, int height, bool progressive, bool arithmetic,
                       int components = 3, bool flat = false)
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
    info.input_components = components;
    info.in_color_space = components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    info.arith_code = arithmetic ? TRUE : FALSE;
    info.optimize_coding = flat ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * components);
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = flat ? 128 : uint8_t(i / components * 4 + info.next_scanline * 2);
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
    const std::string good = encodeJpeg(64, 64, false, false);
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

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks and the size of a block it handed out.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void*);
extern "C" int __sanitizer_get_ownership(const volatile void*);

namespace {

// Bytes in use between installing and removing the hooks, and their peak.
int64_t inUse = 0;
int64_t peakInUse = 0;

void noteAllocation(const volatile void*, size_t size)
{
    inUse += int64_t(size);
    peakInUse = std::max(peakInUse, inUse);
}

void noteFree(const volatile void* p)
{
    if (p && __sanitizer_get_ownership(p))
        inUse -= int64_t(__sanitizer_get_allocated_size(p));
}

// Reads the file with the hooks in place; gives the peak and the time taken.
bool readMeasured(const std::string& bytes, JpegImage& image, std::string& error, int64_t& peak,
                  double& seconds)
{
    const std::vector<uint8_t> input = bytesOf(bytes);
    inUse = peakInUse = 0;
    const auto start = std::chrono::steady_clock::now();
    __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree);
    const bool ok = readJpegImage(input, image, error);
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = peakInUse;
    return ok;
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
        {"arithmetic, 16384 x 16384", claimingSize(encodeJpeg(16, 16, false, true), 16384, 16384),
         "The file is an arithmetic-coded JPEG file of 16384 x 16384 pixels. This program reads "
         "arithmetic-coded files up to 4194304 pixels."},
        {"arithmetic, 1024 x 36355", claimingSize(encodeJpeg(16, 16, false, true), 1024, 36355),
         "The file is an arithmetic-coded JPEG file of 1024 x 36355 pixels. This program reads "
         "arithmetic-coded files up to 4194304 pixels."},
        {"arithmetic, 2049 x 2048", claimingSize(encodeJpeg(16, 16, false, true), 2049, 2048),
         "The file is an arithmetic-coded JPEG file of 2049 x 2048 pixels. This program reads "
         "arithmetic-coded files up to 4194304 pixels."},
        {"progressive, 16384 x 16384", claimingSize(encodeJpeg(16, 16, true, false), 16384, 16384),
         "The file is a progressive JPEG file of 16384 x 16384 pixels. This program reads "
         "progressive files up to 33554432 pixels."},
        {"progressive, 4096 x 4096", claimingSize(encodeJpeg(16, 16, true, false), 4096, 4096),
         "The file claims 4096 x 4096 pixels, more than the image data in the file can hold. The "
         "file may be damaged."},
        {"baseline, 16384 x 16384", claimingSize(encodeJpeg(16, 16, false, false), 16384, 16384),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline, 65000 x 65000", claimingSize(encodeJpeg(16, 16, false, false), 65000, 65000),
         "The file gives an image size of 65000 x 65000 pixels, beyond the largest this program "
         "reads (1048576 pixels a side, 268435456 pixels in all, 8 GB of frames)."},
        // Padding carries no pixels: a file of 1 MiB could hold 2^28 pixels of coded data, and
        // one of 64 KiB a progressive 5792 x 5792.
        {"baseline grey, 4096 x 4096, 64 KiB of comments",
         padded(claimingSize(encodeJpeg(16, 16, false, false, 1), 4096, 4096), 1 << 16,
                Padding::BeforeScan),
         "The file claims 4096 x 4096 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"progressive, 5792 x 5792, 64 KiB of comments",
         padded(claimingSize(encodeJpeg(16, 16, true, false), 5792, 5792), 1 << 16,
                Padding::BeforeScan),
         "The file claims 5792 x 5792 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"progressive, 5792 x 5792, 64 KiB of comments between the scans",
         padded(claimingSize(encodeJpeg(16, 16, true, false), 5792, 5792), 1 << 16,
                Padding::AfterFirstScan),
         "The file claims 5792 x 5792 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline grey, 16384 x 16384, 1 MiB of comments",
         padded(claimingSize(encodeJpeg(16, 16, false, false, 1), 16384, 16384), 1 << 20,
                Padding::BeforeScan),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline RGB, 16384 x 16384, 1 MiB of application segments",
         padded(claimingSize(encodeJpeg(16, 16, false, false), 16384, 16384), 1 << 20,
                Padding::BeforeScan, true),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
        {"baseline grey, 16384 x 16384, 1 MiB after the end of the image",
         padded(claimingSize(encodeJpeg(16, 16, false, false, 1), 16384, 16384), 1 << 20,
                Padding::AfterEnd),
         "The file claims 16384 x 16384 pixels, more than the image data in the file can hold. "
         "The file may be damaged."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JpegImage image;
        std::string error;
        int64_t peak = 0;
        double seconds = 0;
        EXPECT_FALSE(readMeasured(c.bytes, image, error, peak, seconds));
        EXPECT_EQ(error, c.message);
        EXPECT_TRUE(image.rgb.empty());
        EXPECT_LT(peak, int64_t(4) << 20) << "bytes in use at the peak";
        // Refused from the header: far within a second even on a loaded machine.
        EXPECT_LT(seconds, 1.0);
    }

    // A genuine file at the bound, two bits a block, is read, with or without padding.
    const std::string flat = encodeJpeg(2048, 2048, false, false, 1, true);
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
    ASSERT_TRUE(readJpegImage(bytesOf(encodeJpeg(48, 32, false, false)), baseline, error)) << error;
    for (const bool arithmetic : {false, true}) {
        ASSERT_TRUE(readJpegImage(bytesOf(encodeJpeg(48, 32, !arithmetic, arithmetic)), other, error))
            << error;
        EXPECT_EQ(samples(other.rgb), samples(baseline.rgb));
    }
}
#endif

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
