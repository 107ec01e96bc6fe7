// The experiment file: loaded as camera 0's first file, saved, and loaded again. The second
// load must give the table the first one gave.
#include "FuzzSupport.h"

#include "app/ExperimentFile.h"

#include <cstring>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Camera 0's B file is deleted, and the error is ignored when there is none, so a B file from
    // an earlier input is not left in the folder.
    const std::string folder = fuzz::scratchFolder() + "/experiments";
    std::filesystem::create_directories(folder);
    fuzz::writeInput(folder, "QVI0A.xpm", data, size);
    std::error_code ec;
    std::filesystem::remove(folder + "/QVI0B.xpm", ec);

    const char noChip[kExperimentChipNameSize] = {};
    ExperimentSlots records{};
    int32_t count = -1;
    const ExperimentLoadResult loaded =
        LoadExperimentTable(folder, 0, 'A', false, noChip, 4095, records, count);
    if (count < 0 || count > kExperimentSlots)
        fuzz::fail("loaded count outside the table");
    if (!loaded.fileTaken && count == 0)
        fuzz::fail("no file taken and no defaults made");

    // The chip name the file gave, as an open camera would report it.
    char chip[kExperimentChipNameSize] = "FUZZ";
    // When the file was taken and byte 4 is not zero, the input bytes from offset 4 become the
    // chip name, cut to the field and closed with a NUL. Otherwise the name stays FUZZ. The reload
    // below runs as an open camera with that name.
    if (loaded.fileTaken && size >= 4 + kExperimentChipNameSize && data[4] != 0) {
        std::memcpy(chip, data + 4, kExperimentChipNameSize);
        chip[kExperimentChipNameSize - 1] = '\0';
    }
    const int32_t current[kExperimentCameras] = {kFirstExperimentId};
    const ExperimentRecord active = records[0];
    const ExperimentSaveResult saved =
        SaveExperimentTable(folder, 0, loaded.letter, current, active, chip, records, count);
    // An empty table may go unwritten, and then the round trip is not checked.
    if (count > 0 && saved != ExperimentSaveResult::Written)
        fuzz::fail("a loaded table was not written");
    if (saved != ExperimentSaveResult::Written)
        return 0;

    ExperimentSlots again{};
    int32_t againCount = -1;
    const ExperimentLoadResult reloaded =
        LoadExperimentTable(folder, 0, 'A', true, chip, 4095, again, againCount);
    if (!reloaded.fileTaken || reloaded.damaged || reloaded.letter != loaded.letter)
        fuzz::fail("the file written is not the one loaded again");
    // memcmp compares every byte of the first count records, so both tables start
    // value-initialized and bytes that no record field sets still agree.
    if (againCount != count ||
        std::memcmp(again, records, sizeof(ExperimentRecord) * size_t(count)) != 0)
        fuzz::fail("the table changes when saved and loaded again");
    return 0;
}
