// Writes the seed files of fuzz/corpus/<target>/ with the program's own writers:
//   fuzz_make_seeds <corpus folder>
#include "FuzzSupport.h"

#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"
#include "document/BmpImageFile.h"
#include "document/JpegImageFile.h"
#include "document/RawImageFile.h"
#include "document/TiffImageFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Every header field gets a fixed value. Each pixel is 100 + (i * 37 % 3000), so values run from
// 100 to 3099; for example, pixel 100 is 100 + 3700 % 3000 = 800. Success is taken as an empty
// error text after writeRawImage, and the text is printed when it is not empty.
bool writeImage(const std::string& path, int32_t width, int32_t height, uint8_t colorFlag,
                const StoredRegion& region)
{
    RawImageContent c;
    c.description = "seed";
    c.user = "fuzz";
    c.dateTime = "2026:01:02 03:04:05";
    c.width = width;
    c.height = height;
    c.region = region;
    c.highLevel = 4095;
    c.lowLevel = 0;
    c.channelHigh = {4095, 4095, 4095};
    c.peak = 1000;
    c.adcOffset = 100;
    c.exposureMs = 10000;
    c.colorFlag = colorFlag;
    for (int32_t i = 0; i < width * height; ++i)
        c.pixels.push_back(uint16_t(100 + i * 37 % 3000));
    std::string error;
    if (!writeRawImage(path, c, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty();
}

// Starts from the default experiments. When count is larger, the slots after them are filled with
// copies of slots 0, 1 and 2 in turn, each renamed Copy i; with three defaults, count 5 makes Copy
// 3 and Copy 4. The table is saved as camera 0's A file in folder and then renamed to name, and
// both steps must succeed.
bool writeExperiments(const std::string& folder, const std::string& name, int count)
{
    ExperimentSlots records{};
    int32_t n = 0;
    CreateDefaultExperiments(records, n, 4095);
    for (int i = n; i < count; ++i) {
        records[i] = records[i % 3];
        std::snprintf(records[i].name, sizeof records[i].name, "Copy %d", i);
    }
    const char chip[kExperimentChipNameSize] = "QVS-1392M";
    const int32_t current[kExperimentCameras] = {kFirstExperimentId};
    const bool ok = SaveExperimentTable(folder, 0, 'A', current, records[0], chip, records,
                                        count) == ExperimentSaveResult::Written;
    std::error_code ec;
    std::filesystem::rename(experimentFilePath(folder, 0, 'A'), folder + "/" + name, ec);
    return ok && !ec;
}

bool writeTiff(const std::string& path, TiffKind kind, int32_t width, int32_t height,
               int32_t pages)
{
    // Buffers for all three pixel kinds are made whatever the kind. The same buffers are returned
    // for every page index, so all pages hold the same pixels. Mono values stay below 4096 through
    // the modulo, while the 8- and 16-bit colour values wrap through their casts.
    std::vector<uint16_t> mono(size_t(width * height));
    std::vector<uint8_t> rgb8(size_t(3 * width * height));
    std::vector<Rgb48Pixel> rgb48(size_t(width * height));
    for (size_t i = 0; i < mono.size(); ++i) {
        mono[i] = uint16_t(i * 611 % 4096);
        rgb48[i] = Rgb48Pixel{uint16_t(i * 37), uint16_t(i * 53), uint16_t(i * 71)};
    }
    for (size_t i = 0; i < rgb8.size(); ++i)
        rgb8[i] = uint8_t(i * 29);
    TiffWriteJob job;
    job.kind = kind;
    job.width = width;
    job.height = height;
    job.pages = pages;
    job.description = "seed";
    job.dateTime = "2026:01:02 03:04:05";
    job.user = "fuzz";
    job.page = [&](int32_t) { return TiffPage{mono, rgb8, rgb48}; };
    std::string error;
    if (!writeTiffFile(path, job, error))
        std::fprintf(stderr, "%s\n", error.c_str());
    return error.empty();
}

// Copies a JPEG with the size in its frame header replaced.
bool claimLargerSize(const std::string& from, const std::string& to, int width, int height)
{
    std::ifstream in(from, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Takes the first FF C0 pair as the baseline frame marker. After its two-byte length and
    // one-byte precision come height and width as big-endian 16-bit values, so sof + 9 bytes must
    // exist. For example, 4000 is written as the bytes 0x0F, 0xA0.
    const size_t sof = bytes.find("\xFF\xC0");
    if (sof == std::string::npos || sof + 9 > bytes.size())
        return false;
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width);
    std::ofstream(to, std::ios::binary) << bytes;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const std::string top = argv[1];
    fs::create_directories(top + "/raw_image");
    fs::create_directories(top + "/experiment_file");
    for (const char* d : {"/tiff_image", "/bmp_image", "/jpeg_image"})
        fs::create_directories(top + d);
    // ok gathers every writer's result with &=, so the remaining seeds are still written after one
    // fails, and the exit code is 1 if any failed.
    bool ok = true;
    // A binned mono image, a colour image, and a dark file whose region matches its size.
    ok &= writeImage(top + "/raw_image/mono-6x4.img", 6, 4, 0, StoredRegion{2, 2, 0, 0, 8, 12});
    ok &= writeImage(top + "/raw_image/colour-4x4.img", 4, 4, 1, StoredRegion{1, 1, 0, 0, 4, 4});
    ok &= writeImage(top + "/raw_image/dark-8x2.img", 8, 2, 0, StoredRegion{1, 1, 10, 20, 2, 8});
    ok &= writeExperiments(top + "/experiment_file", "defaults.xpm", 3);
    ok &= writeExperiments(top + "/experiment_file", "five.xpm", 5);
    ok &= writeTiff(top + "/tiff_image/mono8-5x3.tif", TiffMono8, 5, 3, 1);
    ok &= writeTiff(top + "/tiff_image/mono16-4x3-2pages.tif", TiffMono16, 4, 3, 2);
    ok &= writeTiff(top + "/tiff_image/rgb24-3x2.tif", TiffRgb24, 3, 2, 1);
    ok &= writeTiff(top + "/tiff_image/rgb48-3x2.tif", TiffRgb48, 3, 2, 1);
    // Enough pages to reach the page walk's limits and its time.
    ok &= writeTiff(top + "/tiff_image/mono8-1x1-300pages.tif", TiffMono8, 1, 1, 300);
    const uint32_t pixels[12] = {0x102030, 0xffffff, 0, 0x808080, 0x123456, 0xabcdef,
                                 0x0000ff, 0x00ff00, 0xff0000, 0x010203, 0x7f7f7f, 0xfedcba};
    std::string error;
    // Only the first ten of the twelve pixels are passed, exactly filling the 5 x 2 bitmap.
    ok &= writeBmpFile(top + "/bmp_image/5x2.bmp", 5, 2, std::span(pixels, 10), error);
    const uint8_t rgb[3 * 12] = {10, 20, 30, 200, 100, 50, 0, 0, 0, 255, 255, 255,
                                 1, 2, 3, 4, 5, 6, 7, 8, 9, 90, 80, 70,
                                 33, 66, 99, 12, 34, 56, 250, 1, 128, 64, 64, 64};
    ok &= writeJpegFile(top + "/jpeg_image/4x3.jpg", 4, 3, std::span(rgb), 90, error);
    // The same file with its frame header claiming 4000 x 3000 pixels: more than it can hold.
    ok &= claimLargerSize(top + "/jpeg_image/4x3.jpg", top + "/jpeg_image/4x3-claiming-4000x3000.jpg",
                          4000, 3000);
    // The BMP and JPEG writers share one error string, which is printed once here.
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
    return ok ? 0 : 1;
}
