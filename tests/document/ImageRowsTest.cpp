// The readers' rows, written straight into their destination, against the straightforward forms:
// the library's own JPEG rows converted pixel by pixel, and a bitmap's stored bytes taken pixel
// by pixel; read from a file and from memory alike, into exactly the room asked for.
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/RowWidening.h"
#include "document/TiffImageFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace {

std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The samples, red, green and blue of each pixel in turn.
std::vector<uint16_t> samples(const Rgb48Pixel* p, size_t n)
{
    std::vector<uint16_t> v;
    v.reserve(n * 3);
    for (size_t i = 0; i < n; ++i)
        v.insert(v.end(), {p[i].red, p[i].green, p[i].blue});
    return v;
}

// How a test JPEG is encoded.
struct Encoding {
    const char* what;
    int width;
    int height;
    int components = 3;
    bool progressive = false;
    bool arithmetic = false;
    bool noisy = false;
    int hSample = 2, vSample = 2;   // of the first component; the others 1 x 1
    unsigned restartRows = 0;
};

std::string encode(const Encoding& how)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr err{};
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = JDIMENSION(how.width);
    info.image_height = JDIMENSION(how.height);
    info.input_components = how.components;
    info.in_color_space = how.components == 3 ? JCS_RGB : JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 92, TRUE);
    if (how.components == 3) {
        info.comp_info[0].h_samp_factor = how.hSample;
        info.comp_info[0].v_samp_factor = how.vSample;
    }
    if (how.progressive)
        jpeg_simple_progression(&info);
    info.arith_code = how.arithmetic ? TRUE : FALSE;
    info.restart_in_rows = int(how.restartRows);
    jpeg_start_compress(&info, TRUE);
    std::mt19937 random(unsigned(how.width * 31 + how.height));
    std::vector<uint8_t> row(size_t(how.width) * size_t(how.components));
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = how.noisy ? uint8_t(random())
                               : uint8_t(i * 5 + info.next_scanline * 3 + (i % 3) * 70);
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}

// The straightforward form: the library decodes the file to one row at a time, each pixel then
// taken on its own (red, green and blue bytes, or a grey byte for all three). Warnings pass, as
// in the reader; an error gives no image. What lives across the error jump is on the heap.
struct PlainDecoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr manager{};
    std::jmp_buf exit{};
    std::vector<uint8_t> row;
    std::vector<Rgb48Pixel> image;
    ~PlainDecoder() { jpeg_destroy_decompress(&info); }
};

void plainExit(j_common_ptr info) { std::longjmp(static_cast<PlainDecoder*>(info->client_data)->exit, 1); }
void plainQuiet(j_common_ptr) {}

void decodePlainly(PlainDecoder& d, const std::string& bytes)
{
    d.info.err = jpeg_std_error(&d.manager);
    d.manager.error_exit = plainExit;
    d.manager.output_message = plainQuiet;
    d.info.client_data = &d;
    if (setjmp(d.exit)) {
        d.image.clear();
        return;
    }
    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&d.info, TRUE);
    jpeg_start_decompress(&d.info);
    const size_t w = d.info.output_width, c = size_t(d.info.output_components);
    d.row.resize(w * c);
    while (d.info.output_scanline < d.info.output_height) {
        JSAMPROW rows[1] = {d.row.data()};
        jpeg_read_scanlines(&d.info, rows, 1);
        for (size_t x = 0; x < w; ++x) {
            const uint8_t* p = &d.row[x * c];
            d.image.push_back(c == 3 ? Rgb48Pixel{p[0], p[1], p[2]} : Rgb48Pixel{p[0], p[0], p[0]});
        }
    }
    jpeg_finish_decompress(&d.info);
}

std::vector<Rgb48Pixel> libraryRows(const std::string& bytes)
{
    const auto d = std::make_unique<PlainDecoder>();
    decodePlainly(*d, bytes);
    return d->image;
}

// Room for exactly the pixels asked for, between guards that must stay as they were; every
// pixel starts as a pattern that no read leaves behind by chance.
class GuardedRoom {
public:
    ColourDestination to()
    {
        return [this](int32_t w, int32_t h) {
            ++asked;
            width = w;
            height = h;
            pixels = size_t(w) * size_t(h);
            store.assign(pixels + 2 * kGuard, kMark);
            return store.data() + kGuard;
        };
    }
    const Rgb48Pixel* image() const { return store.data() + kGuard; }
    bool guardsKept() const
    {
        for (size_t i = 0; i < kGuard; ++i) {
            const Rgb48Pixel& a = store[i];
            const Rgb48Pixel& b = store[kGuard + pixels + i];
            if (a.red != kMark.red || b.red != kMark.red || a.blue != kMark.blue ||
                b.blue != kMark.blue)
                return false;
        }
        return true;
    }
    int asked = 0;
    int32_t width = 0, height = 0;
    size_t pixels = 0;

private:
    static constexpr size_t kGuard = 64;
    static constexpr Rgb48Pixel kMark{0xA5A5, 0x5A5A, 0xC3C3};
    std::vector<Rgb48Pixel> store;
};

class ImageRows : public ::testing::Test {
protected:
    std::string path(const std::string& name) const
    {
        return dir.filePath(QString::fromStdString(name)).toStdString();
    }
    void write(const std::string& p, const std::string& bytes)
    {
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
    }
    QTemporaryDir dir;
};

}  // namespace

// Grey, colour (4:2:0, 4:2:2, 4:4:4), progressive and arithmetic-coded files, smooth and noisy,
// at even, odd and one-pixel sizes, with restarts: the reader's rows are the library's, bit for
// bit, from memory and from a file, written into exactly the room asked for, once.
TEST_F(ImageRows, JpegRowsAreTheLibrarysRowsBitForBit)
{
    const std::vector<Encoding> encodings = {
        {"grey", 64, 48, 1},
        {"grey noisy odd", 333, 17, 1, false, false, true},
        {"grey progressive", 97, 61, 1, true},
        {"colour 4:2:0", 64, 48},
        {"colour 4:2:0 noisy odd", 257, 129, 3, false, false, true},
        {"colour 4:2:2", 71, 33, 3, false, false, false, 2, 1},
        {"colour 4:4:4 noisy", 40, 41, 3, false, false, true, 1, 1},
        {"colour progressive noisy", 211, 97, 3, true, false, true},
        {"colour progressive 4:4:4", 33, 65, 3, true, false, false, 1, 1},
        {"colour arithmetic", 90, 70, 3, false, true},
        {"colour arithmetic progressive noisy", 65, 63, 3, true, true, true},
        {"colour with restarts", 120, 90, 3, false, false, true, 2, 2, 1},
        {"one pixel colour", 1, 1},
        {"one pixel grey", 1, 1, 1},
        {"one column", 1, 77, 3, false, false, true},
        {"one row", 301, 1, 1, true, false, true},
    };
    for (const Encoding& how : encodings) {
        SCOPED_TRACE(how.what);
        const std::string bytes = encode(how);
        const std::vector<Rgb48Pixel> expected = libraryRows(bytes);
        ASSERT_EQ(expected.size(), size_t(how.width) * how.height);
        const std::string file = path("rows.jpg");
        write(file, bytes);
        std::string error;
        GuardedRoom memory, fromFile;
        ASSERT_TRUE(readJpegImage(bytesOf(bytes), memory.to(), error)) << error;
        ASSERT_TRUE(readJpegFile(file, fromFile.to(), error)) << error;
        for (const GuardedRoom* room : {&memory, &fromFile}) {
            EXPECT_EQ(room->asked, 1);
            EXPECT_EQ(room->width, how.width);
            EXPECT_EQ(room->height, how.height);
            EXPECT_TRUE(room->guardsKept()) << "written outside the room";
            ASSERT_EQ(samples(room->image(), room->pixels), samples(expected.data(), expected.size()));
        }
        JpegImage image;
        ASSERT_TRUE(readJpegFile(file, image, error)) << error;
        EXPECT_EQ(samples(image.rgb.data(), image.rgb.size()), samples(expected.data(), expected.size()));
    }
}

// Damaged files, read from a file through the reader's window and from memory, are read or
// refused alike, with the same rows and the same message; what is read is the library's rows
// (a file cut short with its missing rows grey).
TEST_F(ImageRows, DamagedJpegsReadFromAFileAsFromMemory)
{
    std::vector<std::string> good;
    for (const Encoding& how :
         {Encoding{"noisy", 300, 200, 3, false, false, true}, Encoding{"progressive", 150, 120, 3, true},
          Encoding{"arithmetic", 120, 80, 1, false, true, true},
          Encoding{"restarts", 96, 64, 3, false, false, true, 2, 2, 1}})
        good.push_back(encode(how));
    std::mt19937 random(11);
    const std::string file = path("damaged.jpg");
    int read = 0;
    for (int round = 0; round < 160; ++round) {
        SCOPED_TRACE(round);
        std::string bytes = good[size_t(round) % good.size()];
        switch (round % 4) {
        case 0:   // cut short
            bytes.resize(2 + random() % (bytes.size() - 2));
            break;
        case 1:   // bytes changed
            for (int k = 0; k < 4; ++k)
                bytes[2 + random() % (bytes.size() - 2)] = char(random());
            break;
        case 2:   // a piece cut out
            bytes.erase(2 + random() % (bytes.size() - 40), 1 + random() % 32);
            break;
        default:   // junk after the end of the image
            bytes += std::string(1 + random() % 70000, char(random()));
        }
        write(file, bytes);
        GuardedRoom memory, fromFile;
        std::string fromMemoryError, fromFileError;
        const bool inMemory = readJpegImage(bytesOf(bytes), memory.to(), fromMemoryError);
        const bool inFile = readJpegFile(file, fromFile.to(), fromFileError);
        ASSERT_EQ(inMemory, inFile) << fromMemoryError << " / " << fromFileError;
        EXPECT_EQ(memory.asked, fromFile.asked);
        if (!inMemory) {
            ASSERT_EQ(fromMemoryError.substr(std::string("The file").size()),
                      fromFileError.substr(file.size()));
            continue;
        }
        ++read;
        EXPECT_TRUE(memory.guardsKept() && fromFile.guardsKept());
        ASSERT_EQ(samples(memory.image(), memory.pixels), samples(fromFile.image(), fromFile.pixels));
        const std::vector<Rgb48Pixel> expected = libraryRows(bytes);
        ASSERT_EQ(samples(memory.image(), memory.pixels), samples(expected.data(), expected.size()));
    }
    EXPECT_GT(read, 40) << "damaged files the library still reads";
}

// Room that is not there refuses the file with no message of the reader's own (the destination
// has said why); a file refused by its checks never asks for room.
TEST_F(ImageRows, RoomIsAskedOnceAfterTheChecksAndItsRefusalIsTheDestinations)
{
    const std::string jpeg = encode({"colour", 40, 30});
    int asked = 0;
    const ColourDestination none = [&asked](int32_t, int32_t) -> Rgb48Pixel* {
        ++asked;
        return nullptr;
    };
    std::string error = "unset";
    EXPECT_FALSE(readJpegImage(bytesOf(jpeg), none, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(asked, 1);

    std::vector<uint32_t> shown(40 * 30, 0x123456);
    ASSERT_TRUE(writeBmpFile(path("a.bmp"), 40, 30, shown, error)) << error;
    error = "unset";
    EXPECT_FALSE(readBmpFile(path("a.bmp"), none, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(asked, 2);

    // Refused before decoding: the header claims more than the data holds, or a cut bitmap.
    std::string claiming = jpeg;
    const size_t sof = claiming.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    claiming[sof + 5] = char(0x40);   // 16384 rows
    EXPECT_FALSE(readJpegImage(bytesOf(claiming), none, error));
    EXPECT_NE(error.find("more than the image data in the file can hold"), std::string::npos) << error;
    std::string bmp;
    {
        std::ifstream in(path("a.bmp"), std::ios::binary);
        bmp.assign(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_FALSE(readBmpImage(bytesOf(bmp.substr(0, bmp.size() / 2)), none, error));
    EXPECT_NE(error.find("is shorter than the image it describes"), std::string::npos) << error;
    EXPECT_EQ(asked, 2);
}

namespace {

// A bitmap's pixel taken on its own from its stored bytes: rows from byte 54, bottom row first
// unless the height is negative, blue, green, red.
std::vector<Rgb48Pixel> storedPixels(const std::string& bmp, int width, int height, bool topDown)
{
    const size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
    std::vector<Rgb48Pixel> image(size_t(width) * height);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            const auto* p = reinterpret_cast<const uint8_t*>(bmp.data() + 54 + r * rowBytes + x * 3);
            const int y = topDown ? r : height - 1 - r;
            image[size_t(y) * width + x] = Rgb48Pixel{p[2], p[1], p[0]};
        }
    return image;
}

// A bitmap of width x height noise, its height stored negative for `topDown`.
std::string noisyBmp(int width, int height, bool topDown, unsigned seed)
{
    const size_t rowBytes = (size_t(width) * 3 + 3) / 4 * 4;
    std::string b(54 + rowBytes * height, '\0');
    auto put32 = [&b](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, uint32_t(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(topDown ? -height : height));
    b[26] = 1;
    b[28] = 24;
    std::mt19937 random(seed);
    for (size_t i = 54; i < b.size(); ++i)
        b[i] = char(random());
    return b;
}

}  // namespace

// Bitmaps of every padding, bottom-up and top-down, of many rows read in pieces (a piece boundary
// inside the image, an odd last piece): the reader's pixels are the stored bytes taken one by one,
// from a file as from memory; a file whose last row lacks its padding is read, one cut inside it
// refused.
TEST_F(ImageRows, BmpRowsAreTheStoredPixels)
{
    struct Case {
        int width, height;
        bool topDown;
    };
    const std::vector<Case> cases = {{1, 1, false}, {1, 5, true}, {2, 3, false}, {3, 7, false},
                                     {5, 2, true},  {7, 9, false}, {4, 4, true}, {1000, 301, false},
                                     {1001, 263, true}, {17, 20000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.topDown ? " top-down" : ""));
        const std::string bmp = noisyBmp(c.width, c.height, c.topDown, unsigned(c.width * 7 + c.height));
        const std::vector<Rgb48Pixel> expected = storedPixels(bmp, c.width, c.height, c.topDown);
        const std::string file = path("rows.bmp");
        write(file, bmp);
        GuardedRoom memory, fromFile;
        std::string error;
        ASSERT_TRUE(readBmpImage(bytesOf(bmp), memory.to(), error)) << error;
        ASSERT_TRUE(readBmpFile(file, fromFile.to(), error)) << error;
        for (const GuardedRoom* room : {&memory, &fromFile}) {
            EXPECT_EQ(room->asked, 1);
            EXPECT_TRUE(room->guardsKept());
            ASSERT_EQ(samples(room->image(), room->pixels), samples(expected.data(), expected.size()));
        }
        // The last row without its padding is read; one byte less of it is not.
        const size_t padding = (size_t(c.width) * 3 + 3) / 4 * 4 - size_t(c.width) * 3;
        write(file, bmp.substr(0, bmp.size() - padding));
        GuardedRoom cut;
        ASSERT_TRUE(readBmpFile(file, cut.to(), error)) << error;
        ASSERT_EQ(samples(cut.image(), cut.pixels), samples(expected.data(), expected.size()));
        write(file, bmp.substr(0, bmp.size() - padding - 1));
        EXPECT_FALSE(readBmpFile(file, cut.to(), error));
        EXPECT_EQ(error, file + " is shorter than the image it describes. The file may be damaged.");
    }
}

namespace {

// Records what the TIFF reader asks of its destination.
class RecordedPages : public TiffDestination {
public:
    bool begin(TiffKind k, int32_t width, int32_t height, uint32_t mostPages) override
    {
        calls += "begin ";
        kind = k;
        pixels = size_t(width) * size_t(height);
        most = mostPages;
        mono.assign(pixels * mostPages, 0xBEEF);
        rgb.assign(pixels * mostPages, Rgb48Pixel{1, 2, 3});
        return true;
    }
    uint16_t* monoPage(uint32_t page) override
    {
        calls += "mono" + std::to_string(page) + " ";
        return mono.data() + page * pixels;
    }
    Rgb48Pixel* colourPage(uint32_t page) override
    {
        calls += "colour" + std::to_string(page) + " ";
        return rgb.data() + page * pixels;
    }
    void end(uint32_t pages) override { calls += "end" + std::to_string(pages); }
    std::string calls;
    TiffKind kind = TiffMono16;
    size_t pixels = 0;
    uint32_t most = 0;
    std::vector<uint16_t> mono;
    std::vector<Rgb48Pixel> rgb;
};

}  // namespace

// The TIFF reader asks for each page in turn, within the most the file can hold, and fills it
// with the page's own pixels: the 8-bit colour rows widened as the straightforward form takes
// each pixel, 16-bit pages as they are.
TEST_F(ImageRows, TiffPagesGoInTurnIntoTheirDestination)
{
    constexpr int w = 37, h = 11, pages = 3;
    std::vector<std::vector<uint8_t>> rgb8(pages);
    std::vector<std::vector<uint16_t>> mono(pages);
    std::mt19937 random(3);
    for (int p = 0; p < pages; ++p) {
        for (int i = 0; i < w * h * 3; ++i)
            rgb8[size_t(p)].push_back(uint8_t(random()));
        for (int i = 0; i < w * h; ++i)
            mono[size_t(p)].push_back(uint16_t(random()));
    }
    struct Case {
        TiffKind kind;
        const char* calls;
    };
    for (const Case& c : {Case{TiffRgb24, "begin colour0 colour1 colour2 end3"},
                          Case{TiffMono16, "begin mono0 mono1 mono2 end3"},
                          Case{TiffMono8, "begin mono0 mono1 mono2 end3"}}) {
        SCOPED_TRACE(c.kind);
        TiffWriteJob job;
        job.kind = c.kind;
        job.width = w;
        job.height = h;
        job.pages = pages;
        job.eightBitCounts = true;
        std::vector<uint16_t> eight;
        job.page = [&](int32_t p) {
            TiffPage page;
            page.rgb8 = rgb8[size_t(p)];
            if (c.kind == TiffMono8) {
                eight.assign(mono[size_t(p)].begin(), mono[size_t(p)].end());
                for (uint16_t& v : eight)
                    v &= 0xFF;
                page.mono = eight;
            } else {
                page.mono = mono[size_t(p)];
            }
            return page;
        };
        std::string error;
        ASSERT_TRUE(writeTiffFile(path("pages.tif"), job, error)) << error;
        RecordedPages into;
        TiffInfo info;
        ASSERT_EQ(readTiffFile(path("pages.tif"), info, into, error), TiffRead) << error;
        EXPECT_EQ(into.calls, c.calls);
        // Room for the pages the file's length can hold, no more.
        const uint64_t pageBytes = uint64_t(w) * h * (c.kind == TiffRgb24 ? 3 : c.kind == TiffMono8 ? 1 : 2);
        EXPECT_GE(into.most, uint32_t(pages));
        EXPECT_EQ(into.most, std::filesystem::file_size(path("pages.tif")) / pageBytes);
        EXPECT_EQ(info.frames, pages);
        for (int p = 0; p < pages; ++p)
            for (int i = 0; i < w * h; ++i) {
                const size_t at = size_t(p) * w * h + size_t(i);
                if (c.kind == TiffRgb24) {
                    const uint8_t* s = &rgb8[size_t(p)][size_t(i) * 3];
                    ASSERT_TRUE(into.rgb[at].red == s[0] && into.rgb[at].green == s[1] &&
                                into.rgb[at].blue == s[2]) << "page " << p << " pixel " << i;
                } else {
                    const uint16_t v = mono[size_t(p)][size_t(i)];
                    ASSERT_EQ(into.mono[at], c.kind == TiffMono8 ? (v & 0xFF) : v)
                        << "page " << p << " pixel " << i;
                }
            }
        // The image of its own holds the same.
        TiffImage image;
        ASSERT_EQ(readTiffFile(path("pages.tif"), image, error), TiffRead) << error;
        if (c.kind == TiffRgb24)
            EXPECT_EQ(samples(image.rgb.data(), image.rgb.size()), samples(into.rgb.data(), into.rgb.size()));
        else
            EXPECT_TRUE(std::equal(image.mono.begin(), image.mono.end(), into.mono.begin()));
    }
}

// The widening of 8-bit rows at every length around the vector widths, against each pixel taken
// on its own, and nothing written past the row.
TEST(RowWidening, EveryLengthAgainstThePlainForm)
{
    std::mt19937 random(9);
    for (size_t n = 0; n <= 130; ++n) {
        SCOPED_TRACE(n);
        std::vector<uint8_t> in(n * 3 + 1);
        for (uint8_t& v : in)
            v = uint8_t(random());
        const Rgb48Pixel mark{7, 7, 7};
        std::vector<Rgb48Pixel> rgb(n + 1, mark), bgr(n + 1, mark), grey(n + 1, mark);
        widenRgbRow(in.data(), rgb.data(), n);
        widenBgrRow(in.data(), bgr.data(), n);
        widenGreyRow(in.data(), grey.data(), n);
        for (size_t x = 0; x < n; ++x) {
            ASSERT_TRUE(rgb[x].red == in[3 * x] && rgb[x].green == in[3 * x + 1] && rgb[x].blue == in[3 * x + 2]);
            ASSERT_TRUE(bgr[x].red == in[3 * x + 2] && bgr[x].green == in[3 * x + 1] && bgr[x].blue == in[3 * x]);
            ASSERT_TRUE(grey[x].red == in[x] && grey[x].green == in[x] && grey[x].blue == in[x]);
        }
        for (const auto* v : {&rgb, &bgr, &grey})
            EXPECT_TRUE((*v)[n].red == 7 && (*v)[n].green == 7 && (*v)[n].blue == 7) << "past the row";
    }
}
