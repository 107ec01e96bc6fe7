// Dark files and the bias subtraction of dark frames, and a dark frame taken on the camera.
#include "DocTestSupport.h"
#include "support/RunStateTestAccess.h"

#include "cameralib/SimCameraLibrary.h"
#include "document/RawImageFile.h"
#include "support/ScopedFileSystemFaults.h"
#include "support/ShellSupport.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

TEST(DarkFileNameTest, NumberedByCameraAndWrapped)
{
    EXPECT_EQ(darkFileName("/p", 0, 7), "/p/zDrkA007.img");
    EXPECT_EQ(darkFileName("/p", 2, 999), "/p/zDrkC999.img");
    EXPECT_EQ(darkFileName("/p", 7, 0), "/p/zDrkH000.img");
    // Out of range falls back to camera 0 and number 0.
    EXPECT_EQ(darkFileName("/p", 9, 1000), "/p/zDrkA000.img");
    EXPECT_EQ(darkFileName("/p", -1, -3), "/p/zDrkA000.img");
}

TEST(DarkFileNameTest, NextNumberWrapsAfter999)
{
    // A number outside 0..999 names file 000, so the next one is 001.
    const std::pair<int32_t, int32_t> cases[] = {{0, 1},    {7, 8},  {998, 999},     {999, 0},
                                                 {1000, 1}, {-4, 1}, {INT32_MIN, 1}, {INT32_MAX, 1}};
    for (auto [n, next] : cases)
        EXPECT_EQ(nextDarkNumber(n), next) << n;
}

TEST(DarkFileNameTest, ConsecutiveDarkFilesNeverShareAName)
{
    for (int32_t n : {0, 500, 998, 999, 1000, 1500, -1, -1000, INT32_MIN, INT32_MAX})
        EXPECT_NE(darkFileName("/p", 0, n), darkFileName("/p", 0, nextDarkNumber(n))) << n;
}

TEST(BiasSubtractionTest, UsesBiasPixelOfTheSameChipPosition)
{
    // Bias of an 8 x 6 region at the chip's origin, value 10 x row + column.
    const StoredRegion biasRegion{1, 1, 0, 0, 6, 8};
    std::vector<MonoPixel> bias(48);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            bias[size_t(r * 8 + c)] = MonoPixel(10 * r + c);
    // A 4 x 2 dark frame at serial origin 2, parallel origin 3, all 100 (one pixel 5).
    const CameraRegion darkRegion{2, 4, 1, 3, 2, 1};
    std::vector<MonoPixel> dark(8, 100);
    dark[1] = 5;
    ASSERT_TRUE(subtractBiasFrame(dark, 4, 2, darkRegion, bias, biasRegion));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) {
            const int b = 10 * (r + 3) + (c + 2);
            const int expected = (r == 0 && c == 1) ? 0 : 100 - b;   // never below 0
            EXPECT_EQ(dark[size_t(r * 4 + c)], expected) << r << "," << c;
        }
}

TEST(BiasSubtractionTest, RefusesBiasThatDoesNotCover)
{
    const StoredRegion biasRegion{1, 1, 0, 0, 4, 4};
    std::vector<MonoPixel> bias(16, 1);
    std::vector<MonoPixel> dark(8, 100);
    // Reaches one column past the bias frame.
    EXPECT_FALSE(subtractBiasFrame(dark, 4, 2, CameraRegion{1, 4, 1, 0, 2, 1}, bias, biasRegion));
    EXPECT_EQ(dark, std::vector<MonoPixel>(8, 100));
    // A bias frame shorter than its region says.
    std::vector<MonoPixel> shortBias(10, 1);
    EXPECT_FALSE(subtractBiasFrame(dark, 4, 2, CameraRegion{0, 4, 1, 0, 2, 1}, shortBias,
                                   biasRegion));
}

class InstantCalibrationTest : public doctest::TimedDocFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.timeScale = 0.0;
        return o;
    }
};

TEST_F(InstantCalibrationTest, DarkFrameWrittenAsNumberedFileAndStoredWithoutBias)
{
    app()->m_dDarkExposure = 2.5005;
    app()->m_nLastDarkNumber = 999;
    qvtest::setMode(*app(), ModeDark);
    messages().expect("Please restore light to the camera.");
    auto doc = std::make_unique<CVantorDoc>();
    messages().verify();

    EXPECT_EQ(doc->m_nState, DocAcquired);
    EXPECT_EQ(app()->Mode(), ModeIdle);
    EXPECT_EQ(app()->m_nLastDarkNumber, 0);
    EXPECT_EQ(doc->m_nExposureMs, 2500);
    EXPECT_EQ(doc->m_nFileType, FileTypeImg);
    ASSERT_FALSE(app()->m_pBias.empty());
    ASSERT_EQ(app()->m_pDark.size(), size_t(64 * 48));

    const std::string path = app()->m_strProgramDir + "/zDrkA999.img";
    ASSERT_TRUE(std::filesystem::exists(path));
    DarkFrameFile file;
    std::string error;
    ASSERT_TRUE(readDarkFrameFile(path, file, error)) << error;
    EXPECT_EQ(file.exposureMs, 2500);
    EXPECT_EQ(file.width, 64);
    EXPECT_EQ(file.region.serialSize, 64);
    // The file keeps the frame as taken; the stored dark frame has the bias taken off.
    for (size_t i = 0; i < app()->m_pDark.size(); ++i) {
        const int expected = std::max(0, int(file.pixels[i]) - int(app()->m_pBias[i]));
        ASSERT_EQ(app()->m_pDark[i], expected) << i;
    }
    EXPECT_EQ(app()->m_darkRegion.serialSize, 64);
    EXPECT_EQ(app()->m_darkRegion.parallelSize, 48);
}

// A dark number outside 0..999 (a damaged profile) must not make the second dark file overwrite
// the first.
TEST_F(InstantCalibrationTest, OutOfRangeDarkNumberGivesTwoDistinctFiles)
{
    app()->m_dDarkExposure = 1.0;
    app()->m_nLastDarkNumber = 1500;
    for (int i = 0; i < 2; ++i) {
        qvtest::setMode(*app(), ModeDark);
        messages().expect("Please restore light to the camera.");
        auto doc = std::make_unique<CVantorDoc>();
        messages().verify();
    }
    EXPECT_TRUE(std::filesystem::exists(app()->m_strProgramDir + "/zDrkA000.img"));
    EXPECT_TRUE(std::filesystem::exists(app()->m_strProgramDir + "/zDrkA001.img"));
    EXPECT_EQ(app()->m_nLastDarkNumber, 2);
}

// Two programs on one program folder both start with the same dark number. Each calibration
// creates its own file: the second takes the next free number and leaves the first as written.
TEST_F(InstantCalibrationTest, TwoProgramsOnOneFolderCalibrateIntoTwoDarkFiles)
{
    app()->m_dDarkExposure = 1.0;
    const int32_t atStart = 7;
    const std::string first = app()->m_strProgramDir + "/zDrkA007.img";
    std::string firstBytes;
    for (int instance = 0; instance < 2; ++instance) {
        SCOPED_TRACE(instance);
        // The number each program read from the profile at its start.
        app()->m_nLastDarkNumber = atStart;
        qvtest::setMode(*app(), ModeDark);
        messages().expect("Please restore light to the camera.");
        auto doc = std::make_unique<CVantorDoc>();
        messages().verify();
        if (instance == 0)
            firstBytes = qvtest::readAll(first);
    }
    EXPECT_FALSE(firstBytes.empty());
    EXPECT_EQ(qvtest::readAll(first), firstBytes);
    EXPECT_TRUE(std::filesystem::exists(app()->m_strProgramDir + "/zDrkA008.img"));
    EXPECT_EQ(app()->m_nLastDarkNumber, 9);
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(app()->m_strProgramDir))
        files += entry.path().filename().string().rfind("zDrkA", 0) == 0;
    EXPECT_EQ(files, 2u);
}

// A program folder that cannot be written: the user is told, the dark frame still serves this
// session, and the dark number is not used up.
TEST_F(InstantCalibrationTest, UnwritableProgramFolderIsReportedAndTheNumberKept)
{
    app()->m_dDarkExposure = 1.0;
    app()->m_nLastDarkNumber = 7;
    const std::string programDir = app()->m_strProgramDir;
    app()->m_strProgramDir += "/missing-folder";
    const std::string path = app()->m_strProgramDir + "/zDrkA007.img";
    qvtest::setMode(*app(), ModeDark);
    messages().expect("Cannot create the file " + path + ".");
    messages().expect("Please restore light to the camera.");
    auto doc = std::make_unique<CVantorDoc>();
    messages().verify();

    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(app()->m_nLastDarkNumber, 7);
    EXPECT_EQ(app()->m_pDark.size(), size_t(64 * 48));
    EXPECT_EQ(doc->m_nState, DocAcquired);
    EXPECT_EQ(app()->Mode(), ModeIdle);
    app()->m_strProgramDir = programDir;   // the experiments are saved there at exit
}

// Dark files on a program folder whose file system has no hard links (FAT, exFAT, network
// shares; or unnamed temporary files but no links), and names taken by things that are not
// dark files.
TEST_F(InstantCalibrationTest, DarkFilesStoredWithoutHardLinksAndPastAnythingUnderTheName)
{
    app()->m_dDarkExposure = 1.0;
    struct FileSystem {
        const char* name;
        files::FileSystemFaults faults;
    };
    enum class Under { Fifo, Folder, File };
    const std::string dir = app()->m_strProgramDir;
    for (const FileSystem& fs : {FileSystem{"hard links", {}},
                                 FileSystem{"no hard links", {EPERM, 0, 0}},
                                 FileSystem{"no hard links, no exclusive rename", {EPERM, EINVAL, 0}},
                                 FileSystem{"unnamed files, no hard links", {0, 0, 0, EPERM}}}) {
        for (const Under under : {Under::Fifo, Under::Folder, Under::File}) {
            SCOPED_TRACE(std::string(fs.name) + " " + std::to_string(int(under)));
            const std::string first = dir + "/zDrkA000.img";
            const std::string next = dir + "/zDrkA001.img";
            switch (under) {
            case Under::Fifo:
                ASSERT_EQ(::mkfifo(first.c_str(), 0600), 0);
                break;
            case Under::Folder:
                ASSERT_EQ(::mkdir(first.c_str(), 0700), 0);
                break;
            case Under::File:
                std::ofstream(first, std::ios::binary) << "not a dark file";
                break;
            }
            const qvtest::ScopedFileSystemFaults faults(fs.faults);
            app()->m_nLastDarkNumber = 0;
            qvtest::setMode(*app(), ModeDark);
            messages().expect("Please restore light to the camera.");
            auto doc = std::make_unique<CVantorDoc>();
            messages().verify();
            EXPECT_EQ(app()->m_nLastDarkNumber, 2);
            DarkFrameFile file;
            std::string error;
            ASSERT_TRUE(readDarkFrameFile(next, file, error)) << error;
            EXPECT_EQ(file.exposureMs, 1000);
            EXPECT_EQ(file.pixels.size(), size_t(64 * 48));
            struct stat st {};
            ASSERT_EQ(::lstat(first.c_str(), &st), 0);
            EXPECT_EQ(S_ISFIFO(st.st_mode), under == Under::Fifo);
            EXPECT_EQ(S_ISDIR(st.st_mode), under == Under::Folder);
            if (under == Under::File) {
                EXPECT_EQ(qvtest::readAll(first), "not a dark file");
            }
            size_t entries = 0;
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                entries += entry.path().filename().string().find("zDrk") != std::string::npos;
            EXPECT_EQ(entries, 2u);
            std::filesystem::remove(first);
            std::filesystem::remove(next);
        }
    }
}

TEST_F(InstantCalibrationTest, FailedDarkFrameLeavesNoFrameAndNoFile)
{
    app()->m_dDarkExposure = 0.0;
    app()->m_nLastDarkNumber = 5;
    qvtest::setMode(*app(), ModeCameraCheck);
    { auto check = std::make_unique<CVantorDoc>(); }   // a bias frame first
    ASSERT_FALSE(app()->m_pBias.empty());
    qvtest::setMode(*app(), ModeDark);
    sim().failCall("StartSequence", 3100);
    messages().expect("Cannot start exposure\n\nZETRA error code = 3100", fw::MsgIcon::Error);
    auto doc = std::make_unique<CVantorDoc>();
    messages().verify();
    sim().clearFaults();
    EXPECT_TRUE(app()->m_pDark.empty());
    EXPECT_EQ(app()->m_nLastDarkNumber, 5);
    EXPECT_FALSE(std::filesystem::exists(app()->m_strProgramDir + "/zDrkA005.img"));
    EXPECT_EQ(doc->m_nState, DocAcquiring);
    // The shutter mode of the half is set again after the closed-shutter exposure.
    EXPECT_GE(sim().callCount("SetShutterOpenMode"), 2);
    qvtest::setMode(*app(), ModeIdle);
}

TEST_F(InstantCalibrationTest, StoppedBiasFrameIsNotKept)
{
    qvtest::setMode(*app(), ModeBias);
    app()->SetStopRequest(true);
    auto doc = std::make_unique<CVantorDoc>();
    EXPECT_TRUE(app()->m_pBias.empty());
    EXPECT_NE(doc->m_nState, DocAcquired);
    app()->SetStopRequest(false);
    qvtest::setMode(*app(), ModeIdle);
}

TEST_F(InstantCalibrationTest, BiasFrameKeptWithItsRegion)
{
    app()->m_camera.region = CameraRegion{4, 32, 2, 6, 24, 2};
    qvtest::setMode(*app(), ModeBias);
    auto doc = std::make_unique<CVantorDoc>();
    EXPECT_EQ(doc->m_nState, DocAcquired);
    EXPECT_EQ(app()->Mode(), ModeIdle);
    EXPECT_EQ(app()->m_pBias.size(), size_t(16 * 12));
    EXPECT_EQ(app()->m_biasRegion.serialOrigin, 4);
    EXPECT_EQ(app()->m_biasRegion.serialBinning, 2);
    EXPECT_EQ(doc->m_bUnsaved, 0);
}

}  // namespace
