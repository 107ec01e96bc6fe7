/*
 * Tests the raw image file format by writing sample images, then checking the bytes, a separate
 * Python reader and the program's own readers against each other. The layout the tests check is
 * fixed: magic at 0, description text at 4 (120 bytes), user at 124 (120), date at 244 (20), width
 * and height at 264 and 268, six region values at 272, high and low levels at 296, three 16-bit
 * channel lows at 304 and highs at 310, then width × height 16-bit pixels at 316. After the pixels
 * comes a trailer of peak, ADC offset and exposure (32-bit each) and one colour-flag byte. Each
 * test works in its own fresh temporary folder from the fixture, which is removed afterwards.
 */
#include "document/RawImageFile.h"

#include "support/FileSizeLimit.h"
#include "support/ShellSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty vector rather
// than an error.
Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncates first, so a shorter vector fully replaces a longer file left under the same name by an
// earlier loop case.
void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Little-endian values straight from the bytes, without the program's records.
int32_t le32(const Bytes& b, size_t at)
{
    // Assembles the value unsigned and only then casts, so bytes F4 FF FF FF come out as -12; at()
    // throws instead of reading past a short file.
    return int32_t(uint32_t(b.at(at)) | uint32_t(b.at(at + 1)) << 8 |
                   uint32_t(b.at(at + 2)) << 16 | uint32_t(b.at(at + 3)) << 24);
}

uint16_t le16(const Bytes& b, size_t at)
{
    // Low byte first: 40002 is stored as 0x42 then 0x9C.
    return uint16_t(b.at(at) | b.at(at + 1) << 8);
}

void putLe32(Bytes& b, size_t at, int32_t value)
{
    // Writes the low byte first, so -7 becomes F9 FF FF FF, the inverse of le32.
    for (int i = 0; i < 4; ++i)
        b.at(at + size_t(i)) = uint8_t(uint32_t(value) >> (8 * i));
}

uint16_t pixelValue(int x, int y)
{
    // The +258 makes pixel (0,0) 0x0102, so a swapped byte order would read 513. Point (3,7) gives
    // 7261. Values above 65535 wrap through the cast, as for a 200 × 100 image, which the tests
    // only use for its length.
    return uint16_t(1000 * y + x + 258);  // both bytes vary
}

// Every field gets a distinct non-zero value, so a field written to the wrong place or left at
// zero shows up. channelHigh's 40002 only fits as unsigned 16-bit, and pixels are filled row by
// row, y outer.
RawImageContent sampleImage(int32_t width = 100, int32_t height = 50)
{
    RawImageContent c;
    c.description = "Cells, 40x, run 3";
    c.user = "lab user";
    c.dateTime = "2026:12:15 19:20:58";
    c.width = width;
    c.height = height;
    // parallel binning, serial binning, parallel origin, serial origin, parallel size, serial size
    c.region = StoredRegion{2, 2, 10, 20, 2 * height, 2 * width};
    c.highLevel = 3000;
    c.lowLevel = 100;
    c.channelLow = {1, 2, 3};
    c.channelHigh = {4000, 4001, 40002};
    c.peak = 3500;
    c.adcOffset = -12;
    c.exposureMs = 10000;
    c.colorFlag = 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            c.pixels.push_back(pixelValue(x, y));
    return c;
}

// Runs the independent reader (Python's struct module) on a file: "key=value" lines.
std::map<std::string, std::string> pythonFields(const std::string& path)
{
    // The offsets here are written out independently of the program's code. pixelsum weights each
    // pixel by its 1-based index, so swapped or shifted pixels change the result where a plain sum
    // would not. Texts stop at their first NUL and decode as latin-1, so any byte maps to a
    // character.
    static const char* script = R"(
import struct, sys
d = open(sys.argv[1], 'rb').read()
magic, desc, user, date, w, h = struct.unpack_from('<4s120s120s20sii', d, 0)
region = struct.unpack_from('<6i', d, 272)
hi, lo = struct.unpack_from('<ii', d, 296)
cl = struct.unpack_from('<3H', d, 304)
ch = struct.unpack_from('<3H', d, 310)
px = struct.unpack_from('<%dH' % (w * h), d, 316)
peak, adc, exp, flag = struct.unpack_from('<iiiB', d, 316 + 2 * w * h)
text = lambda b: b.split(b'\0')[0].decode('latin-1')
print('length=%d' % len(d))
print('magic=%s' % magic.hex())
print('description=%s' % text(desc))
print('user=%s' % text(user))
print('date=%s' % text(date))
print('size=%dx%d' % (w, h))
print('region=%s' % ','.join(map(str, region)))
print('levels=%d,%d' % (hi, lo))
print('channels=%s' % ','.join(map(str, cl + ch)))
print('pixelsum=%d' % sum((i + 1) * p for i, p in enumerate(px)))
print('trailer=%d,%d,%d,%d' % (peak, adc, exp, flag))
)";
    // The script sits next to the image inside the fixture's folder, so TearDown removes it too.
    const std::string scriptPath = path + ".py";
    std::ofstream(scriptPath) << script;
    // Each part is quoted so paths with spaces survive the shell; QV_PYTHON is the interpreter
    // run.
    const std::string command =
        std::string("\"") + QV_PYTHON + "\" \"" + scriptPath + "\" \"" + path + "\"";
    std::map<std::string, std::string> fields;
    FILE* pipe = popen(command.c_str(), "r");
    // An empty map is what the caller treats as "the reader did not run". An interpreter that
    // prints nothing leads there too.
    if (!pipe)
        return fields;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe)) {
        std::string s(line);
        if (!s.empty() && s.back() == '\n')
            s.pop_back();
        // Splits at the first '=' only, so a value may itself contain '='; lines without one are
        // skipped.
        const size_t eq = s.find('=');
        if (eq != std::string::npos)
            fields[s.substr(0, eq)] = s.substr(eq + 1);
    }
    pclose(pipe);
    return fields;
}

// SetUp gives each test its own folder, so tests can reuse file names like "image.img" without
// seeing each other's files.
class RawImageFile : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "rawimg-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why pattern is a mutable string and dir
        // is taken from it afterwards. The ASSERT ends the test if no folder can be made.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    // remove_all also takes the Python scripts and the directory made by
    // MissingFileOrFolderIsRefused.
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name) const { return (dir / name).string(); }

    // A valid file of the sample image, as bytes.
    Bytes sampleBytes(int32_t width = 100, int32_t height = 50)
    {
        // Writes a known-valid file and returns its bytes for tests to patch. EXPECT is used
        // because gtest's ASSERT cannot appear in a function that returns a value.
        const std::string path = file("sample.img");
        std::string error;
        EXPECT_TRUE(writeRawImage(path, sampleImage(width, height), error)) << error;
        return readBytes(path);
    }
};

}  // namespace

// 10329 = 316 header bytes + 2 × 5000 pixel bytes + 13 trailer bytes (three 32-bit values and the
// flag). The trailer therefore starts at 10316.
TEST_F(RawImageFile, LayoutOfA100By50Image)
{
    const std::string path = file("image.img");
    const RawImageContent image = sampleImage();
    std::string error;
    ASSERT_TRUE(writeRawImage(path, image, error)) << error;

    const Bytes b = readBytes(path);
    ASSERT_EQ(b.size(), 10329u);
    EXPECT_EQ(rawImageFileSize(100, 50), 10329);
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'Q', 'V', 'I', 0}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[4])), image.description);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[124])), image.user);
    // The date is 19 characters, so with its NUL it fills the 20-byte field exactly.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[244]), 20),
              std::string("2026:12:15 19:20:58") + '\0');
    EXPECT_EQ(le32(b, 264), 100);
    EXPECT_EQ(le32(b, 268), 50);
    const int32_t region[6] = {2, 2, 10, 20, 100, 200};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(le32(b, 272 + 4 * size_t(i)), region[i]) << "region value " << i;
    EXPECT_EQ(le32(b, 296), 3000);
    EXPECT_EQ(le32(b, 300), 100);
    EXPECT_EQ(le16(b, 304), 1);
    // 308 is the third channel low (304 + 2 × 2), and 314 is the third channel high.
    EXPECT_EQ(le16(b, 308), 3);
    EXPECT_EQ(le16(b, 310), 4000);
    EXPECT_EQ(le16(b, 314), 40002);
    // Pixel (x, y) lies at 316 + 2 × (100y + x). The last one, (99, 49), is at 10314, just before
    // the trailer.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{3, 7}, std::pair{99, 49}})
        EXPECT_EQ(le16(b, 316 + 2 * size_t(100 * y + x)), pixelValue(x, y)) << x << "," << y;
    EXPECT_EQ(le32(b, 10316), 3500);
    EXPECT_EQ(le32(b, 10320), -12);
    EXPECT_EQ(le32(b, 10324), 10000);
    // The colour flag is the single last byte, at 10328.
    EXPECT_EQ(b.back(), 1);
}

TEST_F(RawImageFile, IndependentReaderSeesTheSameImage)
{
    const std::string path = file("image.img");
    const RawImageContent image = sampleImage();
    std::string error;
    ASSERT_TRUE(writeRawImage(path, image, error)) << error;

    auto fields = pythonFields(path);
    ASSERT_FALSE(fields.empty()) << "python reader did not run";
    EXPECT_EQ(fields["length"], "10329");
    EXPECT_EQ(fields["magic"], "51564900");
    EXPECT_EQ(fields["description"], image.description);
    EXPECT_EQ(fields["user"], image.user);
    EXPECT_EQ(fields["date"], image.dateTime);
    EXPECT_EQ(fields["size"], "100x50");
    EXPECT_EQ(fields["region"], "2,2,10,20,100,200");
    EXPECT_EQ(fields["levels"], "3000,100");
    EXPECT_EQ(fields["channels"], "1,2,3,4000,4001,40002");
    // Same weighting as the script, in 64 bits: for 5000 pixels near 49357 the sum reaches about 6
    // × 10^11, beyond 32 bits.
    uint64_t sum = 0;
    for (size_t i = 0; i < image.pixels.size(); ++i)
        sum += (i + 1) * image.pixels[i];
    EXPECT_EQ(fields["pixelsum"], std::to_string(sum));
    EXPECT_EQ(fields["trailer"], "3500,-12,10000,1");
}

// An odd 37 × 11 size checks that the reader uses the stored width and height; serialSize is 2 ×
// 37 = 74.
TEST_F(RawImageFile, ReadsBackEveryField)
{
    const std::string path = file("image.img");
    const RawImageContent image = sampleImage(37, 11);
    std::string error;
    ASSERT_TRUE(writeRawImage(path, image, error)) << error;
    RawImageContent read;
    ASSERT_TRUE(readRawImage(path, read, error)) << error;
    EXPECT_EQ(read.description, image.description);
    EXPECT_EQ(read.user, image.user);
    EXPECT_EQ(read.dateTime, image.dateTime);
    EXPECT_EQ(read.width, 37);
    EXPECT_EQ(read.height, 11);
    EXPECT_EQ(read.region.serialSize, 74);
    EXPECT_EQ(read.region.parallelOrigin, 10);
    EXPECT_EQ(read.highLevel, image.highLevel);
    EXPECT_EQ(read.lowLevel, image.lowLevel);
    EXPECT_EQ(read.channelLow, image.channelLow);
    EXPECT_EQ(read.channelHigh, image.channelHigh);
    EXPECT_EQ(read.pixels, image.pixels);
    EXPECT_EQ(read.peak, image.peak);
    EXPECT_EQ(read.adcOffset, image.adcOffset);
    EXPECT_EQ(read.exposureMs, image.exposureMs);
    EXPECT_EQ(read.colorFlag, 1);
}

TEST_F(RawImageFile, StreamAndFileWritersGiveTheSameBytes)
{
    const RawImageContent image = sampleImage(9, 4);
    std::ostringstream out;
    // The stream overload must give exactly the bytes the path overload writes for the same
    // content.
    ASSERT_TRUE(writeRawImage(out, image));
    const std::string s = out.str();
    EXPECT_EQ(Bytes(s.begin(), s.end()), sampleBytes(9, 4));

    std::ostringstream broken;
    // With badbit set no write can succeed, so the writer must report failure.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(writeRawImage(broken, image));
}

// Each case writes one text and checks what lands in its field. A field of n bytes keeps at most n
// − 1 text bytes and is NUL-padded. 118 'a' plus the two-byte é would need 120 bytes, so é is
// dropped whole; 117 'a' + é is 119 and fits. A lone 0xE9 is cut like any byte, and the text stops
// at an embedded NUL.
TEST_F(RawImageFile, TextsAreCutToTheirFieldsWithTheirNul)
{
    struct Case {
        const char* name;
        std::string text;
        size_t offset, size;
        std::string stored;
    };
    const std::string a119(119, 'd');
    const std::string accent = "\xC3\xA9";  // one character in two bytes
    const Case cases[] = {
        {"empty description", "", 4, 120, ""},
        {"description of exactly 119 characters", a119, 4, 120, a119},
        {"description of 120 characters", a119 + "X", 4, 120, a119},
        {"description of 250 characters", std::string(250, 'q'), 4, 120, std::string(119, 'q')},
        {"a two-byte character across the cut is dropped whole",
         std::string(118, 'a') + accent, 4, 120, std::string(118, 'a')},
        {"a two-byte character that fits stays", std::string(117, 'a') + accent, 4, 120,
         std::string(117, 'a') + accent},
        {"single-byte text is cut at its limit", std::string(119, 'a') + "\xE9", 4, 120,
         std::string(119, 'a')},
        {"user of 100 characters", std::string(100, 'u'), 124, 120, std::string(100, 'u')},
        {"user of 300 characters", std::string(300, 'u'), 124, 120, std::string(119, 'u')},
        {"date with extra text", "2026:12:15 19:20:58 and more", 244, 20, "2026:12:15 19:20:58"},
        {"text with an embedded NUL", std::string("ab\0cd", 5), 4, 120, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawImageContent image = sampleImage(4, 2);
        // The offset picks the field: 4 for description, 124 for user, otherwise the date.
        if (c.offset == 4)
            image.description = c.text;
        else if (c.offset == 124)
            image.user = c.text;
        else
            image.dateTime = c.text;
        const std::string path = file("text.img");
        std::string error;
        ASSERT_TRUE(writeRawImage(path, image, error)) << error;
        const Bytes b = readBytes(path);
        ASSERT_EQ(b.size(), size_t(rawImageFileSize(4, 2)));
        const std::string field(reinterpret_cast<const char*>(&b[c.offset]), c.size);
        // The stored prefix must match, and every byte after it must be NUL, not left over from
        // the text.
        EXPECT_EQ(field.substr(0, c.stored.size()), c.stored);
        EXPECT_EQ(field.substr(c.stored.size()), std::string(c.size - c.stored.size(), '\0'));

        RawImageContent read;
        ASSERT_TRUE(readRawImage(path, read, error)) << error;
        const std::string& back =
            c.offset == 4 ? read.description : c.offset == 124 ? read.user : read.dateTime;
        EXPECT_EQ(back, c.stored);
    }
}

// With no NUL in a field, the reader takes all of its bytes: 120 for the description, 20 for the
// date. The untouched user field reads as before.
TEST_F(RawImageFile, FieldsWithoutNulAreReadToTheirEnd)
{
    Bytes b = sampleBytes(4, 2);
    std::fill(b.begin() + 4, b.begin() + 124, 'D');
    std::fill(b.begin() + 244, b.begin() + 264, '7');
    const std::string path = file("full.img");
    writeBytes(path, b);
    RawImageContent read;
    std::string error;
    ASSERT_TRUE(readRawImage(path, read, error)) << error;
    EXPECT_EQ(read.description, std::string(120, 'D'));
    EXPECT_EQ(read.dateTime, std::string(20, '7'));
    EXPECT_EQ(read.user, "lab user");
}

TEST_F(RawImageFile, MagicIsRequired)
{
    struct Case { Bytes magic; bool accepted; };
    // The cases expect the magic to be read as a NUL-ended text of up to four characters that is
    // accepted when it contains "QVI", case-sensitively. That is why "QV\0I" fails while "xQVI"
    // passes.
    const Case cases[] = {
        {{'Q', 'V', 'I', 0}, true},
        {{'Q', 'V', 'I', 'X'}, true},   // read as a text of four characters
        {{'x', 'Q', 'V', 'I'}, true},
        {{'Q', 'V', 0, 'I'}, false},
        {{'q', 'v', 'i', 0}, false},
        {{'A', 'B', 'C', 'D'}, false},
        {{0, 0, 0, 0}, false},
    };
    const Bytes valid = sampleBytes(4, 2);
    for (const Case& c : cases) {
        Bytes b = valid;
        std::copy(c.magic.begin(), c.magic.end(), b.begin());
        const std::string path = file("magic.img");
        writeBytes(path, b);
        RawImageContent read;
        RawImageHeaderInfo info;
        DarkFrameFile dark;
        std::string error, headerError, darkError;
        // All three readers must agree, and on refusal give the very same message.
        EXPECT_EQ(readRawImage(path, read, error), c.accepted) << error;
        EXPECT_EQ(readRawImageHeader(path, info, headerError), c.accepted);
        EXPECT_EQ(readDarkFrameFile(path, dark, darkError), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(error, path + " is not a raw image file.");
            EXPECT_EQ(headerError, error);
            EXPECT_EQ(darkError, error);
        }
    }
}

TEST_F(RawImageFile, TruncatedFilesAreRefused)
{
    const Bytes valid = sampleBytes(100, 50);
    struct Case { size_t length; bool document, dark; const char* text; };
    // Fewer than the 4 magic bytes is "not a raw image file"; anything shorter than 10329 is
    // "shorter". The document reader needs every byte, but the dark-frame reader accepts 10328,
    // lacking only the flag byte.
    const Case cases[] = {
        {0, false, false, " is not a raw image file."},
        {3, false, false, " is not a raw image file."},
        {100, false, false, " is shorter than the image it describes. The file may be damaged."},
        {315, false, false, " is shorter than the image it describes. The file may be damaged."},
        {316, false, false, " is shorter than the image it describes. The file may be damaged."},
        {10000, false, false, " is shorter than the image it describes. The file may be damaged."},
        {10316, false, false, " is shorter than the image it describes. The file may be damaged."},
        {10328, false, true, " is shorter than the image it describes. The file may be damaged."},
        {10329, true, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string path = file("short.img");
        // long() because iterator offsets are signed.
        writeBytes(path, Bytes(valid.begin(), valid.begin() + long(c.length)));
        RawImageContent read;
        DarkFrameFile dark;
        std::string error, darkError;
        EXPECT_EQ(readRawImage(path, read, error), c.document);
        EXPECT_EQ(readDarkFrameFile(path, dark, darkError), c.dark);
        if (!c.document) {
            EXPECT_EQ(error, path + c.text);
        }
        if (!c.dark) {
            EXPECT_EQ(darkError, path + c.text);
        }
    }
}

// Three extra bytes of 9 must not be taken as the flag: the trailer is read at 316 + 2 × width ×
// height, not from the end of the file.
TEST_F(RawImageFile, LongerFilesAreReadUpToTheirTrailer)
{
    Bytes b = sampleBytes(4, 2);
    b.insert(b.end(), {9, 9, 9});
    const std::string path = file("long.img");
    writeBytes(path, b);
    RawImageContent read;
    std::string error;
    ASSERT_TRUE(readRawImage(path, read, error)) << error;
    EXPECT_EQ(read.colorFlag, 1);
    EXPECT_EQ(read.pixels, sampleImage(4, 2).pixels);
}

TEST_F(RawImageFile, ImpossibleSizesAreRefusedBeforeAnyAllocation)
{
    struct Case { int32_t width, height; const char* text; };
    const char* bad = "which cannot be read.";
    const char* shortFile = "The file may be damaged.";
    // Zero, negative and overflowing sizes, or sizes above the limits, must be refused as
    // unreadable with no pixels allocated. 16384 × 16384 passes those checks but the file is far
    // too short. 50 × 100 has the same 5000 pixels, so the file length matches and the read
    // succeeds.
    const Case cases[] = {
        {0, 50, bad},
        {100, 0, bad},
        {-1, 50, bad},
        {100, -50, bad},
        {INT32_MIN, INT32_MIN, bad},
        {INT32_MAX, INT32_MAX, bad},
        {INT32_MAX, 1, bad},
        {100000, 100000, bad},   // above the pixel limit
        {(1 << 20) + 1, 1, bad}, // above the dimension limit
        {16384, 16384, shortFile},  // a possible size the file does not hold
        {50, 100, ""},              // the same pixel count the other way round is consistent
    };
    const Bytes valid = sampleBytes(100, 50);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Bytes b = valid;
        putLe32(b, 264, c.width);
        putLe32(b, 268, c.height);
        const std::string path = file("size.img");
        writeBytes(path, b);
        RawImageContent read;
        RawImageHeaderInfo info;
        std::string error, headerError;
        const bool ok = readRawImage(path, read, error);
        // The header reader must reach the same verdict as the full reader for every size.
        EXPECT_EQ(readRawImageHeader(path, info, headerError), ok);
        if (*c.text == '\0') {
            EXPECT_TRUE(ok) << error;
            EXPECT_EQ(read.pixels.size(), 5000u);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.text), std::string::npos) << error;
        // rfind at position 0 only matches when the message begins with the path.
        EXPECT_EQ(error.rfind(path, 0), 0u) << error;
        EXPECT_TRUE(read.pixels.empty());
    }
    // Checks the full wording, including the signed values, for one negative width.
    Bytes b = valid;
    putLe32(b, 264, -7);
    putLe32(b, 268, 3);
    writeBytes(file("neg.img"), b);
    RawImageContent read;
    std::string error;
    EXPECT_FALSE(readRawImage(file("neg.img"), read, error));
    EXPECT_EQ(error, file("neg.img") + " gives an image size of -7 x 3 pixels, which cannot be read.");
}

// Opening a missing file fails with a fixed message. A folder under the name must also fail, with
// the path in the message.
TEST_F(RawImageFile, MissingFileOrFolderIsRefused)
{
    RawImageContent read;
    std::string error;
    EXPECT_FALSE(readRawImage(file("none.img"), read, error));
    EXPECT_EQ(error, "Cannot open the file " + file("none.img") + ".");

    fs::create_directory(file("folder.img"));
    error.clear();
    EXPECT_FALSE(readRawImage(file("folder.img"), read, error));
    EXPECT_NE(error.find(file("folder.img")), std::string::npos) << error;
}

// The header reader alone must return the size and every region value the writer stored.
TEST_F(RawImageFile, HeaderReaderGivesSizeAndRegion)
{
    const std::string path = file("image.img");
    std::string error;
    ASSERT_TRUE(writeRawImage(path, sampleImage(), error));
    RawImageHeaderInfo info;
    ASSERT_TRUE(readRawImageHeader(path, info, error)) << error;
    EXPECT_EQ(info.width, 100);
    EXPECT_EQ(info.height, 50);
    EXPECT_EQ(info.region.parallelBinning, 2);
    EXPECT_EQ(info.region.serialOrigin, 20);
    EXPECT_EQ(info.region.parallelSize, 100);
    EXPECT_EQ(info.region.serialSize, 200);
}

// Writes with colorFlag 0; the dark-frame reader must still return region, exposure and the same
// pixels.
TEST_F(RawImageFile, DarkFrameReaderTakesRegionPixelsAndExposure)
{
    const std::string path = file("zDrkA000.img");
    RawImageContent image = sampleImage(100, 50);
    image.colorFlag = 0;
    std::string error;
    ASSERT_TRUE(writeRawImage(path, image, error));
    DarkFrameFile dark;
    ASSERT_TRUE(readDarkFrameFile(path, dark, error)) << error;
    EXPECT_EQ(dark.width, 100);
    EXPECT_EQ(dark.height, 50);
    EXPECT_EQ(dark.region.serialBinning, 2);
    EXPECT_EQ(dark.region.parallelOrigin, 10);
    EXPECT_EQ(dark.region.serialOrigin, 20);
    EXPECT_EQ(dark.exposureMs, 10000);
    EXPECT_TRUE(std::ranges::equal(dark.pixels, image.pixels));
}

TEST_F(RawImageFile, DarkFrameMustMatchItsRegion)
{
    struct Case { StoredRegion region; bool accepted; };
    // The accepted cases are those where (parallelSize / parallelBinning) × (serialSize /
    // serialBinning) equals the 5000 stored pixels: 50 × 100 and 200 × 25. 102 / 2 = 51 rows gives
    // 5100, and binnings 1 and 2 give 10000. Zero or negative values are refused. The writer
    // accepts every one of these regions.
    const Case cases[] = {
        {{2, 2, 10, 20, 100, 200}, true},
        {{1, 1, 0, 0, 200, 25}, true},     // 25 × 200 = 5000 pixels in stored rows of 100
        {{2, 2, 10, 20, 102, 200}, false}, // one row more than stored
        {{1, 2, 10, 20, 100, 200}, false},
        {{0, 2, 10, 20, 100, 200}, false}, // binning 0
        {{2, -2, 10, 20, 100, 200}, false},
        {{2, 2, 10, 20, -100, -200}, false},
    };
    for (const Case& c : cases) {
        RawImageContent image = sampleImage(100, 50);
        image.region = c.region;
        const std::string path = file("dark.img");
        std::string error;
        ASSERT_TRUE(writeRawImage(path, image, error));
        DarkFrameFile dark;
        EXPECT_EQ(readDarkFrameFile(path, dark, error), c.accepted) << c.region.parallelSize;
        if (!c.accepted) {
            EXPECT_EQ(error, "The region stored in " + path + " does not match its image size.");
        }
    }
}

TEST_F(RawImageFile, FailedWritesAreReported)
{
    std::string error;
    // A file in a folder that does not exist cannot be created.
    const std::string missing = file("no-such-folder/image.img");
    EXPECT_FALSE(writeRawImage(missing, sampleImage(), error));
    EXPECT_EQ(error, "Cannot create the file " + missing + ".");

    // A device under the name is never written to.
    if (fs::exists("/dev/full")) {
        error.clear();
        EXPECT_FALSE(writeRawImage("/dev/full", sampleImage(), error));
        EXPECT_EQ(error, "Cannot create the file /dev/full.");
    }
    // A disk that fills after half the file: the old file stays byte for byte, no partial file.
    const std::string old = file("old.img");
    ASSERT_TRUE(writeRawImage(old, sampleImage(10, 10), error)) << error;
    const std::string before = qvtest::readAll(old);
    {
        // The braces end the limit's scope before the checks below read and list files.
        qvtest::FileSizeLimit disk(rawImageFileSize(200, 100) / 2);
        ASSERT_TRUE(disk.set());
        EXPECT_FALSE(writeRawImage(old, sampleImage(200, 100), error));
    }
    EXPECT_EQ(error, "Error writing the file " + old + ". The image has not been saved.");
    EXPECT_EQ(qvtest::readAll(old), before);
    // Exactly one entry, old.img: nothing partial or temporary is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(old).parent_path()), fs::directory_iterator{}), 1);

    RawImageContent wrong = sampleImage(10, 10);
    // 99 pixels for a 10 × 10 image is refused before any file is created.
    wrong.pixels.pop_back();
    const std::string path = file("wrong.img");
    EXPECT_FALSE(writeRawImage(path, wrong, error));
    EXPECT_EQ(error, "The image cannot be written to " + path +
                         ": its size of 10 x 10 pixels is not valid.");
    EXPECT_FALSE(fs::exists(path));

    // A default content, with no size and no pixels, is refused the same way.
    RawImageContent empty;
    EXPECT_FALSE(writeRawImage(path, empty, error));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(RawImageFile, PixelsFromTheDocumentFrame)
{
    // The document passes its current frame inside a larger buffer.
    const RawImageContent image = sampleImage(8, 3);
    // 73 slots of 0xFFFF around the frame, so a write from the wrong offset or with the wrong
    // length would show. The 24 pixels sit at offset 24, where the span passed to the writer
    // points.
    std::vector<uint16_t> buffer(8 * 3 * 3 + 1, 0xFFFF);
    std::copy(image.pixels.begin(), image.pixels.end(), buffer.begin() + 24);
    RawImageContent fields = image;
    // Cleared so that only the span can supply the pixels.
    fields.pixels.clear();
    const std::string path = file("frame.img");
    std::string error;
    ASSERT_TRUE(writeRawImage(path, fields, std::span(buffer).subspan(24, 24), error)) << error;
    RawImageContent read;
    ASSERT_TRUE(readRawImage(path, read, error)) << error;
    EXPECT_EQ(read.pixels, image.pixels);
}
