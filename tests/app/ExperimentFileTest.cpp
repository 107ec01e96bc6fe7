// Searching, loading and saving the experiment files of a camera in a program folder.
#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"
#include "app/ExperimentRanges.h"
#include "framework/MessageBox.h"
#include "support/CommaLocale.h"
#include "support/GTestRecorder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Chip names are passed as fixed-size arrays, as the loader takes them; the bytes after each name
// are zero, and kNoChip, holding no characters at all, is only passed with cameraOpen false.
const char kThisChip[kExperimentChipNameSize] = "ThisChip";
const char kOtherChip[kExperimentChipNameSize] = "OtherChip";
const char kNoChip[kExperimentChipNameSize] = {};

// Builds a record with a recognisable name and first intensity target, and with nonzero reserved
// words, so tests can check that load and save carry every field and not only the named ones; r{}
// zeroes all other fields.
ExperimentRecord marked(const char* name, int32_t target)
{
    ExperimentRecord r{};
    setExperimentName(r, name);
    r.intensityTarget[0] = target;
    r.reserved1 = 0x11223344;  // reserved words travel unchanged
    r.reserved2 = 0x55667788;
    return r;
}

// Reads a whole file as raw bytes so a test can compare a file before and after a call, byte for
// byte; a file that cannot be opened gives an empty vector.
std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

class ExperimentFileTest : public ::testing::Test {
protected:
    // Each test gets a fresh temporary folder, which QTemporaryDir removes with its contents when
    // the fixture is destroyed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        // Zeroes every byte of the table before the records are assigned, so bytes that the
        // assignments do not set hold no leftovers.
        std::memset(&table, 0, sizeof table);
        // Every slot then reads "untouched" with target -1, so a test can see which slots a load
        // wrote: after a load of two records, slot 2 must still read "untouched".
        for (int i = 0; i < kExperimentSlots; ++i)
            table[i] = marked("untouched", -1);
    }

    std::string path(char letter, int camera = 0) const
    {
        return experimentFilePath(folder, camera, letter);
    }

    // Writes a file with the given header and records, plus `extra` bytes of a cut-off record.
    void writeFile(char letter, int32_t version, const char* chip, int32_t count,
                   const std::vector<ExperimentRecord>& records, int extra = 0, int camera = 0)
    {
        // Writes the layout the loader reads: a 4-byte version, the chip name field, a 4-byte
        // count, then each record as raw struct bytes; the count is written as given, so it may
        // disagree with the records that follow.
        std::FILE* f = std::fopen(path(letter, camera).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // The name is copied into a zeroed buffer with one byte kept back, so the chip field in
        // these files is always NUL-terminated.
        char name[kExperimentChipNameSize] = {};
        std::strncpy(name, chip, sizeof name - 1);
        std::fwrite(&version, 4, 1, f);
        std::fwrite(name, sizeof name, 1, f);
        std::fwrite(&count, 4, 1, f);
        for (const ExperimentRecord& r : records)
            std::fwrite(&r, sizeof r, 1, f);
        // Trailing 'x' bytes stand for the start of a record cut off by the end of the file.
        for (int i = 0; i < extra; ++i)
            std::fputc('x', f);
        std::fclose(f);
    }

    // Always starts the search at letter A with the fixture's table and count; only the camera
    // flag, chip and camera number vary between tests.
    ExperimentLoadResult load(bool cameraOpen, const char (&chip)[kExperimentChipNameSize],
                              int camera = 0)
    {
        return LoadExperimentTable(folder, camera, 'A', cameraOpen, chip, 4095, table, count);
    }

    QTemporaryDir dir;
    std::string folder;
    ExperimentSlots table;
    // -7 is not a count any load gives, so a test asserting the count shows that the load set it.
    int32_t count = -7;
};

TEST_F(ExperimentFileTest, FileNameCarriesCameraNumberAndLetter)
{
    EXPECT_EQ(experimentFilePath("/x/y", 0, 'A'), "/x/y/QVI0A.xpm");
    EXPECT_EQ(experimentFilePath("/x/y", 7, 'Z'), "/x/y/QVI7Z.xpm");
}

TEST_F(ExperimentFileTest, CameraNumberOutsideRangeFallsBackToCameraZero)
{
    // 7 is accepted in the test above, so 8 is the first number past the top; each out-of-range
    // number maps to camera 0 both alone and in the path.
    for (int n : {-1, 8, 42, 0x7fffffff}) {
        EXPECT_EQ(experimentCameraNumber(n), 0) << n;
        EXPECT_EQ(experimentFilePath("/p", n, 'B'), "/p/QVI0B.xpm") << n;
    }
    writeFile('A', 130, kThisChip, 1, {marked("camera zero", 1)});
    // Camera 9 falls back to 0, so the file written for camera 0 is the one loaded.
    const ExperimentLoadResult r = load(true, kThisChip, 9);
    EXPECT_TRUE(r.fileTaken);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(experimentName(table[0]), "camera zero");
}

TEST_F(ExperimentFileTest, NoFileGivesDefaultsAtLetterA)
{
    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_FALSE(r.fileTaken);
    EXPECT_EQ(r.letter, 'A');
    // With no file, three defaults fill slots 0 to 2 while slot 3 keeps the fixture's marker, so
    // making the defaults touches nothing beyond their count.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(experimentName(table[0]), "General");
    EXPECT_EQ(experimentName(table[1]), "Fluorescence");
    EXPECT_EQ(experimentName(table[2]), "Brightfield");
    EXPECT_EQ(experimentName(table[3]), "untouched");
}

TEST_F(ExperimentFileTest, FileOfThisChipIsFoundAfterOneOfAnotherChip)
{
    // A belongs to another chip, so with the camera open the search moves past it to B.
    writeFile('A', 130, kOtherChip, 1, {marked("from A", 1)});
    writeFile('B', 130, kThisChip, 2, {marked("from B 1", 2), marked("from B 2", 3)});
    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_TRUE(r.fileTaken);
    EXPECT_EQ(r.letter, 'B');
    ASSERT_EQ(count, 2);
    EXPECT_EQ(experimentName(table[0]), "from B 1");
    EXPECT_EQ(experimentName(table[1]), "from B 2");
    // The field value and both reserved words come through unchanged, so records are read whole.
    EXPECT_EQ(table[1].intensityTarget[0], 3);
    EXPECT_EQ(table[1].reserved1, 0x11223344);
    EXPECT_EQ(table[1].reserved2, 0x55667788);
    EXPECT_EQ(experimentName(table[2]), "untouched");
}

TEST_F(ExperimentFileTest, NewChipGetsFirstFreeLetterAndItsOwnFileOnSave)
{
    writeFile('A', 130, kOtherChip, 1, {marked("from A", 1)});
    // Kept to show later that saving for the new chip never rewrites another chip's file.
    const std::vector<char> fileA = bytesOf(path('A'));
    const ExperimentLoadResult r = load(true, kThisChip);
    // No file is taken, yet the letter is B: the first letter not owned by another chip, where
    // this chip's file will go.
    EXPECT_FALSE(r.fileTaken);
    EXPECT_EQ(r.letter, 'B');
    ASSERT_EQ(count, 3);
    EXPECT_EQ(experimentName(table[0]), "General");

    const int32_t current[kExperimentCameras] = {};
    ExperimentRecord active{};
    EXPECT_EQ(SaveExperimentTable(folder, 0, r.letter, current, active, kThisChip, table, count),
              ExperimentSaveResult::Written);
    EXPECT_TRUE(std::filesystem::exists(path('B')));
    EXPECT_EQ(bytesOf(path('A')), fileA);

    ExperimentSlots again{};
    int32_t againCount = 0;
    // Starting again from A, the search now finds this chip's own file at B, so the saved defaults
    // are picked up.
    const ExperimentLoadResult r2 =
        LoadExperimentTable(folder, 0, 'A', true, kThisChip, 0, again, againCount);
    EXPECT_TRUE(r2.fileTaken);
    EXPECT_EQ(r2.letter, 'B');
    EXPECT_EQ(againCount, 3);
}

TEST_F(ExperimentFileTest, WithoutCameraFirstFileOfRightVersionIsTakenWhateverItsChip)
{
    // Without an open camera the chip is ignored but the version is not: A's 129 is skipped and B
    // is taken though it names another chip.
    writeFile('A', 129, kThisChip, 1, {marked("old version", 1)});
    writeFile('B', 130, kOtherChip, 1, {marked("version 130", 2)});
    const ExperimentLoadResult r = load(false, kNoChip);
    EXPECT_TRUE(r.fileTaken);
    EXPECT_EQ(r.letter, 'B');
    ASSERT_EQ(count, 1);
    EXPECT_EQ(experimentName(table[0]), "version 130");
}

TEST_F(ExperimentFileTest, WithCameraFileOfOtherVersionIsSkippedEvenForThisChip)
{
    // A matching chip does not make up for another version: A is not taken, and B rather than A is
    // handed out, so A counts as occupied.
    writeFile('A', 129, kThisChip, 1, {marked("old version", 1)});
    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_FALSE(r.fileTaken);
    EXPECT_EQ(r.letter, 'B');
    EXPECT_EQ(count, 3);
}

TEST_F(ExperimentFileTest, TwentyFiveOtherChipsGiveDefaultsAndLetterZ)
{
    // Letters A to Y all belong to another chip; the test expects Z, the last letter, to be handed
    // out while its file of this chip is left unread.
    for (char c = 'A'; c <= 'Y'; ++c)
        writeFile(c, 130, kOtherChip, 1, {marked("other", 1)});
    writeFile('Z', 130, kThisChip, 1, {marked("never tried", 1)});
    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_FALSE(r.fileTaken);
    EXPECT_EQ(r.letter, 'Z');
    ASSERT_EQ(count, 3);
    EXPECT_EQ(experimentName(table[0]), "General");
}

TEST_F(ExperimentFileTest, ChipNamesCompareAsTextsUpToTheirNul)
{
    // "ThisChipLonger" begins with "ThisChip" but is not equal to it; a prefix match would have
    // taken A, whereas the expected result is B with the exact name.
    writeFile('A', 130, "ThisChipLonger", 1, {marked("longer", 1)});
    writeFile('B', 130, "ThisChip", 1, {marked("equal", 2)});
    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_EQ(r.letter, 'B');
    EXPECT_EQ(experimentName(table[0]), "equal");
}

// A file with no whole record holds no experiment of the user's: it is treated like a missing
// file, so the defaults are made and written under its letter at exit.
struct EmptyFileCase {
    const char* what;
    // Value written into the count field.
    int32_t storedCount;
    // Whole records written after the count.
    int present;
    // Stray bytes after those records.
    int extraBytes;
    int countBytes;  // bytes of the count in the file (4: all of it)
};
void PrintTo(const EmptyFileCase& c, std::ostream* os) { *os << c.what; }

class EmptyFileTest : public ExperimentFileTest,
                      public ::testing::WithParamInterface<EmptyFileCase> {};

TEST_P(EmptyFileTest, GivesTheDefaultsWrittenUnderItsLetter)
{
    const EmptyFileCase& c = GetParam();
    // B holds a file of this chip, so the expected letter A shows the search stops at an empty
    // file of this chip instead of moving on to B.
    writeFile('B', 130, kThisChip, 1, {marked("a later letter", 1)});
    std::vector<ExperimentRecord> records;
    for (int i = 0; i < c.present; ++i)
        records.push_back(marked("beyond count", i));
    writeFile('A', 130, kThisChip, c.storedCount, records, c.extraBytes);
    // A countBytes below 4 truncates the file inside or before the count: 1 keeps one byte of it,
    // 0 ends the file right after the chip name.
    if (c.countBytes < 4)
        std::filesystem::resize_file(path('A'), 4 + kExperimentChipNameSize + c.countBytes);

    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_FALSE(r.fileTaken);
    EXPECT_EQ(r.letter, 'A');
    ASSERT_EQ(count, 3);
    EXPECT_EQ(experimentName(table[0]), "General");
    EXPECT_EQ(experimentName(table[2]), "Brightfield");

    const int32_t current[kExperimentCameras] = {10101};
    // Saving writes the defaults under A; the reload then takes that file, so the empty file was
    // written over and no longer blocks its letter.
    ASSERT_EQ(SaveExperimentTable(folder, 0, r.letter, current, table[0], kThisChip, table, count),
              ExperimentSaveResult::Written);
    ExperimentSlots again{};
    int32_t againCount = 0;
    const ExperimentLoadResult r2 =
        LoadExperimentTable(folder, 0, 'A', true, kThisChip, 0, again, againCount);
    EXPECT_TRUE(r2.fileTaken);
    EXPECT_EQ(r2.letter, 'A');
    ASSERT_EQ(againCount, 3);
    EXPECT_EQ(experimentName(again[1]), "Fluorescence");
}

// "count zero with records after it" shows a zero count is not read as damage: the records beyond
// it are ignored; "first record cut off" writes 300 stray bytes, which the case takes to be less
// than one record.
INSTANTIATE_TEST_SUITE_P(
    NoWholeRecord, EmptyFileTest,
    ::testing::Values(EmptyFileCase{"count zero", 0, 0, 0, 4},
                      EmptyFileCase{"count zero with records after it", 0, 2, 0, 4},
                      EmptyFileCase{"cut inside the count", 0, 0, 0, 1},
                      EmptyFileCase{"cut before the count", 0, 0, 0, 0},
                      EmptyFileCase{"negative count, nothing present", -5, 0, 0, 4},
                      EmptyFileCase{"first record cut off", 2, 0, 300, 4}),
    [](const auto& info) {
        // Test names in googletest may hold only letters, digits and underscores, so every other
        // character of the description becomes '_'.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

struct DamagedCase {
    const char* what;
    int32_t storedCount;
    int present;       // whole records in the file
    int extraBytes;    // start of a cut-off record
    int32_t expected;  // records read
};
void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.what << ": count " << c.storedCount << ", " << c.present << " present";
}

class DamagedFileTest : public ExperimentFileTest,
                        public ::testing::WithParamInterface<DamagedCase> {};

// Unlike a zero count, a count that is negative, above 26 or above what is present makes the file
// damaged yet still taken.
TEST_P(DamagedFileTest, ReadsTheWholeRecordsPresentAtMostTwentySix)
{
    const DamagedCase& c = GetParam();
    std::vector<ExperimentRecord> records;
    for (int i = 0; i < c.present; ++i)
        records.push_back(marked(("stored " + std::to_string(i)).c_str(), i));
    writeFile('A', 130, kThisChip, c.storedCount, records, c.extraBytes);

    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_TRUE(r.fileTaken);
    EXPECT_TRUE(r.damaged);
    // The count is reported as it was stored, even when it is -1 or 30.
    EXPECT_EQ(r.storedCount, c.storedCount);
    ASSERT_EQ(count, c.expected);
    for (int i = 0; i < c.expected; ++i)
        EXPECT_EQ(experimentName(table[i]), "stored " + std::to_string(i));
    // When all 26 slots are read there is no slot after them to check.
    if (c.expected < kExperimentSlots) {
        EXPECT_EQ(experimentName(table[c.expected]), "untouched");
    }
}

// The expected count is the number of whole records present, capped at 26, whatever the count
// field says: count 27 with 27 present reads 26, and count 3 with 2 whole records plus 100 stray
// bytes reads 2.
INSTANTIATE_TEST_SUITE_P(
    Counts, DamagedFileTest,
    ::testing::Values(DamagedCase{"negative", -1, 2, 0, 2},
                      DamagedCase{"above 26", 30, 4, 0, 4},
                      DamagedCase{"above 26, more present", 27, 27, 0, 26},
                      DamagedCase{"more than present", 5, 2, 0, 2},
                      DamagedCase{"last record cut off", 3, 2, 100, 2}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(ExperimentFileTest, DamagedFileKeepsItsRecordsThroughASave)
{
    // Count 9 over two records: the load reads 2, the save writes a count of 2, and so the reload
    // finds nothing damaged.
    writeFile('A', 130, kThisChip, 9, {marked("kept 0", 0), marked("kept 1", 1)});
    const ExperimentLoadResult r = load(true, kThisChip);
    ASSERT_EQ(count, 2);
    const int32_t current[kExperimentCameras] = {};
    ExperimentRecord active{};
    ASSERT_EQ(SaveExperimentTable(folder, 0, r.letter, current, active, kThisChip, table, count),
              ExperimentSaveResult::Written);

    ExperimentSlots again{};
    int32_t againCount = 0;
    const ExperimentLoadResult r2 =
        LoadExperimentTable(folder, 0, 'A', true, kThisChip, 0, again, againCount);
    EXPECT_FALSE(r2.damaged);
    ASSERT_EQ(againCount, 2);
    EXPECT_EQ(experimentName(again[0]), "kept 0");
    EXPECT_EQ(experimentName(again[1]), "kept 1");
}

// Records of garbage among the user's: the user's are kept in their order and brought into
// range, the garbage left out; the file is not touched until the table is saved.
TEST_F(ExperimentFileTest, GarbageRecordsAreLeftOutAndTheUsersKept)
{
    ExperimentRecord garbage;
    // A fixed seed makes every run write the same bytes.
    std::mt19937 random(7);
    auto* bytes = reinterpret_cast<unsigned char*>(&garbage);
    for (size_t i = 0; i < sizeof garbage; ++i)
        bytes[i] = static_cast<unsigned char>(random());
    ExperimentRecord allA;
    std::memset(&allA, 'A', sizeof allA);
    // Name valid but target and shutter mode out of range, so this record must be brought into
    // range, not left out.
    ExperimentRecord outOfRange = marked("user 1", 70000);
    outOfRange.shutterOpenMode[0] = 0x41414141;
    writeFile('A', 130, kThisChip, 4, {marked("user 0", 5), garbage, outOfRange, allA});
    const std::vector<char> before = bytesOf(path('A'));

    const ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_TRUE(r.fileTaken);
    EXPECT_TRUE(r.damaged);
    // The random record and the all-'A' record are the two left out; the user's two keep their
    // order in slots 0 and 1.
    EXPECT_EQ(r.notRecords, 2);
    EXPECT_EQ(r.letter, 'A');
    ASSERT_EQ(count, 2);
    EXPECT_EQ(experimentName(table[0]), "user 0");
    EXPECT_EQ(table[0].intensityTarget[0], 5);
    EXPECT_EQ(experimentName(table[1]), "user 1");
    // 70000 comes back as 65535 and 0x41414141 as 1, while the reserved word is left as written.
    EXPECT_EQ(table[1].intensityTarget[0], 65535);
    EXPECT_EQ(table[1].shutterOpenMode[0], 1);
    EXPECT_EQ(table[1].reserved1, 0x11223344);
    EXPECT_EQ(experimentName(table[2]), "untouched");
    // Loading never writes: the file on disk is byte for byte what was written.
    EXPECT_EQ(bytesOf(path('A')), before);
}

// A file whose records are all garbage holds no experiment: the defaults are made, under the
// file's letter, and written over it at the next save.
TEST_F(ExperimentFileTest, AFileOfGarbageRecordsGivesTheDefaults)
{
    std::vector<ExperimentRecord> records(5);
    std::mt19937 random(11);
    for (ExperimentRecord& g : records) {
        auto* bytes = reinterpret_cast<unsigned char*>(&g);
        for (size_t i = 0; i < sizeof g; ++i)
            bytes[i] = static_cast<unsigned char>(random());
    }
    writeFile('A', 130, kThisChip, 5, records);
    const std::vector<char> before = bytesOf(path('A'));
    const ExperimentLoadResult r = load(true, kThisChip);
    // All five records are garbage, so none counts as the user's: defaults are made and the file
    // is not taken, though its letter A is kept.
    EXPECT_FALSE(r.fileTaken);
    EXPECT_EQ(r.notRecords, 5);
    EXPECT_EQ(r.letter, 'A');
    ASSERT_EQ(count, 3);
    EXPECT_EQ(experimentName(table[0]), "General");
    EXPECT_EQ(experimentName(table[2]), "Brightfield");
    EXPECT_EQ(bytesOf(path('A')), before);

    const int32_t current[kExperimentCameras] = {};
    ExperimentRecord active{};
    ASSERT_EQ(SaveExperimentTable(folder, 0, r.letter, current, active, kThisChip, table, count),
              ExperimentSaveResult::Written);
    // After the save the file holds a header and three records, 4 + name field + 4 + 3 records,
    // instead of the five it held, so the garbage file was written over.
    EXPECT_EQ(std::filesystem::file_size(path('A')),
              uintmax_t(4 + kExperimentChipNameSize + 4 + 3 * sizeof(ExperimentRecord)));
}

// The file is binary, its numbers raw: written and read under a comma-decimal locale it is
// the file written under C, byte for byte, and reads back the same.
TEST_F(ExperimentFileTest, WrittenAndReadTheSameUnderACommaLocale)
{
    CreateDefaultExperiments(table, count, 4095);
    // 0.125 and -12.5 are exact in binary, so exact equality after the round trip is a fair check.
    table[1].exposureTime[0] = 0.125;
    table[1].setPoint[1] = -12.5;
    const int32_t current[kExperimentCameras] = {};
    ExperimentRecord active{};
    ASSERT_EQ(SaveExperimentTable(folder, 0, 'A', current, active, kThisChip, table, count),
              ExperimentSaveResult::Written);
    const std::vector<char> underC = bytesOf(path('A'));
    {
        // Inside this block the comma-decimal locale is in force.
        const qvtest::CommaLocale comma;
        ASSERT_EQ(SaveExperimentTable(folder, 0, 'B', current, active, kThisChip, table, count),
                  ExperimentSaveResult::Written);
        // The header carries no letter, so B written under the comma locale must equal A written
        // under C.
        EXPECT_EQ(bytesOf(path('B')), underC);
        ExperimentSlots again{};
        int32_t againCount = 0;
        ASSERT_TRUE(LoadExperimentTable(folder, 0, 'B', true, kThisChip, 0, again, againCount)
                        .fileTaken);
        ASSERT_EQ(againCount, 3);
        EXPECT_EQ(std::memcmp(again, table, 3 * sizeof(ExperimentRecord)), 0);
        EXPECT_EQ(again[1].exposureTime[0], 0.125);
        EXPECT_EQ(again[1].setPoint[1], -12.5);
    }
}

TEST_F(ExperimentFileTest, ChipNameIsWrittenNulTerminated)
{
    // The load only fills the table with the defaults that are saved below.
    load(true, kThisChip);
    char unterminated[kExperimentChipNameSize];
    std::memset(unterminated, 'C', sizeof unterminated);
    const int32_t current[kExperimentCameras] = {};
    ExperimentRecord active{};
    ASSERT_EQ(SaveExperimentTable(folder, 0, 'A', current, active, unterminated, table, count),
              ExperimentSaveResult::Written);
    const std::vector<char> bytes = bytesOf(path('A'));
    ASSERT_GE(bytes.size(), 25u);
    // The assertion takes the chip field as the 17 bytes after the 4-byte version: 16 of the
    // unterminated name, then a NUL in place of its last byte.
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 21), std::string(16, 'C') + '\0');
}

TEST_F(ExperimentFileTest, FileTooShortForItsHeaderIsPassedOver)
{
    // Seven bytes, fewer than the version and chip name need; the search passes A over without
    // failing and goes on to B.
    std::ofstream(path('A'), std::ios::binary) << std::string("\x82\0\0\0Thi", 7);
    writeFile('B', 130, kThisChip, 1, {marked("from B", 1)});
    const ExperimentLoadResult r = load(false, kNoChip);
    EXPECT_EQ(r.letter, 'B');
    ASSERT_EQ(count, 1);
    EXPECT_EQ(experimentName(table[0]), "from B");
}

// A file of more than a megabyte is no experiment file: passed over (and so never
// overwritten), like one of another version; a full table with bytes after it is still taken.
TEST_F(ExperimentFileTest, FileOfMegabytesIsPassedOver)
{
    std::vector<ExperimentRecord> full;
    for (int i = 0; i < kExperimentSlots; ++i)
        full.push_back(marked("full", i));
    writeFile('A', 130, kThisChip, kExperimentSlots, full);
    // Zero-padded to exactly 1 << 20 = 1048576 bytes: still taken, with all 26 records.
    std::filesystem::resize_file(path('A'), 1 << 20);
    EXPECT_EQ(load(false, kNoChip).letter, 'A');
    EXPECT_EQ(count, kExperimentSlots);

    // One byte more and A is passed over; B is taken, and A keeps its size because loading never
    // writes.
    std::filesystem::resize_file(path('A'), (1 << 20) + 1);
    writeFile('B', 130, kThisChip, 1, {marked("from B", 1)});
    const ExperimentLoadResult r = load(false, kNoChip);
    EXPECT_EQ(r.letter, 'B');
    ASSERT_EQ(count, 1);
    EXPECT_EQ(experimentName(table[0]), "from B");
    EXPECT_EQ(std::filesystem::file_size(path('A')), (1u << 20) + 1);
}

TEST_F(ExperimentFileTest, NameWithoutNulIsTerminatedOnLoad)
{
    ExperimentRecord r{};
    // The name field is filled with no NUL anywhere in it.
    std::memset(r.name, 'N', sizeof r.name);
    writeFile('A', 130, kThisChip, 1, {r});
    load(true, kThisChip);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(experimentName(table[0]), std::string(39, 'N'));
}

TEST_F(ExperimentFileTest, NothingIsWrittenWithoutACameraEverRead)
{
    load(false, kNoChip);
    ASSERT_EQ(count, 3);
    const int32_t current[kExperimentCameras] = {10101};
    ExperimentRecord active = table[0];
    // No camera was read, so the chip is empty; the save writes nothing, and the folder stays
    // empty.
    EXPECT_EQ(SaveExperimentTable(folder, 0, 'A', current, active, kNoChip, table, count),
              ExperimentSaveResult::NothingToWrite);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

struct WorkingCopyCase {
    int32_t currentId;
    int slotChanged;  // -1: none
};
void PrintTo(const WorkingCopyCase& c, std::ostream* os) { *os << "current id " << c.currentId; }

class WorkingCopyTest : public ExperimentFileTest,
                        public ::testing::WithParamInterface<WorkingCopyCase> {};

TEST_P(WorkingCopyTest, SaveCopiesTheWorkingCopyIntoTheCurrentSlot)
{
    const WorkingCopyCase& c = GetParam();
    load(true, kThisChip);
    ASSERT_EQ(count, 3);
    // A working copy in range, as the program holds one: it is read back as it was written.
    ExperimentRecord active = marked("edited working copy", 777);
    // Being in range, the working copy is read back unchanged, which the memcmp below depends on.
    ASSERT_TRUE(bringRecordIntoRange(active));

    int32_t current[kExperimentCameras] = {};
    current[2] = c.currentId;  // camera 2's entry; the others must not be consulted
    // 10101 in camera 0's entry would select slot 0; the cases with id 0 expect no slot changed,
    // which shows this entry is not read for camera 2.
    current[0] = 10101;
    ASSERT_EQ(SaveExperimentTable(folder, 2, 'A', current, active, kThisChip, table, count),
              ExperimentSaveResult::Written);

    ExperimentSlots again{};
    int32_t againCount = 0;
    LoadExperimentTable(folder, 2, 'A', true, kThisChip, 0, again, againCount);
    ASSERT_EQ(againCount, 3);
    const char* names[3] = {"General", "Fluorescence", "Brightfield"};
    for (int i = 0; i < 3; ++i) {
        if (i == c.slotChanged) {
            EXPECT_EQ(experimentName(again[i]), "edited working copy");
            EXPECT_EQ(std::memcmp(&again[i], &active, sizeof active), 0);
        } else {
            // Every slot the id does not select keeps its default.
            EXPECT_EQ(experimentName(again[i]), names[i]) << i;
        }
    }
}

// 10101 selects slot 0 and 10103 slot 2; 0, 10100 and 10127 select none, and 10127 lies just past
// 10126, which the next test maps to slot 25.
INSTANTIATE_TEST_SUITE_P(CurrentIds, WorkingCopyTest,
                         ::testing::Values(WorkingCopyCase{10101, 0}, WorkingCopyCase{10103, 2},
                                           WorkingCopyCase{0, -1}, WorkingCopyCase{10100, -1},
                                           WorkingCopyCase{10127, -1}),
                         [](const auto& info) { return "id" + std::to_string(info.param.currentId); });

TEST_F(ExperimentFileTest, WorkingCopyGoesIntoItsSlotEvenBeyondTheCount)
{
    load(true, kThisChip);
    int32_t current[kExperimentCameras] = {10126};
    const ExperimentRecord active = marked("last slot", 5);
    // The result is not checked: the test looks at the caller's table, which the save changes.
    SaveExperimentTable(folder, 0, 'A', current, active, kThisChip, table, count);
    // The working copy lands in slot 25 of the caller's table while the count stays 3.
    EXPECT_EQ(experimentName(table[25]), "last slot");
    EXPECT_EQ(count, 3);
}

TEST_F(ExperimentFileTest, WriteFailureIsReported)
{
    load(true, kThisChip);
    const int32_t current[kExperimentCameras] = {};
    ExperimentRecord active{};
    // A nested folder that does not exist, so the file cannot be created.
    const std::string missing = folder + "/no/such/folder";
    EXPECT_EQ(SaveExperimentTable(missing, 0, 'A', current, active, kThisChip, table, count),
              ExperimentSaveResult::WriteFailed);

    if (::geteuid() != 0) {  // root writes anywhere
        // 0500 lets the owner read and enter the folder but not create files in it.
        ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
        EXPECT_EQ(SaveExperimentTable(folder, 0, 'A', current, active, kThisChip, table, count),
                  ExperimentSaveResult::WriteFailed);
        ::chmod(folder.c_str(), 0700);
    }
    if (std::filesystem::exists("/dev/full")) {
        // A file that opens but cannot take the bytes.
        std::filesystem::create_symlink("/dev/full", folder + "/QVI0C.xpm");
        // /dev/full opens but fails every write for lack of space, so the save must report a
        // failed write, not only a failed open.
        EXPECT_EQ(SaveExperimentTable(folder, 0, 'C', current, active, kThisChip, table, count),
                  ExperimentSaveResult::WriteFailed);
    }
}

TEST(ExperimentWriteFailure, ReportNamesTheFileWithAnErrorBox)
{
    fw::testing::GTestMessageRecorder boxes;
    // The report must show one error box with exactly this text, naming the file it was given.
    boxes.expect("Cannot write the experiment file /data/QVI0A.xpm.\n\nThe experiments are kept "
                 "only until the program ends.",
                 fw::MsgIcon::Error);
    ReportExperimentWriteFailure("/data/QVI0A.xpm");
}

}  // namespace

namespace {

// A FIFO or a folder under an experiment file's name is never opened: loading passes it over,
// saving refuses it; neither waits for the FIFO's other end.
TEST_F(ExperimentFileTest, SpecialFilesAreNeverOpened)
{
    // Opening a FIFO for reading blocks until a writer appears, so this test finishing shows A was
    // never opened.
    ASSERT_EQ(::mkfifo(path('A').c_str(), 0600), 0);
    std::filesystem::create_directory(path('B'));
    writeFile('C', 130, kThisChip, 1, {marked("from C", 1)});
    ExperimentLoadResult r = load(true, kThisChip);
    EXPECT_TRUE(r.fileTaken);
    EXPECT_EQ(r.letter, 'C');
    ASSERT_EQ(count, 1);
    EXPECT_EQ(experimentName(table[0]), "from C");

    std::filesystem::remove(path('C'));
    r = load(true, kThisChip);
    EXPECT_FALSE(r.fileTaken);
    // A and B are held by the FIFO and the folder, so C is the first free letter.
    EXPECT_EQ(r.letter, 'C');

    const int32_t current[kExperimentCameras] = {};
    for (char letter : {'A', 'B'})
        EXPECT_EQ(SaveExperimentTable(folder, 0, letter, current, table[0], kThisChip, table,
                                      count),
                  ExperimentSaveResult::WriteFailed)
            << letter;
    struct stat st {};
    ASSERT_EQ(::stat(path('A').c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_directory(path('B')));
}

}  // namespace
