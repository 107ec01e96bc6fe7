// Start-up paths of the main window: library failure, no camera, one camera, the remembered
// camera, and experiments found by chip name.
#include "support/ProgramFixture.h"

#include "app/ExperimentFile.h"
#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "framework/StatusBar.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"

#include <QMenu>

#include <algorithm>
#include <cstring>

namespace {

using fw::MsgIcon;

// Each test starts the program itself, so it can first arrange library failures, profile values or
// experiment files. Tests needing other options call prepare with a ProgramOptions built from
// scratch, which sets startAtSetUp to false again.
class StartupTest : public qvtest::ProgramFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        // Without this the fixture would start the program in SetUp, before a test could call
        // failCall or write experiment files.
        o.startAtSetUp = false;
        return o;
    }

    // Whether the main frame's own update rule would enable the command, also for a command
    // whose window is still to come (and which is disabled until it comes).
    bool updateRuleEnables(int id, void (CMainFrame::*rule)(fw::CommandUi&)) const
    {
        // A fresh CommandUi goes through the rule by member pointer, and its enabled flag is read
        // back, so the answer is the rule's own and not the menu's or toolbar's current state.
        fw::CommandUi ui(id);
        (mainFrame()->*rule)(ui);
        return ui.enabled();
    }

    // Successful OpenCamera calls from the simulated library's log, in the order they were made,
    // named by each call's text; a failed opening is left out.
    std::vector<std::string> openedCameras() const
    {
        std::vector<std::string> names;
        for (const auto& call : sim().callLog())
            if (call.name == "OpenCamera" && call.ok)
                names.push_back(call.text);
        return names;
    }
};

// A camera list holding just one camera, whose chip name BC-640 the one-camera test checks and
// with which m_bSeveralCameras stays false.
const char* kOneCamera =
    "camera Bench Camera\n"
    "chip BC-640\n"
    "size 640 480\n"
    "port Normal\n"
    "speed 100 12 8 4 1-3\n";

TEST_F(StartupTest, LibraryThatFailsToInitialiseLeavesAUsableWindowWithoutCamera)
{
    // The code given to failCall comes back in both the library message and the camera message
    // that follows it.
    sim().failCall("InitLibrary", 4242);
    messages().expect("Cannot initialize ZETRA library\n\nMake sure ZETRA32.DLL is installed in the "
                      "appropriate path\nZETRA error code = 4242",
                      MsgIcon::Error);
    messages().expect("Cannot open camera\n\nZETRA error code = 4242", MsgIcon::Error);
    ASSERT_TRUE(start());

    CVantorApp& a = *app();
    EXPECT_FALSE(a.m_bLibraryReady);
    EXPECT_FALSE(a.m_bExposureReady);
    EXPECT_FALSE(a.m_bCameraOpen);
    // Once the library fails, neither the exposure functions nor the camera count are asked for.
    EXPECT_EQ(sim().callCount("InitExposure"), 0);
    EXPECT_EQ(sim().callCount("GetCameraCount"), 0);
    EXPECT_TRUE(mainFrame()->isVisible());
    EXPECT_FALSE(mainFrame()->m_pOpModeDlg->hasWindow());
    // The experiments of the application's start are there and the remembered one is current.
    EXPECT_GT(a.m_nExperiments, 0);
    EXPECT_EQ(a.m_nCurrentExperiment[0], cmd::FirstExperiment);
    // Compared byte for byte: the active experiment is an exact copy of the first table slot.
    EXPECT_EQ(std::memcmp(&a.m_activeExperiment, &a.m_experiments[0], sizeof(ExperimentRecord)), 0);
    EXPECT_EQ(a.SettingsMode(), SettingsNone);
    // Images made without a camera have 12-bit levels.
    EXPECT_EQ(a.m_camera.levels[a.m_camera.currentPort], 4096);

    // Commands that need a camera are refused, while Exposure and Operating Mode stay available
    // without one.
    for (int id : {cmd::Focus, cmd::Acquire, cmd::Scan, cmd::Video, cmd::Calibrate, cmd::CcdInfo,
                   cmd::PropertiesAcquire, cmd::PropertiesFocus})
        EXPECT_FALSE(commandEnabled(id)) << id;
    for (int id : {cmd::Exposure, cmd::OperatingMode})
        EXPECT_TRUE(commandEnabled(id)) << id;
    // Experiment Setup is checked through its update rule, since its window is not built yet and
    // the command would read as disabled.
    EXPECT_TRUE(updateRuleEnables(cmd::ExperimentSetup, &CMainFrame::OnUpdateExperimentSetup));
    // Commands whose windows are not built yet are disabled rather than doing nothing.
    for (int id : {cmd::SelectCamera, cmd::SetRoi, cmd::SetFullCcd})
        EXPECT_FALSE(commandEnabled(id)) << id;

    // The exit still calls both uninitialisations, shows their failures and returns 1.
    messages().expect("Cannot uninitialize ZETRA exposure functions\n\nZETRA error code = 3002",
                      MsgIcon::Error);
    messages().expect("Cannot uninitialize ZETRA library\n\nZETRA error code = 3001",
                      MsgIcon::Error);
    // The two uninitialisation failures expected just above must be shown before the exit code of
    // 1 comes back.
    EXPECT_EQ(shutdown(), 1);
}

TEST_F(StartupTest, ExposureFunctionsThatFailToInitialiseOpenNoCamera)
{
    // The library initialises but the exposure functions fail, so the library flag is set, the
    // exposure flag is not, and no camera opening is tried.
    sim().failCall("InitExposure", 77);
    messages().expect("Cannot initialize ZETRA exposure functions\n\nZETRA error code = 77",
                      MsgIcon::Error);
    messages().expect("Cannot open camera\n\nZETRA error code = 77", MsgIcon::Error);
    ASSERT_TRUE(start());
    EXPECT_TRUE(app()->m_bLibraryReady);
    EXPECT_FALSE(app()->m_bExposureReady);
    EXPECT_FALSE(app()->m_bCameraOpen);
    EXPECT_EQ(sim().callCount("OpenCamera"), 0);

    // Without both initialisations the Operating Mode command does not retry the camera.
    messages().expect("Cannot open camera\n\nZETRA error code = 77", MsgIcon::Error);
    // The command reports the camera error again but, as the unchanged GetCameraCount count shows,
    // makes no new attempt.
    EXPECT_TRUE(runCommand(cmd::OperatingMode));
    EXPECT_EQ(sim().callCount("GetCameraCount"), 0);
    messages().expect("Cannot uninitialize ZETRA exposure functions\n\nZETRA error code = 3002",
                      MsgIcon::Error);
}

TEST_F(StartupTest, NoCameraReportsTheLibraryCodeAndTheOperatingModeCommandRetries)
{
    // The last argument picks which call fails, here only the first, so the retry made by the
    // Operating Mode command succeeds.
    sim().failCall("GetCameraCount", 1234, 1);
    messages().expect("Cannot open camera\n\nZETRA error code = 1234", MsgIcon::Error);
    ASSERT_TRUE(start());
    EXPECT_FALSE(app()->m_bCameraOpen);
    EXPECT_TRUE(mainFrame()->isVisible());
    EXPECT_FALSE(commandEnabled(cmd::Acquire));

    // The next try finds the camera: the operating-mode window opens.
    EXPECT_TRUE(runCommand(cmd::OperatingMode));
    EXPECT_TRUE(app()->m_bCameraOpen);
    EXPECT_TRUE(mainFrame()->m_pOpModeDlg->hasWindow());
    EXPECT_TRUE(mainFrame()->m_bOpModeShown);
    EXPECT_TRUE(commandEnabled(cmd::Acquire));
}

TEST_F(StartupTest, OneCameraOpensWithItsOperatingModeWindow)
{
    // The options are built by a lambda called in place; they are complete, so startAtSetUp is
    // given again.
    prepare([] {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        o.camerasFile = kOneCamera;
        // Camera 0 is the only camera in kOneCamera, so the remembered number needs no switch.
        o.profileInts["LAST CAMERA"] = 0;
        return o;
    }());
    ASSERT_TRUE(start());
    CVantorApp& a = *app();
    EXPECT_TRUE(a.m_bCameraOpen);
    EXPECT_FALSE(a.m_bSeveralCameras);
    EXPECT_EQ(a.m_nLastCamera, 0);
    EXPECT_STREQ(a.m_camera.chipName, "BC-640");
    EXPECT_FALSE(mainFrame()->m_bColorCamera);
    EXPECT_TRUE(mainFrame()->isVisible());
    EXPECT_TRUE(mainFrame()->m_pOpModeDlg->hasWindow());
    EXPECT_TRUE(commandChecked(cmd::OperatingMode));
    // With one camera the Select Camera rule refuses; the remembered-camera test shows it enabled
    // once there are several.
    EXPECT_FALSE(updateRuleEnables(cmd::SelectCamera, &CMainFrame::OnUpdateSelectCamera));
    EXPECT_TRUE(commandEnabled(cmd::Acquire));
    EXPECT_EQ(openedCameras(), std::vector<std::string>{"Bench Camera"});

    // The Operating Mode command now toggles the window.
    EXPECT_TRUE(runCommand(cmd::OperatingMode));
    EXPECT_FALSE(mainFrame()->m_pOpModeDlg->hasWindow());
    EXPECT_FALSE(commandChecked(cmd::OperatingMode));
    EXPECT_TRUE(runCommand(cmd::OperatingMode));
    EXPECT_TRUE(mainFrame()->m_pOpModeDlg->hasWindow());
    EXPECT_TRUE(commandChecked(cmd::OperatingMode));
}

TEST_F(StartupTest, RememberedCameraIsOpenedBySwitching)
{
    prepare([] {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        // Camera 0 is opened first and the program then switches to camera 1, so the log names
        // both, in that order.
        o.profileInts["LAST CAMERA"] = 1;
        return o;
    }());
    ASSERT_TRUE(start());
    CVantorApp& a = *app();
    EXPECT_EQ(cameraNumber(a.m_camera), 1);
    EXPECT_EQ(a.m_nLastCamera, 1);
    EXPECT_TRUE(a.m_bSeveralCameras);
    EXPECT_STREQ(a.m_camera.chipName, "QVS-1392C");
    EXPECT_TRUE(mainFrame()->m_bColorCamera);
    EXPECT_EQ(openedCameras(),
              (std::vector<std::string>{"Simulated Mono 1392", "Simulated Colour 1392"}));
    EXPECT_TRUE(updateRuleEnables(cmd::SelectCamera, &CMainFrame::OnUpdateSelectCamera));
}

TEST_F(StartupTest, FailedSwitchToTheRememberedCameraKeepsTheFirstSilently)
{
    prepare([] {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        o.profileInts["LAST CAMERA"] = 2;
        return o;
    }());
    // The second OpenCamera call is the switch; it fails with no message expected, camera 0 stays
    // open, and the remembered number falls back to 0.
    sim().failCall("OpenCamera", 99, 2);   // the second opening fails
    ASSERT_TRUE(start());
    EXPECT_TRUE(app()->m_bCameraOpen);
    EXPECT_EQ(cameraNumber(app()->m_camera), 0);
    EXPECT_EQ(app()->m_nLastCamera, 0);
}

// Run once for each remembered number that names no built-in camera.
class RememberedOutOfRangeTest : public StartupTest, public ::testing::WithParamInterface<int> {};

TEST_P(RememberedOutOfRangeTest, FirstCameraStaysAndBecomesTheRememberedOne)
{
    // The lambda captures this so that GetParam can be read inside it.
    prepare([this] {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        o.profileInts["LAST CAMERA"] = GetParam();
        return o;
    }());
    ASSERT_TRUE(start());
    EXPECT_TRUE(app()->m_bCameraOpen);
    EXPECT_EQ(cameraNumber(app()->m_camera), 0);
    EXPECT_EQ(app()->m_nLastCamera, 0);
    // Only one opening: an out-of-range number causes no switch attempt at all.
    EXPECT_EQ(openedCameras(), std::vector<std::string>{"Simulated Mono 1392"});
}

// Three built-in cameras: 3 and 7 are not below the count; 12 and -4 are no camera number.
INSTANTIATE_TEST_SUITE_P(Numbers, RememberedOutOfRangeTest, ::testing::Values(3, 7, 12, -4));

// An experiment file of the given chip with experiments of the given names.
void writeExperimentFile(const std::string& folder, int camera, char letter, const char* chip,
                         const std::vector<std::string>& names)
{
    // Value-initialised, so unnamed slots stay zero; each named slot gets a zoom of 1.0 and gain
    // index 1 in both halves.
    ExperimentSlots table{};
    for (size_t i = 0; i < names.size(); ++i) {
        setExperimentName(table[i], names[i]);
        table[i].zoom[0] = table[i].zoom[1] = 1.0;
        table[i].gainIndex[0] = table[i].gainIndex[1] = 1;
    }
    char chipName[kExperimentChipNameSize] = {};
    // Copying at most one byte less than the buffer keeps the zero from the initialiser, so a long
    // chip name still ends in a terminator.
    std::strncpy(chipName, chip, sizeof chipName - 1);
    const int32_t none[kExperimentCameras] = {};
    ExperimentRecord active{};
    // An ASSERT failing in this void helper returns only from the helper, not from the calling
    // test.
    ASSERT_EQ(SaveExperimentTable(folder, camera, letter, none, active, chipName, table,
                                  int32_t(names.size())),
              ExperimentSaveResult::Written);
}

TEST_F(StartupTest, ExperimentsAreFoundByTheOpenCamerasChipName)
{
    // Two files for camera 0 under letters A and B; only B carries the chip name of the simulated
    // camera that opens first, so B must be chosen.
    writeExperimentFile(programDir(), 0, 'A', "OTHER-CHIP", {"Foreign one", "Foreign two"});
    writeExperimentFile(programDir(), 0, 'B', "QVS-1392M", {"Mine", "Also mine", "Third"});
    ASSERT_TRUE(start());
    CVantorApp& a = *app();
    ASSERT_TRUE(a.m_bCameraOpen);
    EXPECT_EQ(a.m_cExperimentLetter, 'B');
    ASSERT_EQ(a.m_nExperiments, 3);
    EXPECT_EQ(experimentName(a.m_experiments[0]), "Mine");
    EXPECT_EQ(experimentName(a.m_activeExperiment), "Mine");

    // The Image menu lists them after Experiment setup.
    QMenu* image = mainFrame()->popup(mainFrame()->showsWindowMenus(), cmd::ImageMenuPosition);
    ASSERT_NE(image, nullptr);
    std::vector<std::string> items;
    const auto actions = image->actions();
    // Menu entries start one past Experiment setup, and every action after it is taken as an
    // experiment.
    for (int i = cmd::ExperimentSetupPosition + 1; i < actions.size(); ++i)
        items.push_back(actions[i]->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Mine", "Also mine", "Third"}));
}

TEST_F(StartupTest, WindowPlaceAndPanesAtStart)
{
    // The expected rectangles sit at 100,50 and are four fifths of the width and five sixths of
    // the height, rounded down: 1001 gives 800 and 701 gives 584.
    EXPECT_EQ(CMainFrame::PreCreateWindow(QSize(1920, 1080)), QRect(100, 50, 1536, 900));
    EXPECT_EQ(CMainFrame::PreCreateWindow(QSize(1001, 701)), QRect(100, 50, 800, 584));
    prepare([] {
        qvtest::ProgramOptions o;
        o.startAtSetUp = false;
        // Leaving the start-up timer unfired lets the test look at the frame before the camera is
        // touched.
        o.fireStartupTimer = false;
        return o;
    }());
    ASSERT_TRUE(start());
    CMainFrame* frame = mainFrame();
    // Before the start-up timer nothing touched the camera and the window is hidden.
    EXPECT_TRUE(frame->timerRunning(TimerStartup));
    EXPECT_FALSE(frame->isVisible());
    // An empty call log: nothing has yet reached the simulated library.
    EXPECT_EQ(sim().callLog().size(), 0u);
    fw::StatusBar* bar = frame->m_wndStatusBar;
    EXPECT_EQ(bar->paneIds(), (std::vector<int>{PaneLevels, PanePixel}));
    // Before any image the panes hold fixed template texts.
    EXPECT_EQ(bar->paneText(PaneLevels), "Max Intensity: 00000   Magnification: 000%");
    EXPECT_EQ(bar->paneText(PanePixel),
              "X:     ,   Y:     ,  Red:     ,  Green:     ,  Blue:     ");
    fireStartupTimer();
    EXPECT_FALSE(frame->timerRunning(TimerStartup));
    EXPECT_TRUE(frame->isVisible());
    // Idle and no image: the levels pane names the current experiment.
    runIdle();
    // After an idle update the shown levels text is the first experiment's name, and the pixel
    // pane shows nothing.
    EXPECT_EQ(bar->paneShownText(PaneLevels), std::string(experimentName(app()->m_experiments[0])));
    EXPECT_EQ(bar->paneShownText(PanePixel), "");
}

}  // namespace
