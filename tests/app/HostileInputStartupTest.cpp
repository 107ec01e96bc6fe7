// The whole program started on hostile profile values and experiment files: it comes up, never
// overflows, never waits on a FIFO, and makes its defaults where no experiment could be read.
#include "support/ProgramFixture.h"

#include "app/VantorApp.h"
#include "app/ExperimentFile.h"
#include "framework/StatusBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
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
        EXPECT_TRUE(pumpUntil([&] { return app()->m_bReady != 0; }));
        EXPECT_NE(activeDocument(), nullptr);
        app()->SaveExperiments(app()->m_nLastCamera, app()->m_cExperimentLetter);
        EXPECT_EQ(std::filesystem::file_size(programPath("QVI0A.xpm")),
                  uintmax_t(4 + kExperimentChipNameSize + 4 + 3 * sizeof(ExperimentRecord)));
        shutdown();
    }
}

}  // namespace
