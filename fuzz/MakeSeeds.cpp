// Writes the seed files of fuzz/corpus/<target>/ with the program's own writers:
//   fuzz_make_seeds <corpus folder>
#include "FuzzSupport.h"

#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"
#include "document/RawImageFile.h"

#include <cstdio>
#include <filesystem>

namespace {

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
    bool ok = true;
    // A binned mono image, a colour image, and a dark file whose region matches its size.
    ok &= writeImage(top + "/raw_image/mono-6x4.img", 6, 4, 0, StoredRegion{2, 2, 0, 0, 8, 12});
    ok &= writeImage(top + "/raw_image/colour-4x4.img", 4, 4, 1, StoredRegion{1, 1, 0, 0, 4, 4});
    ok &= writeImage(top + "/raw_image/dark-8x2.img", 8, 2, 0, StoredRegion{1, 1, 10, 20, 2, 8});
    ok &= writeExperiments(top + "/experiment_file", "defaults.xpm", 3);
    ok &= writeExperiments(top + "/experiment_file", "five.xpm", 5);
    return ok ? 0 : 1;
}
