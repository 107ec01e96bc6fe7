// The experiment file written for the default experiments, checked byte for byte by a reader
// that builds the expected bytes from the field offsets alone.
#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

// A Python program that rebuilds the expected file from offsets and values alone and compares it
// with the real one. It packs every field little-endian. It fills a zeroed 584-byte Fluorescence
// record, copies it for Brightfield and that copy for General, changing a few fields each time. It
// expects a 25-byte head (a 4-byte value, the chip name padded to 17 bytes, the count 3) and then
// General, Fluorescence and Brightfield in that order. A mismatch exits naming the byte: byte 700
// is record 1 offset 91, since 700 - 25 = 675 = 584 + 91.
const char* const kLayoutChecker = R"PY(
import struct, sys

path, white, chip = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode()
data = open(path, 'rb').read()

def put(b, off, fmt, *values):
    struct.pack_into('<' + fmt, b, off, *values)

def named(b, name):
    b[0:40] = name.encode().ljust(40, b'\0')

def display(b, off):
    put(b, off, '3H3H4i2Hi', 0, 0, 0, white, white, white, 50, 50, 45, 0, 0, white, 7)

fl = bytearray(584)
named(fl, 'Fluorescence')
put(fl, 40, 'ii', 3000, 2000)
put(fl, 48, 'ii', 1, 1)
put(fl, 56, 'dd', 1.0, 0.25)
put(fl, 72, 'dd', 6.0, 1.0)
put(fl, 88, 'dd', 0.5, 0.5)
put(fl, 104, 'i', 1)
put(fl, 108, 'ii', 1, 1)
put(fl, 140, 'ii', 1, 1)
put(fl, 156, 'ii', 1, 1)
for off in (164, 172, 180):
    put(fl, off, 'ii', 1, 1)
display(fl, 212)
display(fl, 248)
put(fl, 284, 'ii', 2, 2)
put(fl, 292, 'ii', 1, 1)
put(fl, 308, 'ii', 100, 100)
put(fl, 320, 'dd', 0.0, 0.0)
put(fl, 336, 'ii', 6, 0)
put(fl, 344, 'ii', 1, 1)
put(fl, 352, 'ii', 1, 1)
put(fl, 376, 'ii', 100, 100)
put(fl, 384, 'ii', 100, 100)
put(fl, 416, 'ii', 0, 1)
put(fl, 448, 'ii', 1, 1)
put(fl, 480, 'ii', 1, 1)
put(fl, 488, '9d', 1.247, -0.055, 0.183, -0.059, 1.135, 0.002, 0.155, -0.331, 1.254)
put(fl, 568, 'HH', 0, 0)
put(fl, 572, 'ii', 0, 1)

bf = bytearray(fl)
named(bf, 'Brightfield')
put(bf, 132, 'ii', 1, 1)
put(bf, 140, 'ii', 0, 0)
put(bf, 124, 'ii', 1, 1)
put(bf, 56, 'dd', 0.1, 0.02)
put(bf, 72, 'dd', 1.0, 0.5)

ge = bytearray(bf)
named(ge, 'General')
put(ge, 344, 'ii', 1, 2)
put(ge, 352, 'ii', 1, 2)
put(ge, 48, 'ii', 1, 1)
put(ge, 560, 'ii', 0, 0)

expected = struct.pack('<i', 130) + chip.ljust(17, b'\0') + struct.pack('<i', 3) + ge + fl + bf
if len(data) != len(expected):
    sys.exit('size %d, expected %d' % (len(data), len(expected)))
for i, (a, b) in enumerate(zip(data, expected)):
    if a != b:
        where = 'header' if i < 25 else 'record %d offset %d' % ((i - 25) // 584, (i - 25) % 584)
        sys.exit('byte %d (%s): %d, expected %d' % (i, where, a, b))
print('layout ok')
)PY";

struct RunResult {
    int exitCode;
    std::string out;
};

// Runs the checker with QV_PYTHON and returns its exit code with both output streams joined. The
// message from sys.exit goes to the error stream, so it appears in the failing expectation. A
// crashed interpreter gives -1 instead of a code.
RunResult runChecker(const QString& script, const QString& file, int white, const char* chip)
{
    QProcess p;
    p.start(QV_PYTHON, {script, file, QString::number(white), chip});
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            (p.readAllStandardOutput() + p.readAllStandardError()).toStdString()};
}

}  // namespace

TEST(ExperimentLayout, DefaultsAreWrittenByteForByteAndReadBackEqual)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const QString script = dir.filePath("check_layout.py");
    std::ofstream(script.toStdString()) << kLayoutChecker;

    // The three level counts give the white levels 4095, 65535 and 65535. The checker is handed
    // the same white level, since the display blocks of every record hold it.
    for (int levels : {4096, 65536, 0}) {
        SCOPED_TRACE(levels);
        const uint16_t white = defaultExperimentWhiteLevel(levels);
        ExperimentSlots saved{};
        int32_t count = 0;
        CreateDefaultExperiments(saved, count, white);
        ASSERT_EQ(count, 3);

        // The checker pads the chip name to 17 bytes, so that figure and kExperimentChipNameSize
        // must agree for the head to match.
        const char chip[kExperimentChipNameSize] = "TestChip 1024";
        const int32_t noCurrent[kExperimentCameras] = {};
        ExperimentRecord unused{};
        ASSERT_EQ(SaveExperimentTable(folder, 0, 'A', noCurrent, unused, chip, saved, count),
                  ExperimentSaveResult::Written);

        const std::string file = experimentFilePath(folder, 0, 'A');
        const RunResult r = runChecker(script, QString::fromStdString(file), white, chip);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_NE(r.out.find("layout ok"), std::string::npos) << r.out;

        ExperimentSlots loaded{};
        // Starts at -1 so that a load that never sets the count fails the check below.
        int32_t loadedCount = -1;
        const ExperimentLoadResult res =
            LoadExperimentTable(folder, 0, 'A', true, chip, 0, loaded, loadedCount);
        EXPECT_TRUE(res.fileTaken);
        EXPECT_FALSE(res.damaged);
        EXPECT_EQ(res.letter, 'A');
        ASSERT_EQ(loadedCount, 3);
        // Compares whole records byte by byte, padding included, so the load must give back
        // exactly what was written, not just equal fields.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(std::memcmp(&loaded[i], &saved[i], sizeof(ExperimentRecord)), 0) << i;
    }
}

TEST(ExperimentLayout, WhiteLevelIsLevelsMinusOneAsSixteenBits)
{
    EXPECT_EQ(defaultExperimentWhiteLevel(4096), 4095);
    EXPECT_EQ(defaultExperimentWhiteLevel(65536), 65535);
    // 0 levels wraps: 0 - 1 taken as 16 bits is 65535.
    EXPECT_EQ(defaultExperimentWhiteLevel(0), 65535);
}
