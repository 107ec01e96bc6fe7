/*
 * Implements the harness. prepare() creates private folders and points two environment variables
 * at them, writes profile values, and installs the simulated camera library, optionally with a
 * manual clock, along with the recorders and a modal runner. start() constructs the application
 * and brings it up, and shutdown() tears the program down and then undoes prepare. Calls that
 * drive the program are followed by fw::runPendingDestruction, so deferred deletions are done
 * before the test looks again. ProgramFixture ties prepare and start to SetUp, and shutdown to
 * TearDown.
 */
#include "support/ProgramFixture.h"

#include "program/VantorApp.h"
#include "camera/CameraClock.h"
#include "cameralib/CameraLibrary.h"
#include "cameralib/SimCameraFile.h"
#include "cameralib/SimCameraLibrary.h"
#include "document/VantorDoc.h"
#include "framework/Dialog.h"
#include "framework/Profile.h"
#include "framework/Pump.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/SplashWnd.h"
#include "resources/CommandIds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <cstdlib>
#include <fstream>

namespace qvtest {
namespace {

constexpr const char* kSection = "QV IMAGE PARAMETERS";

// Returns nullopt only when the variable is unset, so restoreEnv can unset it again rather than
// leave it set to an empty value.
std::optional<std::string> currentEnv(const char* name)
{
    const char* v = std::getenv(name);
    if (!v)
        return std::nullopt;
    return std::string(v);
}

void restoreEnv(const char* name, const std::optional<std::string>& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

}  // namespace

// The QPointer clears itself when the main frame is destroyed elsewhere, which lets shutdown tell
// whether the frame still needs deleting.
struct ProgramHarness::FrameWatch {
    QPointer<CMainFrame> frame;
};

ProgramHarness::ProgramHarness() : frame_(std::make_unique<FrameWatch>()) {}

ProgramHarness::~ProgramHarness()
{
    // A harness that was prepared but never started still has its environment, library and
    // recorders installed, so it is shut down as well.
    if (app_ || prepared_)
        shutdown();
}

void ProgramHarness::prepare(const ProgramOptions& options)
{
    if (prepared_) {
        if (app_)
            return;   // the program runs already: its options stay
        shutdown();   // prepared but not started: prepare again with these options
    }
    options_ = options;

    programFolder_ = std::make_unique<QTemporaryDir>();
    configFolder_ = std::make_unique<QTemporaryDir>();
    programDir_ = programFolder_->path().toStdString();
    // The earlier values are saved before they are overwritten, so restoreEnvironment can put them
    // back in shutdown.
    oldProgramDir_ = currentEnv("QVIMAGE_PROGRAM_DIR");
    oldConfigHome_ = currentEnv("XDG_CONFIG_HOME");
    setenv("QVIMAGE_PROGRAM_DIR", programDir_.c_str(), 1);
    // A configHome given by the test is used as it stands, so it outlives this harness; otherwise
    // the private folder is used, and it is removed in shutdown.
    setenv("XDG_CONFIG_HOME",
           options_.configHome.empty() ? configFolder_->path().toLocal8Bit().constData()
                                       : options_.configHome.c_str(),
           1);

    fw::Profile::setRegistryKey("QVImageV052");
    for (const auto& [key, value] : options_.profileInts)
        fw::Profile::writeInt(kSection, key, value);
    for (const auto& [key, value] : options_.profileStrings)
        fw::Profile::writeString(kSection, key, value);

    camlib::SimCameraSet cameras = camlib::builtInCameras();
    if (options_.camerasFile) {
        std::string error;
        // A refused cameras file is recorded as a test failure, but preparation goes on with the
        // set as the parser left it.
        if (!camlib::parseCameraFile(*options_.camerasFile, &cameras, &error))
            ADD_FAILURE() << "cameras file refused: " << error;
    }
    sim_ = std::make_unique<camlib::SimCameraLibrary>(cameras);
    sim_->setTimeScale(options_.timeScale);
    sim_->setFixedFrameTime(options_.fixedFrameTime);
    sim_->setCallLogLimit(options_.callLogLimit);
    // With drivenClock, the program's clock is manualClock_ for as long as clockInstalled_ holds a
    // value, and the simulated library is given libClock_.
    if (options_.drivenClock) {
        clockInstalled_.emplace(&manualClock_);
        libClock_ = std::make_unique<FrameworkLibClock>();
        sim_->setClock(libClock_.get());
    }
    // The simulated library stays installed until libraryInstalled_ is reset in shutdown, which
    // happens before sim_ itself is destroyed.
    libraryInstalled_.emplace(sim_.get());

    messages_ = std::make_unique<fw::testing::GTestMessageRecorder>();
    fileDialogs_ = std::make_unique<fw::testing::GTestFileDialogs>();
    // The runner captures this, so shutdown clears it before the harness goes. A dialog with no
    // handler fails the test and ends as IdCancel.
    fw::Dialog::setModalRunner([this](fw::Dialog& dialog) {
        if (modalHandler_)
            return modalHandler_(dialog);
        ADD_FAILURE() << "modal dialog nobody expected: \""
                      << dialog.windowTitle().toStdString() << "\"";
        return int(fw::IdCancel);
    });
    prepared_ = true;
}

bool ProgramHarness::initInstance()
{
    // When nothing was prepared, the stored options are used: the defaults on first use.
    if (!prepared_)
        prepare(options_);
    app_ = std::make_unique<CVantorApp>();
    const bool ok = app_->InitInstance();
    // Recorded straight after InitInstance so that shutdown can delete the frame if nothing else
    // has.
    frame_->frame = mainFrame();
    return ok;
}

void ProgramHarness::fireStartupTimer()
{
    CMainFrame* frame = mainFrame();
    if (!frame) {
        ADD_FAILURE() << "no main window to fire the start-up timer of";
        return;
    }
    // The real timer is stopped before the handler is called directly, so the start-up work is not
    // triggered a second time.
    frame->stopTimer(TimerStartup);
    frame->OnTimer(TimerStartup);
    fw::runPendingDestruction();
}

bool ProgramHarness::start()
{
    if (!prepared_)
        prepare(options_);
    if (!initInstance())
        return false;
    if (options_.hideSplash && CSplashWnd::instance())
        CSplashWnd::instance()->HideSplash();
    if (options_.fireStartupTimer)
        fireStartupTimer();
    if (options_.hideSplash && CSplashWnd::instance())
        CSplashWnd::instance()->HideSplash();
    return true;
}

int ProgramHarness::shutdown()
{
    // Stays -1 when no program was started.
    int code = -1;
    if (app_) {
        // Order matters here: documents close, then ExitInstance runs, then the frame is deleted,
        // and only then the application object; deferred deletions are run between each step so
        // none outlives what it refers to.
        app_->closeAllDocuments();
        fw::runPendingDestruction();
        if (CSplashWnd::instance())
            CSplashWnd::instance()->HideSplash();
        code = app_->ExitInstance();
        fw::runPendingDestruction();
        // The QPointer is null when ExitInstance or a deferred deletion already destroyed the
        // frame, so it is deleted only once.
        if (frame_->frame)
            delete frame_->frame.data();
        app_->setMainWindow(nullptr);
        fw::runPendingDestruction();
        QCoreApplication::processEvents();
        fw::runPendingDestruction();
        app_.reset();
    }
    if (prepared_) {
        // Teardown runs roughly in reverse of prepare. The runner capturing this goes first, and
        // the message recorder reports unshown boxes as it is destroyed. Library and clock are
        // uninstalled before the objects they point at are destroyed, and the environment is
        // restored before the folders it names are removed.
        fw::Dialog::setModalRunner(nullptr);
        fileDialogs_.reset();
        messages_.reset();   // reports every expected box that was not shown
        libraryInstalled_.reset();
        clockInstalled_.reset();
        sim_.reset();
        libClock_.reset();
        restoreEnvironment();
        programFolder_.reset();
        configFolder_.reset();
        prepared_ = false;
    }
    return code;
}

void ProgramHarness::restoreEnvironment()
{
    restoreEnv("QVIMAGE_PROGRAM_DIR", oldProgramDir_);
    restoreEnv("XDG_CONFIG_HOME", oldConfigHome_);
}

CMainFrame* ProgramHarness::mainFrame() const
{
    if (!app_)
        return nullptr;
    return app_->MainFrame();
}

CVantorDoc* ProgramHarness::activeDocument() const
{
    CMainFrame* frame = mainFrame();
    return frame ? dynamic_cast<CVantorDoc*>(frame->activeDocument()) : nullptr;
}

bool ProgramHarness::runCommand(fw::CommandId id)
{
    CMainFrame* frame = mainFrame();
    if (!frame) {
        ADD_FAILURE() << "command " << id << " without a main window";
        return false;
    }
    const bool ran = frame->executeCommand(id);
    fw::runPendingDestruction();
    return ran;
}

bool ProgramHarness::commandEnabled(fw::CommandId id)
{
    CMainFrame* frame = mainFrame();
    return frame && frame->commandState(id).enabled();
}

bool ProgramHarness::commandChecked(fw::CommandId id)
{
    CMainFrame* frame = mainFrame();
    return frame && frame->commandState(id).checkedState().value_or(false);
}

void ProgramHarness::pump()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    fw::runPendingDestruction();
}

bool ProgramHarness::pumpUntil(const std::function<bool()>& predicate,
                               std::chrono::milliseconds timeout)
{
    QElapsedTimer timer;
    timer.start();
    // The predicate is tested before any dispatching, so one that already holds returns true at
    // once.
    while (!predicate()) {
        // With the 5000 ms default, once 5000 ms have elapsed the predicate gets one last check
        // and its result is returned.
        if (timer.elapsed() >= timeout.count())
            return predicate();
        // Each turn dispatches for at most 10 ms, runs deferred deletions, then sleeps 1 ms, so a
        // busy program cannot hold the loop beyond the timeout by much.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        fw::runPendingDestruction();
        QThread::msleep(1);
    }
    return true;
}

void ProgramHarness::runIdle()
{
    if (app_)
        app_->runIdle();
}

void ProgramHarness::advanceClock(double seconds)
{
    // Without drivenClock the manual clock is not installed, so moving it would change nothing;
    // this is reported as a failure.
    if (!options_.drivenClock) {
        ADD_FAILURE() << "advanceClock needs drivenClock";
        return;
    }
    manualClock_.advance(seconds);
}

void ProgramHarness::writeProgramFile(const std::string& name, const std::string& bytes) const
{
    // Written in binary mode so the bytes reach the file unchanged; the stream check afterwards
    // also catches a file that could not be opened.
    std::ofstream out(programDir_ + "/" + name, std::ios::binary);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << name << " into the program folder";
}

void ProgramFixture::SetUp()
{
    // programOptions() is virtual, so a derived fixture supplies its own. If start fails,
    // ASSERT_TRUE leaves SetUp, and TearDown still shuts down.
    prepare(programOptions());
    if (options().startAtSetUp) {
        ASSERT_TRUE(start()) << "the program refused to start";
    }
}

void ProgramFixture::TearDown() { shutdown(); }

// Both boxes are expected in the order the command shows them; verify right after reports any that
// were not shown without waiting for shutdown.
bool ProgramHarness::calibrateAnsweringOk()
{
    messages().expect("Calibrating the camera.\nPlease block all light to the camera.\n"
                      "Press the OK button when ready.",
                      fw::MsgIcon::Warning, fw::MsgButtons::OkCancel, fw::MsgAnswer::Ok);
    messages().expect("Please restore light to the camera.");
    const bool ran = runCommand(cmd::Calibrate);
    messages().verify();
    return ran;
}

}  // namespace qvtest
