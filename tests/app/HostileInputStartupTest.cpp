// The whole program started on hostile profile values and experiment files: it comes up, never
// overflows, never waits on a FIFO, and makes its defaults where no experiment could be read.
#include "support/ProgramFixture.h"

#include "app/VantorApp.h"
#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"
#include "app/ProfileSettings.h"
#include "framework/Profile.h"
#include "document/VantorDoc.h"
#include "framework/StatusBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>

namespace {

class HostileStartupTest : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        return o;
    }
    std::string programPath(const char* name) const { return programDir() + "/" + name; }
    static bool isFifo(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
    // An experiment file of camera 0's chip with the given count and no records.
    void writeEmptyExperimentFile(int32_t count, int countBytes = 4)
    {
        std::string bytes(4 + kExperimentChipNameSize + countBytes, '\0');
        const int32_t version = kExperimentFileVersion;
        std::memcpy(bytes.data(), &version, 4);
        std::strcpy(bytes.data() + 4, "QVS-1392M");
        std::memcpy(bytes.data() + 4 + kExperimentChipNameSize, &count, size_t(countBytes));
        writeProgramFile("QVI0A.xpm", bytes);
    }
};

class CurrentExperimentTest : public HostileStartupTest,
                              public ::testing::WithParamInterface<int> {};

// Before the camera comes up the idle update names the current experiment; afterwards the
// selection checks it. Neither may overflow, and an id that names no slot selects the first.
TEST_P(CurrentExperimentTest, OutOfRangeIdSelectsTheFirstExperiment)
{
    qvtest::ProgramOptions o = programOptions();
    o.fireStartupTimer = false;
    o.profileInts["CAM0 CURRENT EXPERIMENT"] = GetParam();
    prepare(o);
    ASSERT_TRUE(start());
    fw::StatusBar* bar = mainFrame()->m_wndStatusBar;
    runIdle();
    EXPECT_EQ(bar->paneShownText(PaneLevels), "General");

    fireStartupTimer();
    ASSERT_TRUE(app()->m_bCameraOpen);
    runIdle();
    EXPECT_EQ(app()->m_nCurrentExperiment[0], cmd::FirstExperiment);
    EXPECT_TRUE(commandChecked(cmd::FirstExperiment));
    EXPECT_EQ(bar->paneShownText(PaneLevels), "General");
}

INSTANTIATE_TEST_SUITE_P(StoredIds, CurrentExperimentTest,
                         ::testing::Values(INT_MIN, INT_MIN + 5, -1, 5, 10100, 10127, INT_MAX),
                         [](const auto& info) {
                             const int v = info.param;
                             return (v < 0 ? "minus" + std::to_string(-int64_t(v))
                                           : std::to_string(v));
                         });

TEST_F(HostileStartupTest, FifoUnderTheExperimentFileNameIsPassedOver)
{
    prepare(programOptions());
    const std::string fifo = programPath("QVI0A.xpm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_TRUE(start());
    EXPECT_EQ(app()->m_nExperiments, 3);
    EXPECT_EQ(app()->m_cExperimentLetter, 'B');
    // What the exit does with the experiments.
    app()->SaveExperiments(app()->m_nLastCamera, app()->m_cExperimentLetter);
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(std::filesystem::is_regular_file(programPath("QVI0B.xpm")));
}

// A file of count 0, or cut inside its count, holds no experiment: the defaults are made, an
// acquisition works with them, and they are written over the empty file at exit.
TEST_F(HostileStartupTest, ExperimentFileWithoutRecordsGivesWorkingDefaults)
{
    for (int countBytes : {4, 2}) {
        prepare(programOptions());
        writeEmptyExperimentFile(0, countBytes);
        ASSERT_TRUE(start());
        ASSERT_TRUE(app()->m_bCameraOpen);
        EXPECT_EQ(app()->m_nExperiments, 3) << countBytes;
        EXPECT_EQ(app()->m_cExperimentLetter, 'A');
        ExperimentRecord& e = app()->m_activeExperiment;
        e.exposureTime[0] = 0.01;
        e.autoExposure[0] = 0;
        ASSERT_TRUE(runCommand(cmd::Acquire));
        EXPECT_TRUE(pumpUntil([&] { return app()->Ready() != 0; }));
        EXPECT_NE(activeDocument(), nullptr);
        app()->SaveExperiments(app()->m_nLastCamera, app()->m_cExperimentLetter);
        EXPECT_EQ(std::filesystem::file_size(programPath("QVI0A.xpm")),
                  uintmax_t(4 + kExperimentChipNameSize + 4 + 3 * sizeof(ExperimentRecord)));
        shutdown();
    }
}

// A file of garbage records holds no experiment: the program comes up with the defaults, and
// Acquire takes an image with them, no message shown. A user's record beside garbage is kept
// and acquires too.
TEST_F(HostileStartupTest, ExperimentFileOfGarbageRecordsGivesWorkingDefaults)
{
    auto header = [](int32_t count) {
        std::string bytes(4 + kExperimentChipNameSize + 4, '\0');
        const int32_t version = kExperimentFileVersion;
        std::memcpy(bytes.data(), &version, 4);
        std::strcpy(bytes.data() + 4, "QVS-1392M");
        std::memcpy(bytes.data() + 4 + kExperimentChipNameSize, &count, 4);
        return bytes;
    };
    std::mt19937 random(2024);
    auto garbage = [&] {
        std::string bytes(sizeof(ExperimentRecord), '\0');
        for (char& b : bytes)
            b = static_cast<char>(random());
        return bytes;
    };
    auto acquires = [&] {
        ExperimentRecord& e = app()->m_activeExperiment;
        e.exposureTime[0] = 0.01;
        e.autoExposure[0] = 0;
        const CVantorDoc* before = activeDocument();
        if (!runCommand(cmd::Acquire) || !pumpUntil([&] { return app()->Ready() != 0; }))
            return false;
        return activeDocument() != nullptr && activeDocument() != before;
    };

    // Records of garbage only, and records of one repeated byte.
    for (const std::string& records :
         {garbage() + garbage() + garbage(), std::string(2 * sizeof(ExperimentRecord), 'A')}) {
        prepare(programOptions());
        writeProgramFile("QVI0A.xpm", header(int32_t(records.size() / sizeof(ExperimentRecord))) +
                                          records);
        ASSERT_TRUE(start());
        ASSERT_TRUE(app()->m_bCameraOpen);
        ASSERT_EQ(app()->m_nExperiments, 3);
        EXPECT_EQ(experimentName(app()->m_experiments[0]), "General");
        EXPECT_EQ(experimentName(app()->m_activeExperiment), "General");
        EXPECT_EQ(app()->m_cExperimentLetter, 'A');
        EXPECT_TRUE(acquires());
        shutdown();
    }

    // The user's record, one of its fields out of range, after a garbage record.
    ExperimentSlots defaults{};
    int32_t count = 0;
    CreateDefaultExperiments(defaults, count, 4095);
    ExperimentRecord mine = defaults[1];
    setExperimentName(mine, "Mine");
    mine.shutterOpenMode[0] = 0x41414141;
    mine.gainIndex[0] = 99;
    prepare(programOptions());
    writeProgramFile("QVI0A.xpm", header(2) + garbage() +
                                      std::string(reinterpret_cast<const char*>(&mine), sizeof mine));
    ASSERT_TRUE(start());
    ASSERT_EQ(app()->m_nExperiments, 1);
    EXPECT_EQ(experimentName(app()->m_activeExperiment), "Mine");
    EXPECT_EQ(app()->m_activeExperiment.shutterOpenMode[0], 1);
    EXPECT_TRUE(acquires());
    shutdown();
}

}  // namespace

namespace {

// The program's own profile in a folder of the test's, written before the program starts.
class LargeProfileTest : public HostileStartupTest {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o = HostileStartupTest::programOptions();
        o.configHome = config.path().toStdString();
        return o;
    }
    std::string profilePath() const { return config.path().toStdString() + "/QVImageV052.ini"; }

    // About `bytes` of junk around the program's section: lines of no form, sections of other
    // names full of keys, and the program's keys half way.
    void writeJunkProfile(size_t bytes) const
    {
        std::string text;
        text.reserve(bytes + 4096);
        unsigned seed = 12345;
        auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
        size_t line = 0;
        bool ownWritten = false;
        while (text.size() < bytes) {
            if (!ownWritten && text.size() > bytes / 2) {
                text += "[QV%20IMAGE%20PARAMETERS]\nLAST%20DARK%20NUMBER=321\n"
                        "BAD%20PIXEL%20COUNT=77\nCAM0%20CURRENT%20EXPERIMENT=10102\n";
                ownWritten = true;
            }
            if (line++ % 5000 == 0) {
                text += "[Junk%20";
                text += std::to_string(line) + "]\n";
            }
            std::string junk(40 + next() % 60, 'x');
            for (char& c : junk)
                c = char(' ' + next() % 94);
            if (next() % 2) {
                text += 'k';
                text += std::to_string(line) + "=";
            }
            text += junk + "\n";
        }
        std::ofstream(profilePath(), std::ios::binary) << text;
    }

    QTemporaryDir config;
};

double threadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

TEST_F(LargeProfileTest, TwentyMegabytesOfJunkAreReadOnceAndQuickly)
{
    writeJunkProfile(20u << 20);
    ASSERT_GE(std::filesystem::file_size(profilePath()), 20u << 20);

    // The reading itself, on this thread's CPU clock (the machine's load does not add to it;
    // the sanitizers do, hence the bound of a whole second for what takes a fraction of it).
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    fw::Profile::setRegistryKey(kProfileRegistryKey);
    const double before = threadSeconds();
    ProfileSettings read;
    read.Read();
    const double seconds = threadSeconds() - before;
    EXPECT_LT(seconds, 1.0);
    std::printf("profile of %ju bytes read in %.3f s of thread CPU time\n",
                uintmax_t(std::filesystem::file_size(profilePath())), seconds);
    EXPECT_EQ(read.m_nLastDarkNumber, 321);
    EXPECT_EQ(read.m_nBadPixelCount, 77);

    // The program starts on it with its keys, and writes them back at exit.
    ASSERT_TRUE(start());
    EXPECT_EQ(app()->m_nLastDarkNumber, 321);
    EXPECT_EQ(app()->m_nBadPixelCount, 77);
    EXPECT_EQ(app()->m_nCurrentExperiment[0], 10102);
    app()->m_nBadPixelCount = 78;
    shutdown();
    setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    fw::Profile::setRegistryKey(kProfileRegistryKey);   // read the file again
    ProfileSettings written;
    written.Read();
    EXPECT_EQ(written.m_nBadPixelCount, 78);
    EXPECT_EQ(written.m_nLastDarkNumber, 321);
    // The rest of the file is left as it was.
    EXPECT_GE(std::filesystem::file_size(profilePath()), 20u << 20);
}

TEST_F(LargeProfileTest, ProfileBeyondTheLimitIsRefusedWithAMessage)
{
    {
        std::ofstream f(profilePath(), std::ios::binary);
        f << "[QV%20IMAGE%20PARAMETERS]\nBAD%20PIXEL%20COUNT=77\n";
    }
    std::filesystem::resize_file(profilePath(), uintmax_t(fw::Profile::kMaxFileBytes) + 1);
    messages().expect("The settings file " + profilePath() +
                          " is larger than 64 MB and was not read.\n\nThe program starts with "
                          "its default settings and writes them there at exit.",
                      fw::MsgIcon::Warning);
    ASSERT_TRUE(start());
    messages().verify();
    EXPECT_EQ(app()->m_nBadPixelCount, 100);
    shutdown();
    EXPECT_LT(std::filesystem::file_size(profilePath()), 4096u);
    QSettings written(QString::fromStdString(profilePath()), QSettings::IniFormat);
    EXPECT_EQ(written.value("QV IMAGE PARAMETERS/BAD PIXEL COUNT").toInt(), 100);
}
