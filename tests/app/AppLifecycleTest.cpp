// The application object's start-up and shut-down: the profile read once and written once,
// the exit code of the library shut-down, the remembered camera and the experiment file.
#include "program/VantorApp.h"
#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"
#include "cameralib/SimCameraLibrary.h"
#include "framework/MdiFrame.h"
#include "framework/Profile.h"
#include "framework/Pump.h"
#include "support/GTestRecorder.h"
#include "mainwnd/SplashWnd.h"
#include "files/WholeFileWrite.h"
#include "support/KilledChild.h"
#include "support/ScopedFileSystemFaults.h"
#include "support/ScopedServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

// Every profile key these tests read or write sits in this one section.
const char* const kSection = "QV IMAGE PARAMETERS";
// The value stored() gives for an absent key, chosen so that an unwritten key can be told from any
// real stored value, 0 included.
constexpr int kMissing = -987654;

// Gives nullopt for an unset variable instead of a null pointer, so restore() can tell "unset"
// apart from "set to an empty string".
std::optional<std::string> env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// Puts back what env() saved: the old value if the variable had one, otherwise the variable is
// removed, so later tests see the environment as it was before SetUp.
void restore(const char* name, const std::optional<std::string>& v)
{
    if (v)
        setenv(name, v->c_str(), 1);
    else
        unsetenv(name);
}

// One profile and one program folder for the whole test; each run is a fresh application
// object over the simulated library, without a camera brought up.
class AppLifecycleTest : public ::testing::Test {
protected:
    // The profile location and the program folder are pointed at the temporary directories before
    // any application object exists, because InitInstance reads both as it starts.
    void SetUp() override
    {
        // If either temporary directory could not be made, this stops the test before any
        // environment variable is changed.
        ASSERT_TRUE(config.isValid() && folder.isValid());
        // The old values are saved before setenv overwrites them; TearDown hands them to
        // restore().
        oldConfig = env("XDG_CONFIG_HOME");
        oldFolder = env("QVIMAGE_PROGRAM_DIR");
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
        setenv("QVIMAGE_PROGRAM_DIR", folder.path().toLocal8Bit().constData(), 1);
        fw::Profile::setRegistryKey("QVImageV052");
        sim.setTimeScale(0.0);
        sim.setCallLogLimit(camlib::kTestCallLogLimit);
    }
    // Only the environment needs putting back; QTemporaryDir removes its directories when the
    // fixture is destroyed.
    void TearDown() override
    {
        restore("XDG_CONFIG_HOME", oldConfig);
        restore("QVIMAGE_PROGRAM_DIR", oldFolder);
    }

    // Starts a run; the library is initialised as the start-up timer would unless told not to.
    std::unique_ptr<CVantorApp> startRun(bool initialiseLibrary = true)
    {
        auto app = std::make_unique<CVantorApp>();
        EXPECT_TRUE(app->InitInstance());
        if (CSplashWnd::instance())
            CSplashWnd::instance()->HideSplash();
        // startRun(false) leaves both library initialisations undone, which the test below relies
        // on to make both uninitialisations fail.
        if (initialiseLibrary) {
            EXPECT_TRUE(sim.InitLibrary());
            EXPECT_TRUE(sim.InitExposure());
        }
        return app;
    }
    // ExitInstance gives the exit code the assertions check. Pending destruction is run twice:
    // once for what the exit queued, and once for what destroying the application object queued,
    // so that nothing carries over into the next run or test.
    int endRun(std::unique_ptr<CVantorApp> app)
    {
        const int code = app->ExitInstance();
        fw::runPendingDestruction();
        app.reset();
        fw::runPendingDestruction();
        return code;
    }

    // Reads straight from the profile, so it sees only what a run has actually written.
    static int stored(const std::string& key) { return fw::Profile::getInt(kSection, key, kMissing); }
    std::string programFile(const std::string& name) const
    {
        return folder.path().toStdString() + "/" + name;
    }

    // Members are built in declaration order and destroyed in reverse. `installed` holds a pointer
    // to `sim`, so it is declared after `sim` and goes away before it.
    QTemporaryDir config, folder;
    std::optional<std::string> oldConfig, oldFolder;
    camlib::SimCameraLibrary sim;
    qvtest::ScopedCameraLibrary installed{&sim};
};

// The ratios are kept as integers in thousandths, so 427 reads as 0.427. The second run checks
// that the first run's exit wrote back the same integers and did not drift through the conversion.
TEST_F(AppLifecycleTest, RatiosStayUnchangedOverTwoRuns)
{
    fw::Profile::writeInt(kSection, "BLUE GREEN RATIO", 427);
    fw::Profile::writeInt(kSection, "RED GREEN RATIO", 830);
    fw::Profile::writeInt(kSection, "BLUE RED RATIO", 515);
    for (int run = 1; run <= 2; ++run) {
        // Each run gets a fresh recorder, so expectations and recorded boxes never cross from one
        // run to the next.
        fw::testing::GTestMessageRecorder boxes;
        auto app = startRun();
        EXPECT_DOUBLE_EQ(app->m_dBlueGreenRatio, 0.427) << "run " << run;
        EXPECT_DOUBLE_EQ(app->m_dRedGreenRatio, 0.830) << "run " << run;
        EXPECT_DOUBLE_EQ(app->m_dBlueRedRatio, 0.515) << "run " << run;
        EXPECT_EQ(endRun(std::move(app)), 0);
        EXPECT_EQ(stored("BLUE GREEN RATIO"), 427) << "run " << run;
        EXPECT_EQ(stored("RED GREEN RATIO"), 830) << "run " << run;
        EXPECT_EQ(stored("BLUE RED RATIO"), 515) << "run " << run;
    }
}

// With an empty profile, each key below must appear only once the application exits.
TEST_F(AppLifecycleTest, FirstExitWithoutProfileWritesEveryKeyWithItsDefault)
{
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    // Nothing is written before the exit.
    EXPECT_EQ(stored("LAST CAMERA"), kMissing);
    EXPECT_EQ(app->m_nOpenFileType, FileTypeTiff8);
    EXPECT_EQ(app->m_nSaveFileType, FileTypeTiff16);
    EXPECT_EQ(app->m_nBadPixelCount, 100);
    EXPECT_EQ(endRun(std::move(app)), 0);

    // Covers the eight per-camera keys, CAM0 to CAM7, together with every other integer key, each
    // with its default.
    const struct { const char* key; int value; } expected[] = {
        {"LAST OPEN FILETYPE", 1}, {"BAD PIXEL COUNT", 100}, {"RED GREEN RATIO", 830},
        {"BLUE RED RATIO", 515},   {"BLUE GREEN RATIO", 427}, {"LAST CAMERA", 0},
        {"SUBTRACT TYPE", 1},      {"CAM0 CURRENT EXPERIMENT", 10101},
        {"CAM1 CURRENT EXPERIMENT", 10101}, {"CAM2 CURRENT EXPERIMENT", 10101},
        {"CAM3 CURRENT EXPERIMENT", 10101}, {"CAM4 CURRENT EXPERIMENT", 10101},
        {"CAM5 CURRENT EXPERIMENT", 10101}, {"CAM6 CURRENT EXPERIMENT", 10101},
        {"CAM7 CURRENT EXPERIMENT", 10101}, {"LAST DARK NUMBER", 0}, {"LAST FILETYPE", 2},
    };
    for (const auto& e : expected)
        EXPECT_EQ(stored(e.key), e.value) << e.key;
    // The fallback here is "<missing>", so reading back an empty string proves the key was written
    // empty and is not simply absent.
    EXPECT_EQ(fw::Profile::getString(kSection, "SUBTRACT FILE", "<missing>"), "");
}

// Values set before the start must be read in. The one changed during the run (998 to 999) goes
// out changed; the others go out as they were read.
TEST_F(AppLifecycleTest, StoredValuesComeBackAndGoOutUnchanged)
{
    fw::Profile::writeInt(kSection, "LAST DARK NUMBER", 998);
    fw::Profile::writeInt(kSection, "CAM3 CURRENT EXPERIMENT", 10104);
    fw::Profile::writeInt(kSection, "SUBTRACT TYPE", 7);
    fw::Profile::writeString(kSection, "SUBTRACT FILE", "dark.img");
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    EXPECT_EQ(app->m_nLastDarkNumber, 998);
    EXPECT_EQ(app->m_nCurrentExperiment[3], 10104);
    EXPECT_EQ(app->m_nSubtractType, 7);
    EXPECT_EQ(app->m_strSubtractFile, "dark.img");
    app->m_nLastDarkNumber = 999;
    EXPECT_EQ(endRun(std::move(app)), 0);
    EXPECT_EQ(stored("LAST DARK NUMBER"), 999);
    EXPECT_EQ(stored("CAM3 CURRENT EXPERIMENT"), 10104);
    EXPECT_EQ(fw::Profile::getString(kSection, "SUBTRACT FILE", ""), "dark.img");
}

TEST_F(AppLifecycleTest, StartUpLeavesTheRunStateIdle)
{
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    EXPECT_EQ(app->Mode(), ModeIdle);
    EXPECT_EQ(app->Ready(), 1);
    EXPECT_DOUBLE_EQ(app->m_dDarkExposure, 10.0);
    EXPECT_EQ(app->SettingsMode(), SettingsNone);
    EXPECT_EQ(app->m_cExperimentLetter, 'A');
    // Three experiments means no experiment file was found, so the defaults were made.
    EXPECT_EQ(app->m_nExperiments, 3);   // no file yet: the defaults
    EXPECT_EQ(experimentName(app->m_experiments[0]), "General");
    EXPECT_FALSE(app->IsRunInProgress());
    EXPECT_EQ(app->m_strProgramDir, folder.path().toStdString());
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_FALSE(app->mainWindow()->isVisible());   // the start-up timer shows it
    // The one InitLibrary call is startRun's own, so start-up itself did not touch the camera.
    EXPECT_EQ(sim.callCount("InitLibrary"), 1);     // only ours: the camera is not touched
    EXPECT_EQ(endRun(std::move(app)), 0);
}

// One exit scenario: which uninitialisation fails and the exit code that follows. `name` becomes
// the case's suffix in the test name.
struct ExitCase {
    const char* name;
    bool exposureFails;
    bool libraryFails;
    int exitCode;
};

class ExitCodeTest : public AppLifecycleTest, public ::testing::WithParamInterface<ExitCase> {};

// Each failing uninitialisation must show its own error box, and any failure makes the exit code
// 1.
TEST_P(ExitCodeTest, FailedUninitialisationsAreShownAndGiveOne)
{
    const ExitCase& c = GetParam();
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    if (c.exposureFails) {
        sim.failCall("UninitExposure", 1234);
        boxes.expect("Cannot uninitialize ZETRA exposure functions\n\nZETRA error code = 1234",
                     fw::MsgIcon::Error);
    }
    if (c.libraryFails) {
        sim.failCall("UninitLibrary", 4321);
        boxes.expect("Cannot uninitialize ZETRA library\n\nZETRA error code = 4321",
                     fw::MsgIcon::Error);
    }
    EXPECT_EQ(endRun(std::move(app)), c.exitCode);
    // The settings are written whatever the library said.
    EXPECT_EQ(stored("LAST CAMERA"), 0);
    // In the Both case the library is still uninitialised after the exposure step has failed: each
    // step runs exactly once.
    EXPECT_EQ(sim.callCount("UninitExposure"), 1);
    EXPECT_EQ(sim.callCount("UninitLibrary"), 1);
}

// The lambda turns each case's name field into its test-name suffix, for example Both.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExitCodeTest,
    ::testing::Values(ExitCase{"Clean", false, false, 0}, ExitCase{"Exposure", true, false, 1},
                      ExitCase{"Library", false, true, 1}, ExitCase{"Both", true, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With no initialisation at all, both uninitialisations still run. Each reports the simulator's
// not-initialised code, and the exit code is 1.
TEST_F(AppLifecycleTest, LibraryNeverInitialisedStillUninitialisesBothAndGivesOne)
{
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun(false);
    boxes.expect("Cannot uninitialize ZETRA exposure functions\n\nZETRA error code = " +
                     std::to_string(camlib::SimErrExposureNotInitialised),
                 fw::MsgIcon::Error);
    boxes.expect("Cannot uninitialize ZETRA library\n\nZETRA error code = " +
                     std::to_string(camlib::SimErrNotInitialised),
                 fw::MsgIcon::Error);
    EXPECT_EQ(endRun(std::move(app)), 1);
}

// Each out-of-range value (12, -3, 8) is read as camera 0, and the exit writes LAST CAMERA back as
// 0.
TEST_F(AppLifecycleTest, RememberedCameraOutsideZeroToSevenStandsForCameraZero)
{
    for (int camera : {12, -3, 8}) {
        fw::Profile::writeInt(kSection, "LAST CAMERA", camera);
        fw::testing::GTestMessageRecorder boxes;
        auto app = startRun();
        EXPECT_EQ(app->m_nLastCamera, 0) << camera;
        // A camera has been read: the experiments are written for camera 0.
        std::strcpy(app->m_camera.chipName, "KAF-TEST");
        EXPECT_EQ(endRun(std::move(app)), 0);
        // A chip name was set, so the exit writes the experiment file under camera number 0 and
        // letter A.
        EXPECT_TRUE(std::filesystem::exists(programFile("QVI0A.xpm"))) << camera;
        EXPECT_EQ(stored("LAST CAMERA"), 0);
        // Removed each round, so the next round's existence check cannot pass on a file left by
        // the previous one.
        std::filesystem::remove(programFile("QVI0A.xpm"));
    }
}

// No chip name was set during the run, and the exit leaves the program folder empty: no experiment
// file is written.
TEST_F(AppLifecycleTest, ExitWithoutAnyCameraReadWritesNoExperimentFile)
{
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    EXPECT_EQ(endRun(std::move(app)), 0);
    EXPECT_TRUE(std::filesystem::is_empty(folder.path().toStdString()));
}

// At exit the edited working copy goes into the current experiment's slot, here slot 1. The next
// run reads it back, while slot 0 keeps its default name.
TEST_F(AppLifecycleTest, ExitSavesTheWorkingCopyIntoItsSlotAndTheNextRunReadsIt)
{
    {
        fw::testing::GTestMessageRecorder boxes;
        auto app = startRun();
        std::strcpy(app->m_camera.chipName, "KAF-TEST");
        app->m_nCurrentExperiment[0] = 10102;
        app->m_activeExperiment = app->m_experiments[1];
        setExperimentName(app->m_activeExperiment, "Edited");
        app->m_activeExperiment.exposureTime[0] = 2.5;
        EXPECT_EQ(endRun(std::move(app)), 0);
    }
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    EXPECT_EQ(app->m_nExperiments, 3);
    EXPECT_EQ(experimentName(app->m_experiments[1]), "Edited");
    EXPECT_DOUBLE_EQ(app->m_experiments[1].exposureTime[0], 2.5);
    EXPECT_EQ(experimentName(app->m_experiments[0]), "General");
    EXPECT_EQ(app->m_nCurrentExperiment[0], 10102);
    EXPECT_EQ(endRun(std::move(app)), 0);
}

// Copies of the program stopped while they wrote the experiment file over an older one, their
// finished files under temporary names: the start removes that of the copy that was killed,
// not that of the copy still running.
TEST_F(AppLifecycleTest, StartUpRemovesWhatKilledWritesLeftInTheProgramFolder)
{
    // The file starts with known content. Neither child renames its temporary file over it, so
    // this content must survive to the end.
    const std::string experiments = programFile("QVI0A.xpm");
    std::ofstream(experiments, std::ios::binary) << "older experiments";
    // Returns a closure that writes the given text over the experiment file. It captures
    // `experiments` by reference, which stays valid for the whole test.
    auto writer = [&experiments](const char* text) {
        return [&experiments, text] { writeWholeFile(experiments, text, std::strlen(text)); };
    };
    // Sorted, so the comparison at the start does not depend on the order in which the directory
    // lists its entries.
    auto names = [&] {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        return all;
    };
    // This child stays stopped. Its temporary file plus the experiment file make the two names
    // recorded next.
    qvtest::ChildProcess running = qvtest::childStoppedBeforeRename({}, writer("running copy"));
    ASSERT_TRUE(running);
    const std::vector<std::string> leftByRunning = names();
    ASSERT_EQ(leftByRunning.size(), 2u);
    // Killing this child leaves a third name: its finished temporary file.
    qvtest::ChildProcess killed = qvtest::childStoppedBeforeRename({}, writer("killed copy"));
    ASSERT_TRUE(killed);
    ASSERT_TRUE(killed.kill());
    ASSERT_EQ(names().size(), 3u);

    fw::testing::GTestMessageRecorder boxes;
    // Start-up must remove only the killed child's leftover and keep the live child's, so the
    // folder again matches leftByRunning.
    auto app = startRun();
    EXPECT_EQ(names(), leftByRunning);
    EXPECT_EQ(endRun(std::move(app)), 0);
    // Ends the stopped child. The contents check below confirms that neither child's write ever
    // replaced the file.
    EXPECT_TRUE(running.kill());
    std::ifstream in(experiments, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "older experiments");
}

// The experiment file at exit where the folder makes unnamed temporary files but takes no link:
// written the first time and over itself the next.
TEST_F(AppLifecycleTest, ExperimentFileIsWrittenWhereUnnamedFilesCannotBeLinked)
{
    // Linking an unnamed temporary file fails with EPERM, so the experiment file has to be written
    // some other way.
    files::FileSystemFaults faults;
    faults.unnamedLink = EPERM;
    const qvtest::ScopedFileSystemFaults noLinks(faults);
    // The first exit creates the file and the second overwrites it. After each, the folder may
    // hold only the experiment file, with no temporary left over.
    for (const char* name : {"first exit", "second exit"}) {
        SCOPED_TRACE(name);
        fw::testing::GTestMessageRecorder boxes;
        auto app = startRun();
        std::strcpy(app->m_camera.chipName, "KAF-TEST");
        app->m_nCurrentExperiment[0] = 10102;
        app->m_activeExperiment = app->m_experiments[1];
        setExperimentName(app->m_activeExperiment, name);
        EXPECT_EQ(endRun(std::move(app)), 0);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"QVI0A.xpm"});
    }
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    // The next run must read the name written by the second exit, not the first.
    EXPECT_EQ(experimentName(app->m_experiments[1]), "second exit");
    EXPECT_EQ(endRun(std::move(app)), 0);
}

// The program folder points at a directory that does not exist, so the experiment file cannot be
// written.
TEST_F(AppLifecycleTest, ExperimentFileThatCannotBeWrittenIsReported)
{
    const std::string missing = folder.path().toStdString() + "/no/such/folder";
    setenv("QVIMAGE_PROGRAM_DIR", missing.c_str(), 1);
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    std::strcpy(app->m_camera.chipName, "KAF-TEST");
    boxes.expect("Cannot write the experiment file " + missing +
                     "/QVI0A.xpm.\n\nThe experiments are kept only until the program ends.",
                 fw::MsgIcon::Error);
    // The failure is reported in a box, but the exit code stays 0.
    EXPECT_EQ(endRun(std::move(app)), 0);
}

// Files are told apart by chip name and letter. The file for letter A belongs to another chip, so
// loading for this chip must pass it over and take letter B.
TEST_F(AppLifecycleTest, LoadExperimentsTakesTheFileOfThisChipAndItsLetter)
{
    fw::testing::GTestMessageRecorder boxes;
    auto app = startRun();
    // File A of another chip, file B of this chip holding one experiment.
    ExperimentSlots table{};
    int32_t count = 0;
    CreateDefaultExperiments(table, count, 4095);
    // Zeroed per-camera current-experiment numbers, the same for both saved files.
    const int32_t current[kExperimentCameras] = {};
    char otherChip[kExperimentChipNameSize] = "OTHER";
    char thisChip[kExperimentChipNameSize] = "THIS";
    ASSERT_EQ(SaveExperimentTable(app->m_strProgramDir, 0, 'A', current, table[0], otherChip,
                                  table, 3),
              ExperimentSaveResult::Written);
    setExperimentName(table[0], "Only one");
    ASSERT_EQ(SaveExperimentTable(app->m_strProgramDir, 0, 'B', current, table[0], thisChip,
                                  table, 1),
              ExperimentSaveResult::Written);

    // LoadExperiments is called here as it would be with a camera open; the flag is cleared again
    // before endRun.
    app->m_bCameraOpen = 1;
    std::strcpy(app->m_camera.chipName, "THIS");
    // Asked for letter A, the load passes over the other chip's file and settles on B, taking its
    // single experiment.
    app->LoadExperiments(0, 'A');
    EXPECT_EQ(app->m_cExperimentLetter, 'B');
    EXPECT_EQ(app->m_nExperiments, 1);
    EXPECT_EQ(experimentName(app->m_experiments[0]), "Only one");

    // A chip without a file gets the defaults and the first free letter.
    std::strcpy(app->m_camera.chipName, "NEW");
    // No file matches the chip NEW. The defaults are made, and C is taken because A and B are in
    // use.
    app->LoadExperiments(0, 'A');
    EXPECT_EQ(app->m_cExperimentLetter, 'C');
    EXPECT_EQ(app->m_nExperiments, 3);
    EXPECT_EQ(experimentName(app->m_experiments[1]), "Fluorescence");
    app->m_bCameraOpen = 0;
    EXPECT_EQ(endRun(std::move(app)), 0);
    // The exit then writes the defaults under the new letter C.
    EXPECT_TRUE(std::filesystem::exists(programFile("QVI0C.xpm")));
}

}  // namespace
