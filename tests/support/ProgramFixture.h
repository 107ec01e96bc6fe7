#pragma once
// Runs the whole program offscreen for end-to-end tests: a private program folder and profile,
// the simulated camera library, message boxes and file dialogs checked by recorders, the
// application object started and the camera brought up by firing the start-up timer at once.
//
// Typical use:
//     class AcquireTest : public qvtest::ProgramFixture {};
//     TEST_F(AcquireTest, MakesAnImage) {
//         ASSERT_TRUE(runCommand(cmd::Acquire));
//         ASSERT_NE(activeDocument(), nullptr);
//     }
// Tests that must prepare something first (expected boxes, files in the program folder, a
// cameras file, profile values, library faults) override programOptions() or set
// startAtSetUp = false and call start() themselves after their preparations.
#include "cameralib/LibClock.h"
#include "cameralib/SimHarness.h"
#include "framework/Clock.h"
#include "framework/Command.h"
#include "support/GTestRecorder.h"
#include "program/VantorApp.h"
#include "support/ScopedServices.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class CMainFrame;
class CVantorDoc;

namespace camlib {
class SimCameraLibrary;
}
namespace fw {
class Dialog;
}

namespace qvtest {

struct ProgramOptions {
    // Cameras: the built-in set unless the text of a cameras file is given.
    std::optional<std::string> camerasFile;
    // Time scale of the simulated exposures; 0 makes every exposure instant.
    double timeScale = 0.0;
    // A fixed time per frame (seconds), negative: off.
    double fixedFrameTime = -1.0;
    // The program's clock and the library's clock are one manual clock, moved by advanceClock().
    bool drivenClock = false;
    // The simulated library's call log keeps at most this many calls; 0: off, as in the program.
    size_t callLogLimit = camlib::kTestCallLogLimit;
    // Profile values written before start-up (section "QV IMAGE PARAMETERS"), by key.
    std::map<std::string, int> profileInts;
    std::map<std::string, std::string> profileStrings;
    // SetUp calls start(); otherwise the test calls it.
    bool startAtSetUp = true;

    // Exposures that take their time (time scale 1) on the clock the test drives.
    static ProgramOptions timedOnDrivenClock()
    {
        ProgramOptions o;
        o.drivenClock = true;
        o.timeScale = 1.0;
        return o;
    }
    // start() fires the start-up timer at once, so that the camera comes up.
    bool fireStartupTimer = true;
    // start() hides the splash window so that the first key or click is not swallowed.
    bool hideSplash = true;
    // A configuration folder of the test's own, kept over a restart; empty: a private one.
    std::string configHome;
};

// The program harness without a test base, for fixtures of one's own.
class ProgramHarness {
public:
    ProgramHarness();
    virtual ~ProgramHarness();
    ProgramHarness(const ProgramHarness&) = delete;
    ProgramHarness& operator=(const ProgramHarness&) = delete;

    // Folders, environment, profile, library and clock; the recorders are installed. Called
    // again before start() it starts over with the new options.
    void prepare(const ProgramOptions& options = {});
    // Constructs the application and runs InitInstance; false when it refused to start.
    bool initInstance();
    // Fires the main frame's start-up timer now (the real timer is stopped first).
    void fireStartupTimer();
    // prepare (when not done), initInstance, and the start-up timer and splash as the options say.
    bool start();
    // Closes every document and tool window, runs ExitInstance and destroys the program;
    // returns the exit code (-1 when the program was not started). Restores the environment.
    int shutdown();

    // --- The running program (null before initInstance or after shutdown)
    CVantorApp* app() const { return app_.get(); }
    CMainFrame* mainFrame() const;
    CVantorDoc* activeDocument() const;
    camlib::SimCameraLibrary& sim() const { return *sim_; }
    const std::string& programDir() const { return programDir_; }
    const ProgramOptions& options() const { return options_; }

    // --- Driving it
    // Runs a command as a menu choice would; false when it is disabled or unknown.
    bool runCommand(fw::CommandId id);
    // The enabled state of a command as its update handler decides it now.
    bool commandEnabled(fw::CommandId id);
    bool commandChecked(fw::CommandId id);
    // Dispatches events (and deferred deletions) until the predicate holds or the time is up.
    bool pumpUntil(const std::function<bool()>& predicate,
                   std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
    // Dispatches what is waiting now.
    void pump();
    // Calibrate with its prompt answered OK: the bias and dark frames of the camera's region;
    // false when the command is disabled. Its two message boxes are checked.
    bool calibrateAnsweringOk();
    // The idle update of the toolbar and status panes.
    void runIdle();
    // Moves the driven clock (drivenClock only).
    void advanceClock(double seconds);

    // Message boxes shown by the program are checked against what the test expects.
    fw::testing::GTestMessageRecorder& messages() { return *messages_; }
    // File dialogs are answered as the test scripts them.
    fw::testing::GTestFileDialogs& fileDialogs() { return *fileDialogs_; }
    // Modal dialogs (About box, sheets run modally) go to this handler; without one a modal
    // dialog is a test failure and is cancelled.
    void onModalDialog(std::function<int(fw::Dialog&)> handler) { modalHandler_ = std::move(handler); }

    // Writes a file into the program folder (experiment files, dark files, images).
    void writeProgramFile(const std::string& name, const std::string& bytes) const;

private:
    void restoreEnvironment();

    ProgramOptions options_;
    bool prepared_ = false;
    std::unique_ptr<QTemporaryDir> programFolder_;
    std::unique_ptr<QTemporaryDir> configFolder_;
    std::string programDir_;
    std::optional<std::string> oldProgramDir_, oldConfigHome_;
    std::unique_ptr<camlib::SimCameraLibrary> sim_;
    fw::ManualClock manualClock_;
    std::unique_ptr<camlib::LibClock> libClock_;
    std::optional<ScopedCameraLibrary> libraryInstalled_;
    std::optional<ScopedClock> clockInstalled_;   // only with a driven clock
    std::unique_ptr<fw::testing::GTestMessageRecorder> messages_;
    std::unique_ptr<fw::testing::GTestFileDialogs> fileDialogs_;
    std::function<int(fw::Dialog&)> modalHandler_;
    std::unique_ptr<CVantorApp> app_;
    struct FrameWatch;
    std::unique_ptr<FrameWatch> frame_;
};

// The GoogleTest fixture: SetUp prepares with programOptions() and, unless told otherwise,
// starts; TearDown shuts down.
class ProgramFixture : public ::testing::Test, public ProgramHarness {
protected:
    virtual ProgramOptions programOptions() const { return {}; }
    void SetUp() override;
    void TearDown() override;
};

}  // namespace qvtest
