// The TIFF, JPEG and BMP codecs alone: round trips, the stored layout, files checked by
// independent readers (libtiff's tools, Python's tifffile and PIL, ImageMagick), files made by
// those tools read back, and hostile input refused without a crash or a hang.
#include "cpu/PixelMemory.h"
#include "document/BmpImageFile.h"
#include "document/ImageFileBytes.h"
#include "document/JpegImageFile.h"
#include "document/TiffImageFile.h"
#include "support/FileSizeLimit.h"
#include "support/ShellSupport.h"
#include "support/TiffPages.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <random>
#include <sys/stat.h>

namespace {

// Debian's own interpreter, which has tifffile, PIL and numpy.
const char* const kPython = "/usr/bin/python3";

using qvtest::q;
using qvtest::readAll;
using qvtest::run;

// Writes the bytes in binary mode, replacing any file at p; the stream is a temporary, so it is
// closed at the end of the statement, and a failed write is not reported.
void writeAll(const std::string& p, const std::string& bytes)
{
    std::ofstream(p, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Copies the string's bytes unchanged, for the readers that take a byte buffer instead of a path.
std::vector<uint8_t> bytesOf(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Each test gets its own temporary directory, which goes away with the fixture.
class ImageCodecs : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }
    // Counts over the whole 16-bit range with a recognisable pattern.
    static std::vector<uint16_t> monoPattern(int w, int h, int page = 0)
    {
        // The product is cut to 16 bits by the cast, so it runs over the whole range; each page
        // adds page x 977, so pages differ. The Python test rebuilds page 0 as the same product
        // modulo 65536.
        std::vector<uint16_t> v(size_t(w) * h);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = uint16_t(i * 2654435761u + page * 977);
        return v;
    }
    static std::vector<uint32_t> displayPattern(int w, int h)
    {
        // Each pixel is packed as red in bits 16-23 from x x 5, green in bits 8-15 from y x 7 and
        // blue in the low byte from x + y, each cut to 8 bits; the BMP test reads the channels
        // back from those positions.
        std::vector<uint32_t> v(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                v[size_t(y) * w + x] = uint32_t((x * 5) & 0xFF) << 16 | uint32_t((y * 7) & 0xFF) << 8 |
                                       uint32_t((x + y) & 0xFF);
        return v;
    }
    // Writes pages 0 to pages - 1 of monoPattern with fixed texts and time; the writer asks for
    // each page by index through the callback. A failed write also fails the test with the
    // writer's message.
    bool writeMono(const std::string& p, TiffKind kind, int w, int h, int pages,
                   const std::string& description = "desc", const std::string& user = "user")
    {
        TiffWriteJob job;
        job.kind = kind;
        job.width = w;
        job.height = h;
        job.pages = pages;
        job.description = description;
        job.user = user;
        job.dateTime = "2026:12:15 10:11:12";
        std::vector<std::vector<uint16_t>> data;
        for (int i = 0; i < pages; ++i)
            data.push_back(monoPattern(w, h, i));
        // The callback refers to data, which is alive only during this call; writeTiffFile uses it
        // before returning.
        job.page = [&](int32_t i) {
            TiffPage page;
            page.mono = data[size_t(i)];
            return page;
        };
        std::string error;
        const bool ok = writeTiffFile(p, job, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    QTemporaryDir dir;
};

TEST_F(ImageCodecs, MonoTiffRoundTripsExactlyWithItsTextsAndPages)
{
    const std::string p = path("mono16.tif");
    const std::string description(250, 'd');
    // Odd sizes of 101 x 37 over three pages, a 250-character description and a non-ASCII user
    // name.
    ASSERT_TRUE(writeMono(p, TiffMono16, 101, 37, 3, description, "Ångström user"));
    TiffImage image;
    std::string error;
    ASSERT_EQ(readTiffFile(p, image, error), TiffRead) << error;
    EXPECT_EQ(image.kind, TiffMono16);
    EXPECT_EQ(image.width, 101);
    EXPECT_EQ(image.height, 37);
    ASSERT_EQ(image.frames, 3);
    EXPECT_EQ(image.description, description);   // whole, not cut to the raw file's field
    EXPECT_EQ(image.user, "Ångström user");
    EXPECT_EQ(image.dateTime, "2026:12:15 10:11:12");
    for (int f = 0; f < 3; ++f) {
        const auto expected = monoPattern(101, 37, f);
        // Frames follow one another in image.mono, page f starting at f x 101 x 37.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), image.mono.begin() + f * 101 * 37))
            << "page " << f;
    }
}

TEST_F(ImageCodecs, EightBitTiffKeepsBitsFourToEleven)
{
    const std::string p = path("mono8.tif");
    TiffWriteJob job;
    job.kind = TiffMono8;
    job.width = 4;
    job.height = 1;
    // Bits 4 to 11 are kept, without clamping: 4095 gives 255, 4096 (bit 12 alone) gives 0, 1000
    // gives 62 and 65535 gives 255.
    const std::vector<uint16_t> counts{4095, 4096, 1000, 65535};
    job.page = [&](int32_t) { TiffPage page; page.mono = counts; return page; };
    std::string error;
    ASSERT_TRUE(writeTiffFile(p, job, error)) << error;
    TiffImage image;
    ASSERT_EQ(readTiffFile(p, image, error), TiffRead) << error;
    EXPECT_EQ(image.kind, TiffMono8);
    // Read back as 8-bit, the values are the stored bytes, not scaled up again.
    EXPECT_EQ(std::vector<uint16_t>(image.mono.begin(), image.mono.end()), (std::vector<uint16_t>{255, 0, 62, 255}));
}

TEST_F(ImageCodecs, ColourTiffsRoundTripWithChannelLevels)
{
    const int w = 33, h = 9;
    // Over 297 pixels red rises from 100, green falls from 60000 and blue steps by 37, wrapping at
    // 16 bits.
    std::vector<Rgb48Pixel> rgb48(size_t(w) * h);
    for (size_t i = 0; i < rgb48.size(); ++i)
        rgb48[i] = Rgb48Pixel{uint16_t(100 + i), uint16_t(60000 - i), uint16_t(i * 37)};
    std::vector<uint8_t> rgb8(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb8.size(); ++i)
        rgb8[i] = uint8_t(i * 11 + 3);
    for (TiffKind kind : {TiffRgb24, TiffRgb48}) {
        // Both buffers go to each kind; the read-back shows the 24-bit file takes rgb8 and the
        // 48-bit file rgb48.
        const std::string p = path(kind == TiffRgb24 ? "c24.tif" : "c48.tif");
        TiffWriteJob job;
        job.kind = kind;
        job.width = w;
        job.height = h;
        job.page = [&](int32_t) {
            TiffPage page;
            page.rgb8 = rgb8;
            page.rgb48 = rgb48;
            return page;
        };
        std::string error;
        ASSERT_TRUE(writeTiffFile(p, job, error)) << error;
        TiffImage image;
        ASSERT_EQ(readTiffFile(p, image, error), TiffRead) << error;
        EXPECT_EQ(image.kind, kind);
        ASSERT_EQ(image.rgb.size(), size_t(w) * h);
        uint16_t low[3] = {65535, 65535, 65535}, high[3] = {};
        for (size_t i = 0; i < image.rgb.size(); ++i) {
            // A 24-bit file reads back with each byte in a 16-bit field, unscaled.
            const Rgb48Pixel want = kind == TiffRgb48
                                        ? rgb48[i]
                                        : Rgb48Pixel{rgb8[3 * i], rgb8[3 * i + 1], rgb8[3 * i + 2]};
            const Rgb48Pixel got = image.rgb[i];
            ASSERT_TRUE(got.red == want.red && got.green == want.green && got.blue == want.blue) << i;
            const uint16_t s[3] = {want.red, want.green, want.blue};
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], s[c]);
                high[c] = std::max(high[c], s[c]);
            }
        }
        for (int c = 0; c < 3; ++c) {
            // The reader reports each channel's lowest and highest value over the image, compared
            // with the extremes tracked here.
            EXPECT_EQ(image.channelLow[c], low[c]);
            EXPECT_EQ(image.channelHigh[c], high[c]);
        }
    }
}

TEST_F(ImageCodecs, TiffTagsAsLibtiffToolsSeeThem)
{
    const std::string p = path("tags.tif");
    ASSERT_TRUE(writeMono(p, TiffMono16, 64, 20, 2, "a description", "someone"));
    // Checks the tags as libtiff's tiffinfo prints them: one strip holding all 20 rows, no
    // compression, min-is-black, the texts and the time.
    const std::string info = run("tiffinfo " + q(p));
    EXPECT_NE(info.find("Image Width: 64 Image Length: 20"), std::string::npos) << info;
    EXPECT_NE(info.find("Bits/Sample: 16"), std::string::npos) << info;
    EXPECT_NE(info.find("Samples/Pixel: 1"), std::string::npos) << info;
    EXPECT_NE(info.find("Rows/Strip: 20"), std::string::npos) << info;
    EXPECT_NE(info.find("Compression Scheme: None"), std::string::npos) << info;
    EXPECT_NE(info.find("Photometric Interpretation: min-is-black"), std::string::npos) << info;
    EXPECT_NE(info.find("ImageDescription: a description"), std::string::npos) << info;
    EXPECT_NE(info.find("Artist: someone"), std::string::npos) << info;
    EXPECT_NE(info.find("DateTime: 2026:12:15 10:11:12"), std::string::npos) << info;
    EXPECT_NE(info.find("Orientation: row 0 top, col 0 lhs"), std::string::npos) << info;
    EXPECT_NE(info.find("Planar Configuration: single image plane"), std::string::npos) << info;
    // Two directories, one per frame.
    const std::string dump = run("tiffdump " + q(p));
    // Counts the occurrences of "Directory " in tiffdump's output; the two pages must make exactly
    // two.
    size_t dirs = 0;
    for (size_t at = dump.find("Directory "); at != std::string::npos; at = dump.find("Directory ", at + 1))
        ++dirs;
    EXPECT_EQ(dirs, 2u) << dump;
    // The tags in ascending order, as the format wants them.
    EXPECT_NE(dump.find("ImageWidth (256) SHORT (3) 1<64>"), std::string::npos) << dump;
}

TEST_F(ImageCodecs, PythonReadersSeeThePixelsWritten)
{
    const std::string mono = path("py16.tif");
    ASSERT_TRUE(writeMono(mono, TiffMono16, 50, 30, 1));
    // tifffile and PIL both read the file, and numpy rebuilds page 0 of monoPattern in 64-bit
    // arithmetic modulo 65536; the shape prints as (rows, columns), so (30, 50).
    const std::string out = run(std::string(kPython) +
                                " -c \"import tifffile,numpy,sys;"
                                "a=tifffile.imread(sys.argv[1]);"
                                "n=numpy.arange(50*30,dtype=numpy.uint64);"
                                "e=((n*2654435761)%65536).astype(numpy.uint16).reshape(30,50);"
                                "from PIL import Image;p=numpy.array(Image.open(sys.argv[1]));"
                                "print(a.dtype,a.shape,(a==e).all(),(p==e).all())\" " + q(mono));
    EXPECT_NE(out.find("uint16 (30, 50) True True"), std::string::npos) << out;

    const std::string rgb = path("py24.tif");
    TiffWriteJob job;
    job.kind = TiffRgb24;
    job.width = 3;
    job.height = 2;
    // 3 x 2 interleaved RGB bytes 1 to 18; tifffile must give shape (2, 3, 3) with the same bytes
    // in the same order.
    const std::vector<uint8_t> bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    job.page = [&](int32_t) { TiffPage page; page.rgb8 = bytes; return page; };
    std::string error;
    ASSERT_TRUE(writeTiffFile(rgb, job, error)) << error;
    const std::string out24 = run(std::string(kPython) +
                                  " -c \"import tifffile,sys;a=tifffile.imread(sys.argv[1]);"
                                  "print(a.shape,a.flatten().tolist())\" " + q(rgb));
    EXPECT_NE(out24.find("(2, 3, 3) [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18]"),
              std::string::npos)
        << out24;
}

TEST_F(ImageCodecs, FilesMadeByOtherToolsAreReadWithTheirPixels)
{
    // 16- and 8-bit grey, RGB, and a TIFF in several strips, written by tifffile; the pixel
    // values follow one formula the test knows.
    const std::string script =
        "import tifffile,numpy,sys\n"
        "d=sys.argv[1]\n"
        "y,x=numpy.mgrid[0:23,0:41]\n"
        "tifffile.imwrite(d+'/g16.tif',(x*1000+y*7).astype(numpy.uint16),photometric='minisblack')\n"
        "tifffile.imwrite(d+'/g8.tif',((x*5+y)%256).astype(numpy.uint8),photometric='minisblack')\n"
        "rgb=numpy.stack([x*6%256,y*11%256,(x+y)%256],axis=-1).astype(numpy.uint8)\n"
        "tifffile.imwrite(d+'/rgb.tif',rgb,photometric='rgb')\n"
        "tifffile.imwrite(d+'/strips.tif',(x*1000+y*7).astype(numpy.uint16),photometric='minisblack',rowsperstrip=4)\n"
        "from PIL import Image\n"
        "Image.fromarray(rgb).save(d+'/pil.tif')\n";
    writeAll(path("make.py"), script);
    // The script prints nothing when it succeeds; any output fails the test before the reads.
    ASSERT_EQ(run(std::string(kPython) + " " + q(path("make.py")) + " " + q(dir.path().toStdString())), "");
    // Confirms that tifffile really wrote strips of four rows, so the several-strip path is the
    // one tested.
    ASSERT_NE(run("tiffinfo " + q(path("strips.tif"))).find("Rows/Strip: 4"), std::string::npos);

    struct Case {
        const char* name;
        TiffKind kind;
    };
    // strips.tif must read exactly as the one-strip g16.tif, and PIL's RGB file as tifffile's.
    for (const Case& c : {Case{"g16.tif", TiffMono16}, Case{"g8.tif", TiffMono8},
                          Case{"rgb.tif", TiffRgb24}, Case{"strips.tif", TiffMono16},
                          Case{"pil.tif", TiffRgb24}}) {
        SCOPED_TRACE(c.name);
        TiffImage image;
        std::string error;
        ASSERT_EQ(readTiffFile(path(c.name), image, error), TiffRead) << error;
        EXPECT_EQ(image.kind, c.kind);
        ASSERT_EQ(image.width, 41);
        ASSERT_EQ(image.height, 23);
        for (int y = 0; y < 23; ++y)
            for (int x = 0; x < 41; ++x) {
                const size_t i = size_t(y) * 41 + x;
                // Pixels are in row-major order; the 8-bit values are compared unscaled with the
                // formula.
                if (c.kind == TiffMono16)
                    ASSERT_EQ(image.mono[i], uint16_t(x * 1000 + y * 7)) << x << "," << y;
                else if (c.kind == TiffMono8)
                    ASSERT_EQ(image.mono[i], (x * 5 + y) % 256) << x << "," << y;
                else
                    ASSERT_TRUE(image.rgb[i].red == x * 6 % 256 && image.rgb[i].green == y * 11 % 256 &&
                                image.rgb[i].blue == (x + y) % 256)
                        << x << "," << y;
            }
    }
}

// 16-bit pages, mono and RGB, several pages, in one strip or several, in either byte order:
// the pixels tifffile wrote, from a file and from its bytes, with the colour levels; a page in
// one strip that runs past the file's end is refused, never read in part.
TEST_F(ImageCodecs, SixteenBitPagesOfEitherByteOrderAndStripLayout)
{
    // Two pages of 29 x 37; column 3 gets 65000 more, so its values wrap past 16 bits. Each layout
    // is written little-endian (le) and big-endian (be). The cut copies move page 1's strip offset
    // to len(b) - count + 2, so that strip ends two bytes past the end of the file.
    const std::string script =
        "import tifffile,numpy,sys\n"
        "d=sys.argv[1]\n"
        "f,y,x=numpy.mgrid[0:2,0:37,0:29]\n"
        "g=(x*2003+y*331+f*17+65000*(x==3)).astype(numpy.uint16)\n"
        "c=numpy.stack([g,g^0x5A5A,(g*7)&0xFFFF],axis=-1).astype(numpy.uint16)\n"
        "for o,n in (('<','le'),('>','be')):\n"
        " tifffile.imwrite(d+'/g'+n+'.tif',g,byteorder=o,photometric='minisblack')\n"
        " tifffile.imwrite(d+'/gs'+n+'.tif',g,byteorder=o,photometric='minisblack',rowsperstrip=5)\n"
        " tifffile.imwrite(d+'/c'+n+'.tif',c,byteorder=o,photometric='rgb')\n"
        " tifffile.imwrite(d+'/cs'+n+'.tif',c,byteorder=o,photometric='rgb',rowsperstrip=5)\n"
        "for n in ('gle','gbe','cle','cbe'):\n"
        " b=open(d+'/'+n+'.tif','rb').read()\n"
        " open(d+'/cut'+n+'.tif','wb').write(b)\n"
        " with tifffile.TiffFile(d+'/cut'+n+'.tif',mode='r+') as t:\n"
        "  p=t.pages[1];p.tags['StripOffsets'].overwrite(len(b)-p.databytecounts[0]+2)\n";
    writeAll(path("make.py"), script);
    ASSERT_EQ(run(std::string(kPython) + " " + q(path("make.py")) + " " + q(dir.path().toStdString())), "");
    // Without rowsperstrip the page is one strip of all 37 rows; the files with s use strips of 5
    // rows.
    ASSERT_NE(run("tiffinfo " + q(path("gbe.tif"))).find("Rows/Strip: 37"), std::string::npos);
    ASSERT_NE(run("tiffinfo " + q(path("csbe.tif"))).find("Rows/Strip: 5"), std::string::npos);
    const int w = 29, h = 37;
    // The same formula as the script, the cast to 16 bits doing the wrap.
    auto grey = [](int f, int y, int x) { return uint16_t(x * 2003 + y * 331 + f * 17 + 65000 * (x == 3)); };
    for (const char* name : {"gle.tif", "gbe.tif", "gsle.tif", "gsbe.tif", "cle.tif", "cbe.tif",
                             "csle.tif", "csbe.tif"}) {
        SCOPED_TRACE(name);
        // A first letter c means colour, g grey.
        const bool colour = name[0] == 'c';
        for (const bool fromBytes : {false, true}) {
            SCOPED_TRACE(fromBytes);
            TiffImage image;
            std::string error;
            // Both entry points: the path, and the file's bytes in memory.
            const int code = fromBytes ? readTiffImage(bytesOf(readAll(path(name))), image, error)
                                       : readTiffFile(path(name), image, error);
            ASSERT_EQ(code, TiffRead) << error;
            EXPECT_EQ(image.kind, colour ? TiffRgb48 : TiffMono16);
            ASSERT_EQ(image.width, w);
            ASSERT_EQ(image.height, h);
            ASSERT_EQ(image.frames, 2);
            ASSERT_EQ(colour ? image.rgb.size() : image.mono.size(), size_t(2 * w * h));
            uint16_t low[3] = {65535, 65535, 65535}, high[3] = {};
            for (int f = 0; f < 2; ++f)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Pages follow one another, so pixel (f, y, x) sits at (f x h + y) x w +
                        // x.
                        const size_t i = (size_t(f) * h + y) * w + x;
                        const uint16_t g = grey(f, y, x);
                        if (!colour) {
                            ASSERT_EQ(image.mono[i], g) << f << ":" << x << "," << y;
                            continue;
                        }
                        // The casts to 16 bits match the script's astype(uint16) after XOR and
                        // multiply.
                        const uint16_t want[3] = {g, uint16_t(g ^ 0x5A5A), uint16_t(g * 7)};
                        const Rgb48Pixel got = image.rgb[i];
                        ASSERT_TRUE(got.red == want[0] && got.green == want[1] && got.blue == want[2])
                            << f << ":" << x << "," << y;
                        for (int c = 0; c < 3; ++c) {
                            low[c] = std::min(low[c], want[c]);
                            high[c] = std::max(high[c], want[c]);
                        }
                    }
            // Levels are checked only for the colour files.
            for (int c = 0; colour && c < 3; ++c) {
                EXPECT_EQ(image.channelLow[c], low[c]);
                EXPECT_EQ(image.channelHigh[c], high[c]);
            }
        }
    }
    // Each cut file must be refused as unsupported from both entry points, with a message naming
    // the path, or "The file" when read from bytes.
    for (const char* name : {"cutgle.tif", "cutgbe.tif", "cutcle.tif", "cutcbe.tif"}) {
        SCOPED_TRACE(name);
        for (const bool fromBytes : {false, true}) {
            SCOPED_TRACE(fromBytes);
            TiffImage image;
            std::string error;
            const int code = fromBytes ? readTiffImage(bytesOf(readAll(path(name))), image, error)
                                       : readTiffFile(path(name), image, error);
            EXPECT_EQ(code, TiffUnsupported);
            EXPECT_EQ(error, (fromBytes ? std::string("The file") : path(name)) +
                                 " is shorter than the image it describes. The file may be damaged.");
            // Not even the intact first page is kept.
            EXPECT_TRUE(image.mono.empty() && image.rgb.empty());
        }
    }
}

TEST_F(ImageCodecs, BmpLayoutRowsAndIndependentReader)
{
    const int w = 101, h = 3;
    const auto pixels = displayPattern(w, h);
    const std::string p = path("x.bmp");
    std::string error;
    ASSERT_TRUE(writeBmpFile(p, w, h, pixels, error)) << error;
    const std::string bytes = readAll(p);
    // 101 pixels of 3 bytes make 303 bytes a row, padded to a multiple of 4; 54 bytes are the
    // 14-byte file header and the 40-byte info header.
    ASSERT_EQ(bytes.size(), size_t(54 + 304 * h));   // 303 bytes a row, padded to 304
    // Little-endian 32-bit value at a byte offset of the file.
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), 54u + 304u * h);
    EXPECT_EQ(u32(10), 54u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), uint32_t(w));
    EXPECT_EQ(u32(22), uint32_t(h));   // positive: bottom-up
    EXPECT_EQ(uint8_t(bytes[26]), 1);
    EXPECT_EQ(uint8_t(bytes[28]), 24);
    // Offsets 30 to 50 of the info header (compression, image size, resolutions and colour counts)
    // are all zero.
    for (size_t at = 30; at < 54; at += 4)
        EXPECT_EQ(u32(at), 0u) << at;
    // The first stored row is the bottom row, blue first; padding is zero.
    const uint32_t bottomLeft = pixels[size_t(h - 1) * w];
    // Byte 54 holds the bottom-left pixel's blue (the low byte) and byte 56 its red (bits 16-23);
    // byte 54 + 303 is the first row's padding.
    EXPECT_EQ(uint8_t(bytes[54]), uint8_t(bottomLeft));
    EXPECT_EQ(uint8_t(bytes[56]), uint8_t(bottomLeft >> 16));
    EXPECT_EQ(bytes[54 + 303], '\0');

    // ImageMagick's identify prints width, height, depth and format.
    const std::string id = run("identify -format '%w %h %z %m' " + q(p));
    EXPECT_EQ(id, "101 3 8 BMP3");   // the 40-byte info header
    // PIL's (0,0) is the top-left pixel and (100,2) the bottom-right; matching the first and last
    // of the row-major pattern shows that the rows are the right way up.
    const std::string out = run(std::string(kPython) +
                                " -c \"from PIL import Image;import sys;im=Image.open(sys.argv[1]);"
                                "print(im.getpixel((0,0)),im.getpixel((100,2)))\" " + q(p));
    auto rgb = [](uint32_t v) {
        return "(" + std::to_string(v >> 16 & 0xFF) + ", " + std::to_string(v >> 8 & 0xFF) + ", " +
               std::to_string(v & 0xFF) + ")";
    };
    EXPECT_EQ(out, rgb(pixels[0]) + " " + rgb(pixels[size_t(2) * w + 100]) + "\n");

    // The program's own reader must give back every pixel, top row first.
    BmpImage back;
    ASSERT_TRUE(readBmpFile(p, back, error)) << error;
    ASSERT_EQ(back.rgb.size(), pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        ASSERT_TRUE(back.rgb[i].red == (pixels[i] >> 16 & 0xFF) && back.rgb[i].green == (pixels[i] >> 8 & 0xFF) &&
                    back.rgb[i].blue == (pixels[i] & 0xFF))
            << i;
}

// PIL saves bottom-up; the hand-made file has height -3 and stores rows of 15 bytes, padded to 16,
// top row first and blue first.
TEST_F(ImageCodecs, BottomUpAndTopDownBmpsFromOtherToolsAreReadRightWayUp)
{
    // A bottom-up file from PIL and a top-down one made with a negative height.
    const std::string script =
        "from PIL import Image\nimport struct,sys\nd=sys.argv[1]\n"
        "im=Image.new('RGB',(5,3))\n"
        "for y in range(3):\n"
        "  for x in range(5): im.putpixel((x,y),(x*40,y*80,200))\n"
        "im.save(d+'/up.bmp')\n"
        "rows=b''\n"
        "for y in range(3):\n"
        "  r=b''.join(bytes((200,y*80,x*40)) for x in range(5))\n"
        "  rows+=r+b'\\0'*(16-len(r))\n"
        "hdr=b'BM'+struct.pack('<IHHI',54+len(rows),0,0,54)+struct.pack('<IiiHHIIiiII',40,5,-3,1,24,0,0,0,0,0,0)\n"
        "open(d+'/down.bmp','wb').write(hdr+rows)\n";
    writeAll(path("make.py"), script);
    ASSERT_EQ(run(std::string(kPython) + " " + q(path("make.py")) + " " + q(dir.path().toStdString())), "");
    for (const char* name : {"up.bmp", "down.bmp"}) {
        SCOPED_TRACE(name);
        BmpImage image;
        std::string error;
        ASSERT_TRUE(readBmpFile(path(name), image, error)) << error;
        ASSERT_EQ(image.width, 5);
        ASSERT_EQ(image.height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const Rgb48Pixel p = image.rgb[size_t(y) * 5 + x];
                ASSERT_TRUE(p.red == x * 40 && p.green == y * 80 && p.blue == 200) << x << "," << y;
            }
        int64_t w = 0, h = 0;
        // Only the header is read; for the top-down file the stored -3 still gives a height of 3.
        ASSERT_TRUE(probeBmpImage(bytesOf(readAll(path(name))), w, h));
        EXPECT_EQ(h, 3);   // the probe gives the reader's size
    }
}

TEST_F(ImageCodecs, JpegRoundTripStaysWithinItsLossAndOtherToolsAgree)
{
    // The gradients stay within a byte: 63 x 4 = 252 and 47 x 5 = 235.
    const int w = 64, h = 48;
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[(size_t(y) * w + x) * 3];
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 5);
            p[2] = 128;
        }
    const std::string p = path("x.jpg");
    std::string error;
    // Quality 75, which ImageMagick's verbose output must estimate back.
    ASSERT_TRUE(writeJpegFile(p, w, h, rgb, 75, error)) << error;
    EXPECT_EQ(run("identify -format '%w %h %z %m %[colorspace]' " + q(p)), "64 48 8 JPEG sRGB");
    EXPECT_NE(run("identify -verbose " + q(p)).find("Quality: 75"), std::string::npos);
    JpegImage image;
    ASSERT_TRUE(readJpegFile(p, image, error)) << error;
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    double worst = 0, sum = 0;
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        const int d[3] = {image.rgb[i].red - rgb[3 * i], image.rgb[i].green - rgb[3 * i + 1],
                          image.rgb[i].blue - rgb[3 * i + 2]};
        for (int c : d) {
            worst = std::max(worst, double(std::abs(c)));
            sum += std::abs(c);
        }
    }
    // JPEG is lossy: the mean error per channel must stay under 3, and every single error under
    // 24.
    EXPECT_LT(sum / double(image.rgb.size() * 3), 3.0);
    EXPECT_LT(worst, 24.0);

    // A grey JPEG from PIL is read as equal red, green and blue.
    const std::string grey = path("grey.jpg");
    // The output is ignored; the read that follows fails if PIL did not make the file.
    run(std::string(kPython) + " -c \"from PIL import Image;import sys;"
        "Image.linear_gradient('L').resize((32,16)).save(sys.argv[1],quality=95)\" " + q(grey));
    JpegImage g;
    ASSERT_TRUE(readJpegFile(grey, g, error)) << error;
    ASSERT_EQ(g.width, 32);
    ASSERT_EQ(g.height, 16);
    EXPECT_LT(g.rgb.front().red, 40);
    EXPECT_GT(g.rgb.back().red, 200);
    // A one-channel JPEG is read as three equal channels.
    for (const Rgb48Pixel& px : g.rgb)
        ASSERT_TRUE(px.red == px.green && px.green == px.blue);
}

// Hostile input: every reader refuses each of these with a message, without crashing, hanging
// or allocating from the size it claims.
TEST_F(ImageCodecs, BadFilesOfEachTypeAreRefused)
{
    // Good files of each type, the base of the damaged copies below.
    ASSERT_TRUE(writeMono(path("good.tif"), TiffMono16, 40, 40, 1));
    std::vector<uint32_t> px = displayPattern(40, 40);
    std::string error;
    ASSERT_TRUE(writeBmpFile(path("good.bmp"), 40, 40, px, error));
    std::vector<uint8_t> rgb(40 * 40 * 3, 77);
    ASSERT_TRUE(writeJpegFile(path("good.jpg"), 40, 40, rgb, 75, error));
    const std::string tif = readAll(path("good.tif")), bmp = readAll(path("good.bmp")),
                      jpg = readAll(path("good.jpg"));

    // A fixed seed, so the noise is the same on every run.
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = char(random());

    // Copy of s with a little-endian 32-bit value at the offset, for rewriting the BMP width at
    // 18, the height at 22 and the bit count at 28.
    auto withU32 = [](std::string s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s[at + i] = char(v >> (8 * i));
        return s;
    };
    // The BMP header claiming 2^31-1 x 2^31-1, and -100000 x -5; the JPEG's frame header
    // claiming 65000 x 65000.
    std::string hugeJpg = jpg;
    // The first baseline start-of-frame marker; its height is at sof + 5 and 6 and its width at
    // sof + 7 and 8, big-endian.
    const size_t sof = hugeJpg.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    hugeJpg[sof + 5] = char(0xFD);
    hugeJpg[sof + 6] = char(0xE8);
    hugeJpg[sof + 7] = char(0xFD);
    hugeJpg[sof + 8] = char(0xE8);

    struct Case {
        const char* what;
        char type;   // 't', 'j', 'b'
        std::string bytes;
    };
    // The lowest BMP height stores the most negative 32-bit value, which cannot be negated in 32
    // bits; the 32-bit case claims 4 bytes a pixel over data laid out for 3.
    const std::vector<Case> cases = {
        {"zero-length", 't', ""},
        {"truncated TIFF", 't', tif.substr(0, tif.size() / 2)},
        {"TIFF header only", 't', tif.substr(0, 8)},
        {"wrong magic TIFF", 't', "XX" + tif.substr(2)},
        {"random as TIFF", 't', noise},
        {"zero-length", 'j', ""},
        {"truncated JPEG", 'j', jpg.substr(0, jpg.size() / 2)},
        {"wrong magic JPEG", 'j', "\x00\x00" + jpg.substr(2)},
        {"huge JPEG", 'j', hugeJpg},
        {"random as JPEG", 'j', noise},
        {"zero-length", 'b', ""},
        {"truncated BMP", 'b', bmp.substr(0, bmp.size() - 200)},
        {"headers cut", 'b', bmp.substr(0, 50)},
        {"wrong magic BMP", 'b', "MB" + bmp.substr(2)},
        {"huge BMP", 'b', withU32(withU32(bmp, 18, 0x7fffffff), 22, 0x7fffffff)},
        {"negative huge BMP", 'b', withU32(withU32(bmp, 18, uint32_t(-100000)), 22, uint32_t(-5))},
        {"lowest BMP height", 'b', withU32(bmp, 22, 0x80000000u)},
        {"32-bit BMP", 'b', withU32(bmp, 28, 32)},
        {"random as BMP", 'b', "BM" + noise},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.type);
        // All cases reuse one file name, overwritten each time.
        const std::string p = path("bad");
        writeAll(p, c.bytes);
        std::string message;
        bool read = true;
        if (c.type == 't') {
            TiffImage image;
            const int code = readTiffFile(p, image, message);
            read = code == TiffRead;
            EXPECT_TRUE(image.mono.empty() && image.rgb.empty());
            // A file that is not TIFF at all may come back without a message; every other refusal
            // must carry one.
            if (code != TiffNotTiff) {
                EXPECT_FALSE(message.empty());
            }
        } else if (c.type == 'j') {
            JpegImage image;
            read = readJpegFile(p, image, message);
            EXPECT_FALSE(message.empty());
            EXPECT_TRUE(image.rgb.empty());
        } else {
            BmpImage image;
            read = readBmpFile(p, image, message);
            EXPECT_FALSE(message.empty());
            EXPECT_TRUE(image.rgb.empty());
        }
        EXPECT_FALSE(read);
    }
}

TEST_F(ImageCodecs, SpecialFilesAreRefusedWithoutWaiting)
{
    const std::string fifo = path("pipe.tif");
    // Opening a named pipe for reading blocks until a writer comes, so the readers have to refuse
    // it by its type before reading.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<uint8_t> bytes;
    EXPECT_EQ(readFileBytes(fifo, bytes), FileBytesResult::NotRegular);
    EXPECT_FALSE(isRegularFile(fifo));
    // A directory and the zero device are refused the same way as the pipe.
    EXPECT_EQ(readFileBytes(dir.path().toStdString(), bytes), FileBytesResult::NotRegular);
    EXPECT_EQ(readFileBytes("/dev/zero", bytes), FileBytesResult::NotRegular);
    TiffImage t;
    std::string error;
    EXPECT_EQ(readTiffFile(fifo, t, error), TiffNotTiff);
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    JpegImage j;
    EXPECT_FALSE(readJpegFile(fifo, j, error));
    BmpImage b;
    EXPECT_FALSE(readBmpFile(fifo, b, error));
}

TEST_F(ImageCodecs, WritersReportFilesThatCannotBeMade)
{
    // A path inside a folder that does not exist.
    const std::string missing = path("no-such-folder/x");
    std::string error;
    TiffWriteJob job;
    job.width = job.height = 4;
    std::vector<uint16_t> counts(16);
    job.page = [&](int32_t) { TiffPage p; p.mono = counts; return p; };
    EXPECT_FALSE(writeTiffFile(missing + ".tif", job, error));
    EXPECT_EQ(error, "Cannot create the file " + missing + ".tif. The image has not been saved.");
    std::vector<uint32_t> px(16);
    EXPECT_FALSE(writeBmpFile(missing + ".bmp", 4, 4, px, error));
    // The BMP and JPEG writers report a fixed text without the path, unlike the TIFF writer.
    EXPECT_EQ(error, "**Error invalid file");
    std::vector<uint8_t> rgb(48);
    EXPECT_FALSE(writeJpegFile(missing + ".jpg", 4, 4, rgb, 75, error));
    EXPECT_EQ(error, "**Error invalid file");
    // A device under the name is never written to.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_FALSE(writeTiffFile("/dev/full", job, error));
        EXPECT_EQ(error, "Cannot create the file /dev/full. The image has not been saved.");
        EXPECT_FALSE(writeBmpFile("/dev/full", 4, 4, px, error));
        EXPECT_EQ(error, "**Error invalid file");
        EXPECT_FALSE(writeJpegFile("/dev/full", 4, 4, rgb, 75, error));
        EXPECT_EQ(error, "**Error invalid file");
    }
}

// Each writer stopped by a full disk after half of its file: the old file under the name is
// left byte for byte, and nothing else is left in the folder.
TEST_F(ImageCodecs, WriteThatFailsHalfWayLeavesTheOldFileAndNoPartialFile)
{
    const int w = 256, h = 128;
    const std::vector<uint16_t> counts = monoPattern(w, h);
    const std::vector<uint32_t> shown = displayPattern(w, h);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    std::mt19937 random(7);
    // Random bytes compress badly, so the JPEG too is large enough for the half limit to cut it.
    for (uint8_t& b : rgb)
        b = uint8_t(random());   // noise, so that the JPEG is large too
    struct Case {
        const char* name;
        std::function<bool(const std::string&, std::string&)> write;
    };
    const Case cases[] = {
        {"a.tif",
         [&](const std::string& p, std::string& e) {
             TiffWriteJob job;
             job.width = w;
             job.height = h;
             job.pages = 2;
             job.page = [&](int32_t) { TiffPage page; page.mono = counts; return page; };
             return writeTiffFile(p, job, e);
         }},
        {"a.bmp", [&](const std::string& p, std::string& e) { return writeBmpFile(p, w, h, shown, e); }},
        {"a.jpg",
         [&](const std::string& p, std::string& e) { return writeJpegFile(p, w, h, rgb, 95, e); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each writer first makes a sizing file to learn its full size; the limit is then half of
        // it.
        const std::string target = path(c.name), sizing = path(std::string("sizing-") + c.name);
        std::string error;
        ASSERT_TRUE(c.write(sizing, error)) << error;
        const auto full = std::filesystem::file_size(sizing);
        std::filesystem::remove(sizing);
        const std::string old = "the old file, which must survive";
        writeAll(target, old);
        {
            // The limit holds to the end of the block, so the later unlimited write can succeed.
            qvtest::FileSizeLimit disk(full / 2);
            ASSERT_TRUE(disk.set());
            EXPECT_FALSE(c.write(target, error));
        }
        EXPECT_EQ(error, "Error writing the file " + target + ". The image has not been saved.");
        EXPECT_EQ(readAll(target), old);
        // Only the target remains in the folder: the sizing file was removed, and the failed write
        // left no other file.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()),
                                std::filesystem::directory_iterator{}),
                  1);
        // Without the limit the same write replaces the old file whole.
        ASSERT_TRUE(c.write(target, error)) << error;
        // The unlimited write has the sizing file's size, so it replaced the old file whole.
        EXPECT_EQ(std::filesystem::file_size(target), full);
        std::filesystem::remove(target);
    }
}

// A TIFF whose offsets would pass 32 bits is refused before anything is written.
TEST_F(ImageCodecs, TiffPastFourGigabytesIsRefusedBeforeWriting)
{
    TiffWriteJob job;
    job.kind = TiffMono16;
    job.width = 4096;
    job.height = 4096;
    // 4096 x 4096 x 2 bytes are 32 MiB a page, so 128 pages are 4 GiB before any header or
    // directory.
    job.pages = 128;   // exactly 4 GiB of pixels
    int asked = 0;
    // Counts the page requests; zero shows the refusal comes before any pixels are asked for.
    job.page = [&](int32_t) { ++asked; return TiffPage{}; };
    EXPECT_GT(tiffFileBytes(job), kTiffMaxFileBytes);
    std::string error;
    writeAll(path("big.tif"), "old");
    EXPECT_FALSE(writeTiffFile(path("big.tif"), job, error));
    EXPECT_EQ(error, path("big.tif") + " would be larger than 4 GB, more than a TIFF file can "
                                        "hold. The image has not been saved.");
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(readAll(path("big.tif")), "old");
    // One page fewer fits, and the bound is never below the file really written.
    job.pages = 127;
    // With 127 pages, headers and directories included, the bound is not passed.
    EXPECT_LE(tiffFileBytes(job), kTiffMaxFileBytes);
    job.width = 64;
    job.height = 32;
    job.pages = 3;
    job.description = std::string(300, 'd');
    const std::vector<uint16_t> counts = monoPattern(64, 32);
    job.page = [&](int32_t) { TiffPage page; page.mono = counts; return page; };
    ASSERT_TRUE(writeTiffFile(path("small.tif"), job, error)) << error;
    // tiffFileBytes is an upper bound: the real file, with a 300-character description, is no
    // larger.
    EXPECT_LE(std::filesystem::file_size(path("small.tif")), tiffFileBytes(job));
}

// Mutated copies of good files (bytes changed, cut short, sizes rewritten) read from memory:
// whatever the reader decides, it stays inside its buffers and what it returns is whole.
TEST_F(ImageCodecs, MutatedFilesAreReadWholeOrRefused)
{
    ASSERT_TRUE(writeMono(path("m.tif"), TiffMono16, 24, 16, 2));
    std::vector<uint32_t> px = displayPattern(24, 16);
    std::vector<uint8_t> rgb(24 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 7);
    std::string error;
    ASSERT_TRUE(writeBmpFile(path("m.bmp"), 24, 16, px, error));
    ASSERT_TRUE(writeJpegFile(path("m.jpg"), 24, 16, rgb, 75, error));
    // A fixed seed, so the 6000 damaged buffers are the same on every run.
    std::mt19937 random(2026);
    int refused = 0, read = 0;
    for (const char* name : {"m.tif", "m.bmp", "m.jpg"}) {
        const std::vector<uint8_t> good = bytesOf(readAll(path(name)));
        for (int round = 0; round < 2000; ++round) {
            std::vector<uint8_t> bytes = good;
            // One to eight random bytes are replaced; every fourth round also cuts the buffer to a
            // random shorter length, possibly zero.
            const int changes = 1 + int(random() % 8);
            for (int c = 0; c < changes; ++c)
                bytes[random() % bytes.size()] = uint8_t(random());
            if (round % 4 == 0)
                bytes.resize(random() % bytes.size());
            std::string message;
            bool ok = false;
            if (name[2] == 't') {
                TiffImage image;
                ok = readTiffImage(bytes, image, message) == TiffRead;
                if (ok) {
                    // A successful read must hold every frame in mono, or one page in rgb, for the
                    // size it reports.
                    const size_t n = size_t(image.width) * image.height;
                    EXPECT_TRUE(image.mono.size() == n * size_t(image.frames) || image.rgb.size() == n);
                }
                TiffProbe probe;
                // The probe's result is ignored; the call only has to return without leaving its
                // buffers.
                probeTiffImage(bytes, probe);
            } else if (name[2] == 'b') {
                BmpImage image;
                ok = readBmpImage(bytes, image, message);
                if (ok) {
                    EXPECT_EQ(image.rgb.size(), size_t(image.width) * image.height);
                }
            } else {
                JpegImage image;
                ok = readJpegImage(bytes, image, message);
                if (ok) {
                    EXPECT_EQ(image.rgb.size(), size_t(image.width) * image.height);
                }
                int64_t w = 0, h = 0;
                probeJpegImage(bytes, w, h);
            }
            (ok ? read : refused) += 1;
            // Every refusal says why (a buffer that is no TIFF at all has nobody to tell).
            if (!ok && name[2] != 't') {
                EXPECT_FALSE(message.empty()) << name << " round " << round;
            }
        }
    }
    // Both outcomes occur: the mutations reach the readers' checks and their pixel paths.
    EXPECT_GT(refused, 500);
    // Out of the 6000 rounds, more than 500 of each outcome.
    EXPECT_GT(read, 500);
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));

namespace {

// Largest size passed to the allocator while the hook is installed; the test resets it before use.
size_t largestAllocation = 0;

// Called by the sanitizer runtime on every allocation; keeps the maximum size.
void noteAllocation(const volatile void*, size_t size)
{
    if (size > largestAllocation)
        largestAllocation = size;
}

// Frees are ignored; only the allocation sizes matter.
void ignoreFree(const volatile void*) {}

// A little-endian TIFF header and one directory claiming a 7000 x 7000 16-bit grey page whose
// single strip the file does not hold.
std::vector<uint8_t> tiffClaiming7000Squared()
{
    // Nine directory entries, then a zero next-directory offset; type 3 is SHORT and 4 is LONG.
    // The strip claims 7000 x 7000 x 2 = 98,000,000 bytes at offset 200.
    qvtest::TiffBytes t;
    t.u16(9);
    t.entry(256, 4, 7000);         // width
    t.entry(257, 4, 7000);         // height
    t.entry(258, 3, 16);           // bits per sample
    t.entry(259, 3, 1);            // no compression
    t.entry(262, 3, 1);            // black is zero
    t.entry(273, 4, 200);          // strip offset
    t.entry(277, 3, 1);            // samples per pixel
    t.entry(278, 4, 7000);         // rows per strip
    t.entry(279, 4, 98000000);     // strip byte count
    t.u32(0);
    // Pads the buffer to 200 bytes, so the claimed strip would begin exactly at its end.
    t.b.resize(200, 0);
    return t.b;
}

}  // namespace

TEST_F(ImageCodecs, TiffHeaderTheFileCannotFillAllocatesNothingLarge)
{
    const std::vector<uint8_t> bytes = tiffClaiming7000Squared();
    TiffImage image;
    std::string error;
    largestAllocation = 0;
    // Large pixel buffers are mappings of their own, outside the heap: counted apart.
    const size_t mapped = cpu::mappedPixelBytes();
    cpu::resetPeakMappedPixelBytes();
    // The hook is installed only around the read, so the fixture's own allocations are not
    // counted.
    __sanitizer_install_malloc_and_free_hooks(noteAllocation, ignoreFree);
    const int code = readTiffImage(bytes, image, error);
    __sanitizer_install_malloc_and_free_hooks(nullptr, nullptr);
    EXPECT_NE(code, TiffRead);
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(image.mono.empty() && image.rgb.empty());
    // Under 1 MiB, far below the 98,000,000 bytes the header claims.
    EXPECT_LT(largestAllocation, size_t(1) << 20) << "a buffer was sized from the header alone";
    EXPECT_EQ(cpu::peakMappedPixelBytes(), mapped) << "pixels were mapped from the header alone";
}
#endif
