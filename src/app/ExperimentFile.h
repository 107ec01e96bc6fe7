#pragma once
// The experiment file of one camera number and chip, "QVI<n><letter>.xpm" in the program folder:
// version 130 (int32), the chip name (17 bytes), the count (int32), then the records.
// Loading searches the letters from the first one given for the file of the camera's chip.
#include "app/ExperimentRecord.h"

#include <cstdint>
#include <string>

constexpr int kExperimentSlots = 26;          // table slots 0..25
constexpr int kExperimentCameras = 8;         // camera numbers 0..7
constexpr int kFirstExperimentId = 10101;     // menu id of slot 0
constexpr int32_t kExperimentFileVersion = 130;
constexpr int kExperimentChipNameSize = 17;
constexpr int kExperimentFileTries = 25;      // letters tried when searching

using ExperimentSlots = ExperimentRecord[kExperimentSlots];

// A camera number outside 0..7 stands for camera 0.
int experimentCameraNumber(int cameraNumber);

// "<folder>/QVI<n><letter>.xpm"; n falls back to 0 outside 0..7.
std::string experimentFilePath(const std::string& folder, int cameraNumber, char letter);

struct ExperimentLoadResult {
    char letter = 'A';        // letter of the file taken, else where the search ended
    bool fileTaken = false;   // false: the defaults were created (no file, or no whole record)
    bool damaged = false;     // the stored count did not fit the records present or the table,
                              // or some records were no records
    int32_t storedCount = 0;  // count as stored in the file taken
    int notRecords = 0;       // whole records left out: bytes that cannot be a record
};

// Fills the table from the camera's file, or with the default experiments when no file is
// taken. With no camera open, the first file of the right version is taken whatever its chip;
// with one open, the file whose chip name equals `chipName`. `defaultWhiteLevel` is the white
// level the defaults get (see defaultExperimentWhiteLevel). A damaged file is read up to the
// whole records present, at most 26; slots not read keep what they held. Every record read is
// brought into its ranges, and bytes that cannot be a record are left out (ExperimentRanges.h).
// A file that yields no record is treated like a missing one: the defaults are made, and
// `letter` is its letter, so that they are written there at exit. A FIFO, device or folder under a file's name is passed
// over like a file of another version, never waited on.
ExperimentLoadResult LoadExperimentTable(const std::string& folder, int cameraNumber,
                                         char firstLetter, bool cameraOpen,
                                         const char (&chipName)[kExperimentChipNameSize],
                                         uint16_t defaultWhiteLevel, ExperimentSlots& records,
                                         int32_t& count);

enum class ExperimentSaveResult {
    Written,
    NothingToWrite,  // empty table, or no camera read since start-up (empty chip name)
    WriteFailed,     // the file could not be created or written
};

// Copies the working copy into the slot of the camera's current experiment (when it has one),
// then writes the file when the table is not empty and a camera has been read.
ExperimentSaveResult SaveExperimentTable(const std::string& folder, int cameraNumber, char letter,
                                         const int32_t (&currentExperiment)[kExperimentCameras],
                                         const ExperimentRecord& activeExperiment,
                                         const char (&chipName)[kExperimentChipNameSize],
                                         ExperimentSlots& records, int32_t count);

// Tells the user that the experiment file at `path` could not be written.
void ReportExperimentWriteFailure(const std::string& path);
