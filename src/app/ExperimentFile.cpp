#include "app/ExperimentFile.h"

#include "app/DefaultExperiments.h"
#include "app/ExperimentRanges.h"
#include "app/ProfileRanges.h"
#include "files/RegularFile.h"
#include "files/WholeFileWrite.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/AppStringIds.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

template <class T>
bool readValue(std::FILE* f, T& value)
{
    return std::fread(&value, sizeof value, 1, f) == 1;
}

// Reads the count's records that are wholly in the file: all of them when the count fits the
// table, else up to the table's size. Each is brought into its ranges; bytes that cannot be a
// record are left out, the records after them moving up. Returns how many whole records were
// in the file; `kept` is how many went into the table.
int readRecords(std::FILE* f, int32_t storedCount, ExperimentSlots& records, int& kept)
{
    const int wanted = (storedCount >= 0 && storedCount <= kExperimentSlots) ? storedCount
                                                                             : kExperimentSlots;
    int read = 0;
    kept = 0;
    ExperimentRecord record;
    while (read < wanted && readValue(f, record)) {
        ++read;
        if (bringRecordIntoRange(record))
            records[kept++] = record;
    }
    return read;
}

// The longest file taken as a table. Records beyond the 26 slots are allowed (and not read),
// but a file of megabytes is no experiment file.
constexpr uint64_t kMaxExperimentFileBytes = uint64_t(1) << 20;

}  // namespace

int experimentCameraNumber(int cameraNumber)
{
    return (cameraNumber >= 0 && cameraNumber < kExperimentCameras) ? cameraNumber : 0;
}

std::string experimentFilePath(const std::string& folder, int cameraNumber, char letter)
{
    char name[32];
    std::snprintf(name, sizeof name, "/QVI%d%c.xpm", experimentCameraNumber(cameraNumber), letter);
    return folder + name;
}

ExperimentLoadResult LoadExperimentTable(const std::string& folder, int cameraNumber,
                                         char firstLetter, bool cameraOpen,
                                         const char (&chipName)[kExperimentChipNameSize],
                                         uint16_t defaultWhiteLevel, ExperimentSlots& records,
                                         int32_t& count)
{
    ExperimentLoadResult result;
    char letter = firstLetter;
    File taken;
    for (int tries = 0; tries < kExperimentFileTries; ++tries) {
        std::FILE* opened = nullptr;
        const RegularFileOpen open =
            openRegularFileForReading(experimentFilePath(folder, cameraNumber, letter), opened,
                                      kMaxExperimentFileBytes);
        if (open == RegularFileOpen::Missing)
            break;  // no such file: the search ends here
        File f(opened);
        if (open != RegularFileOpen::Opened) {
            // A FIFO, device or folder is passed over, never waited on, and so is a file of
            // megabytes.
            ++letter;
            continue;
        }
        int32_t version = 0;
        char fileChip[kExperimentChipNameSize] = {};
        if (readValue(f.get(), version) && version == kExperimentFileVersion &&
            readValue(f.get(), fileChip) &&
            (!cameraOpen || std::strncmp(fileChip, chipName, kExperimentChipNameSize) == 0)) {
            taken = std::move(f);
            break;
        }
        ++letter;
    }
    result.letter = letter;

    if (!taken) {
        CreateDefaultExperiments(records, count, defaultWhiteLevel);
        return result;
    }
    int32_t stored = 0;
    const bool countRead = readValue(taken.get(), stored);
    int kept = 0;
    const int read = countRead ? readRecords(taken.get(), stored, records, kept) : 0;
    result.storedCount = stored;
    result.notRecords = read - kept;
    result.damaged = !countRead || read != stored || kept != read;
    if (kept == 0) {
        // No whole record, or none that is a record: like a missing file, the defaults are
        // made and written under this letter at exit; the user had no experiment here to lose.
        CreateDefaultExperiments(records, count, defaultWhiteLevel);
        return result;
    }
    result.fileTaken = true;
    count = kept;
    return result;
}

ExperimentSaveResult SaveExperimentTable(const std::string& folder, int cameraNumber, char letter,
                                         const int32_t (&currentExperiment)[kExperimentCameras],
                                         const ExperimentRecord& activeExperiment,
                                         const char (&chipName)[kExperimentChipNameSize],
                                         ExperimentSlots& records, int32_t count)
{
    const int slot = experimentSlotOfId(currentExperiment[experimentCameraNumber(cameraNumber)]);
    if (slot >= 0)
        records[slot] = activeExperiment;

    if (count <= 0 || chipName[0] == '\0')
        return ExperimentSaveResult::NothingToWrite;
    const int n = count < kExperimentSlots ? count : kExperimentSlots;

    // Written whole: another instance can only replace the table, never tear it.
    WholeFileWrite write(experimentFilePath(folder, cameraNumber, letter));
    std::FILE* f = write.open() ? write.stream() : nullptr;
    if (!f)
        return ExperimentSaveResult::WriteFailed;
    const int32_t version = kExperimentFileVersion;
    const int32_t stored = n;
    char chip[kExperimentChipNameSize];
    std::memcpy(chip, chipName, sizeof chip);
    chip[sizeof chip - 1] = '\0';
    bool ok = std::fwrite(&version, sizeof version, 1, f) == 1 &&
              std::fwrite(chip, sizeof chip, 1, f) == 1 &&
              std::fwrite(&stored, sizeof stored, 1, f) == 1 &&
              std::fwrite(records, sizeof(ExperimentRecord), n, f) == static_cast<size_t>(n);
    ok = ok && write.commit();
    return ok ? ExperimentSaveResult::Written : ExperimentSaveResult::WriteFailed;
}

void ReportExperimentWriteFailure(const std::string& path)
{
    std::string text = fw::loadString(res::IDS_EXPERIMENT_WRITE_FAILED);
    if (auto at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, path);
    fw::messageBox(text, fw::MsgIcon::Error);
}
