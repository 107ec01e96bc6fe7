// The experiment menu, the operating-mode window's buttons and the run commands' update rules.
#include "support/ProgramFixture.h"
#include "support/RunStateTestAccess.h"

#include "app/ExperimentRecord.h"
#include "program/VantorApp.h"
#include "framework/Dialog.h"
#include "framework/Pump.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "mainwnd/AboutDlg.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "mainwnd/SplashWnd.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include <cstring>

namespace {

// Fixture helpers that read the main frame's menus and the application's current experiment,
// shared by every test below through derivation.
class MainWindowTest : public qvtest::ProgramFixture {
protected:
    // Picks the Image popup from whichever menu set the frame now shows, so the helpers follow the
    // switch to the image-window menus once an image opens.
    QMenu* imageMenu() { return mainFrame()->popup(mainFrame()->showsWindowMenus(), cmd::ImageMenuPosition); }

    std::vector<std::string> experimentItems()
    {
        std::vector<std::string> out;
        const auto actions = imageMenu()->actions();
        // Every action after the Experiment Setup entry is taken as an experiment item; a table of
        // N experiments thus gives N strings in table order.
        for (int i = cmd::ExperimentSetupPosition + 1; i < actions.size(); ++i)
            out.push_back(actions[i]->text().toStdString());
        return out;
    }

    bool menuChecked(int id) { return mainFrame()->menuItemChecked(id); }
    // The current experiment is kept per camera as a menu command id (FirstExperiment for table
    // slot 0); a value of 0 means none is current.
    int current() { return app()->m_nCurrentExperiment[app()->m_nLastCamera]; }
};

// The frame keeps two menu sets: five popups while no image window is open, six (with &Window)
// once one is, and each set keeps its own item spellings.
TEST_F(MainWindowTest, MenusWithoutAnImageWindow)
{
    CMainFrame* f = mainFrame();
    ASSERT_FALSE(f->showsWindowMenus());
    ASSERT_EQ(f->popupCount(false), 5);
    ASSERT_EQ(f->popupCount(true), 6);
    std::vector<std::string> titles;
    for (int i = 0; i < f->popupCount(true); ++i)
        titles.push_back(f->popup(true, i)->title().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Image", "&Camera", "&View", "&Window", "&Help"}));
    QMenu* image = f->popup(false, 1);
    // The two sets spell this item differently ("setup" against "Setup"), so each is pinned on its
    // own.
    EXPECT_EQ(image->actions()[5]->text().toStdString(), "&Experiment setup...");
    EXPECT_EQ(f->popup(true, 1)->actions()[5]->text().toStdString(), "&Experiment Setup...");
    // Zoom In is reached by id in the main set but by position (View popup, item 7) in the
    // image-window set, each with its own accelerator letter.
    EXPECT_EQ(f->menuAction(cmd::ZoomIn)->text().toStdString(), "Zoom I&n");
    EXPECT_EQ(f->popup(true, 3)->actions()[7]->text().toStdString(), "&Zoom In");
}

TEST_F(MainWindowTest, ExperimentMenuListsTheTableWithTheCheckOnTheCurrent)
{
    CVantorApp& a = *app();
    ASSERT_GE(a.m_nExperiments, 2);
    std::vector<std::string> names;
    for (int s = 0; s < a.m_nExperiments; ++s)
        names.push_back(std::string(experimentName(a.m_experiments[s])));
    EXPECT_EQ(experimentItems(), names);
    // Both menu sets hold the items.
    EXPECT_EQ(mainFrame()->popup(true, 1)->actions().size(), 6 + a.m_nExperiments);

    EXPECT_EQ(current(), cmd::FirstExperiment);
    EXPECT_TRUE(menuChecked(cmd::FirstExperiment));
    EXPECT_FALSE(menuChecked(cmd::FirstExperiment + 1));

    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 1));
    EXPECT_EQ(current(), cmd::FirstExperiment + 1);
    // Selecting an item copies the whole table slot into the working copy; the byte comparison
    // covers every field of the record at once.
    EXPECT_EQ(std::memcmp(&a.m_activeExperiment, &a.m_experiments[1], sizeof(ExperimentRecord)), 0);
    EXPECT_FALSE(menuChecked(cmd::FirstExperiment));
    EXPECT_TRUE(menuChecked(cmd::FirstExperiment + 1));

    // The checked one again: none is current, the working copy stays.
    a.RecordSettingsHalf(SettingsFocus);
    // Choosing the item that is already checked toggles it off: the current id drops to 0 while
    // the working copy keeps slot 1's values.
    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 1));
    EXPECT_EQ(current(), 0);
    EXPECT_FALSE(menuChecked(cmd::FirstExperiment + 1));
    EXPECT_EQ(std::memcmp(&a.m_activeExperiment, &a.m_experiments[1], sizeof(ExperimentRecord)), 0);
    EXPECT_EQ(a.SettingsMode(), SettingsNone);
    // With no current experiment the levels pane is blank.
    runIdle();
    EXPECT_EQ(mainFrame()->m_wndStatusBar->paneShownText(PaneLevels), "");
}

// The items are drawn alike from the moment they are built: each a check item, before any
// update has ticked the current one, in both menu sets, at start and after an image window
// rebuilt them.
TEST_F(MainWindowTest, EveryExperimentItemIsACheckItemFromTheStart)
{
    CVantorApp& a = *app();
    ASSERT_GE(a.m_nExperiments, 2);
    auto expectCheckItems = [&](const char* when) {
        for (bool withWindows : {false, true}) {
            const auto actions = mainFrame()->popup(withWindows, cmd::ImageMenuPosition)->actions();
            // Each set holds the fixed items up to Experiment Setup plus one item per table entry,
            // in both the start menus and those rebuilt for an image window.
            ASSERT_EQ(actions.size(), cmd::ExperimentSetupPosition + 1 + a.m_nExperiments) << when;
            for (int i = cmd::ExperimentSetupPosition + 1; i < actions.size(); ++i)
                EXPECT_TRUE(actions[i]->isCheckable())
                    << when << ", " << (withWindows ? "image menu" : "main menu") << ", item " << i;
        }
    };
    expectCheckItems("at start");
    // Opening an image window makes the frame switch to, and rebuild, the image-window menu set,
    // which is checked again below.
    a.NewImage(32, 24);
    pump();
    ASSERT_TRUE(mainFrame()->showsWindowMenus());
    expectCheckItems("with an image open");
    // The update ticks the current one; the others keep their empty boxes.
    EXPECT_TRUE(menuChecked(cmd::FirstExperiment));
    const auto actions = imageMenu()->actions();
    // ExperimentSetupPosition + 2 is the second experiment, which is not current and so stays
    // checkable but unticked.
    EXPECT_TRUE(actions[cmd::ExperimentSetupPosition + 2]->isCheckable());
    EXPECT_FALSE(actions[cmd::ExperimentSetupPosition + 2]->isChecked());
}

TEST_F(MainWindowTest, SelectingZeroOrAnIdPastTheLastSelectsTheFirst)
{
    CVantorApp& a = *app();
    // Three out-of-range ids: 0, one past the last table entry, and well beyond LastExperiment;
    // each falls back to the first experiment.
    for (int id : {0, cmd::FirstExperiment + a.m_nExperiments, cmd::LastExperiment + 40}) {
        // The current id is reset before each call so that the fallback, not a value left by the
        // previous pass, is what is read.
        a.m_nCurrentExperiment[a.m_nLastCamera] = 0;
        mainFrame()->OnSelectExperiment(id);
        EXPECT_EQ(current(), cmd::FirstExperiment) << id;
    }
    // An id below the first matches nothing: every item loses its check mark and the
    // remembered current experiment is left as it was (the menu shows it again when it opens).
    mainFrame()->OnSelectExperiment(cmd::FirstExperiment - 5);
    const auto actions = imageMenu()->actions();
    for (int i = cmd::ExperimentSetupPosition + 1; i < actions.size(); ++i)
        EXPECT_FALSE(actions[i]->isChecked()) << i;
    EXPECT_EQ(current(), cmd::FirstExperiment);
    EXPECT_TRUE(menuChecked(cmd::FirstExperiment));
}

TEST_F(MainWindowTest, EmptyTableKeepsOnlyTheFixedItems)
{
    CVantorApp& a = *app();
    // With the count at zero the rebuild leaves just the fixed items; the table contents beyond
    // the count are not read.
    a.m_nExperiments = 0;
    mainFrame()->RebuildExperimentMenu();
    EXPECT_TRUE(experimentItems().empty());
    a.RecordSettingsHalf(SettingsAcquire);
    // Selecting the first id with an empty table still ends any recorded settings half.
    mainFrame()->OnSelectExperiment(cmd::FirstExperiment);
    EXPECT_EQ(a.SettingsMode(), SettingsNone);
}

// Expected look of one operating-mode button: whether it can be clicked, whether it shows pressed,
// and its caption.
struct ButtonState {
    bool enabled, pressed;
    const char* text;
};
// One row per operating mode with the expected state of all four buttons.
struct ModeRow {
    unsigned mode;
    ButtonState focus, acquire, scan, video;
};

class SetModeTest : public MainWindowTest, public ::testing::WithParamInterface<ModeRow> {
protected:
    void expectButton(int id, const ButtonState& s)
    {
        // The button is found by its dialog control id; the fatal assertion ends only this helper,
        // so the caller goes on to check the remaining buttons.
        auto* b = mainFrame()->m_pOpModeDlg->window()->controlAs<QPushButton>(id);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->isEnabled(), s.enabled) << id;
        EXPECT_EQ(b->isChecked(), s.pressed) << id;
        EXPECT_EQ(b->text().toStdString(), s.text) << id;
    }
};

TEST_P(SetModeTest, ButtonsFollowTheTable)
{
    const ModeRow row = GetParam();
    COpModeDlg& dlg = *mainFrame()->m_pOpModeDlg;
    ASSERT_TRUE(dlg.hasWindow());
    dlg.SetMode(row.mode);
    expectButton(COpModeDlg::IdFocusButton, row.focus);
    expectButton(COpModeDlg::IdAcquireButton, row.acquire);
    expectButton(COpModeDlg::IdScanButton, row.scan);
    expectButton(COpModeDlg::IdVideoButton, row.video);
}

// Row builders: idleOn is clickable and released, off is greyed and released, stop is the pressed
// running button captioned "Stop".
constexpr ButtonState idleOn(const char* t) { return {true, false, t}; }
constexpr ButtonState off(const char* t) { return {false, false, t}; }
constexpr ButtonState stop() { return {true, true, "Stop"}; }

INSTANTIATE_TEST_SUITE_P(
    Modes, SetModeTest,
    ::testing::Values(
        ModeRow{ModeIdle, idleOn("&Focus"), idleOn("&Acquire"), idleOn("&Scan"), idleOn("&Video")},
        ModeRow{ModeAcquire, off("&Focus"), {true, true, "&Acquire"}, off("&Scan"), off("&Video")},
        ModeRow{ModeScan, off("&Focus"), off("&Acquire"), stop(), off("&Video")},
        ModeRow{ModeFocus, stop(), off("&Acquire"), off("&Scan"), off("&Video")},
        ModeRow{ModeVideo, off("&Focus"), off("&Acquire"), off("&Scan"), stop()}));

TEST_F(MainWindowTest, SetModeOfOtherValuesChangesNothingAndIdleRestoresCaptions)
{
    COpModeDlg& dlg = *mainFrame()->m_pOpModeDlg;
    ASSERT_TRUE(dlg.hasWindow());
    dlg.SetMode(ModeFocus);
    // Values with no row in the table leave the buttons exactly as ModeFocus set them, Stop
    // caption included.
    for (unsigned mode : {4u, 5u, 6u, 7u, 9u, 200u}) {
        dlg.SetMode(mode);
        auto* focus = dlg.window()->controlAs<QPushButton>(COpModeDlg::IdFocusButton);
        auto* scan = dlg.window()->controlAs<QPushButton>(COpModeDlg::IdScanButton);
        EXPECT_TRUE(focus->isEnabled() && focus->isChecked()) << mode;
        EXPECT_EQ(focus->text().toStdString(), "Stop") << mode;
        EXPECT_FALSE(scan->isEnabled()) << mode;
    }
    // Only an explicit idle restores the mnemonic captions.
    dlg.SetMode(ModeIdle);
    EXPECT_EQ(dlg.window()->controlAs<QPushButton>(COpModeDlg::IdFocusButton)->text().toStdString(),
              "&Focus");
}

TEST_F(MainWindowTest, OperatingModeWindowSitsByTheMainWindowsLowerRightCorner)
{
    COpModeDlg& dlg = *mainFrame()->m_pOpModeDlg;
    ASSERT_TRUE(dlg.hasWindow());
    const fw::EdgeRect r = mainFrame()->screenRect();
    // The window is placed at fixed offsets from the frame's screen rectangle; with right 1000 and
    // bottom 800 it would sit at (892, 644).
    EXPECT_EQ(dlg.window()->pos(), QPoint(r.right - 108, r.bottom - 156));
}

TEST_F(MainWindowTest, OperatingModeWindowMadeDuringARunShowsThatRun)
{
    COpModeDlg& dlg = *mainFrame()->m_pOpModeDlg;
    // The window is destroyed and made again while the application is already in Scan, so its
    // first button state must come from the application's mode at creation.
    dlg.destroyWindow();
    qvtest::setMode(*app(), ModeScan);
    ASSERT_TRUE(dlg.Create());
    auto* scan = dlg.window()->controlAs<QPushButton>(COpModeDlg::IdScanButton);
    EXPECT_TRUE(scan->isChecked());
    EXPECT_EQ(scan->text().toStdString(), "Stop");
    EXPECT_FALSE(dlg.window()->controlAs<QPushButton>(COpModeDlg::IdAcquireButton)->isEnabled());
    // Returns the application to idle so the fixture does not tear down in the middle of a run.
    qvtest::setMode(*app(), ModeIdle);
}

TEST_F(MainWindowTest, ReleasingAPressedButtonStopsItsRun)
{
    // The run is under way (its command pumps); the click on the pressed button stops it.
    COpModeDlg& dlg = *mainFrame()->m_pOpModeDlg;
    struct Case {
        int button;
        OperatingMode mode;
        // The stop request expected after the click: Focus, Scan and Acquire set it, while the
        // Video release leaves it at 0 though the mode still goes idle.
        int32_t expectedStop;
    };
    for (const Case& c : {Case{COpModeDlg::IdFocusButton, ModeFocus, 1},
                          Case{COpModeDlg::IdScanButton, ModeScan, 1},
                          Case{COpModeDlg::IdAcquireButton, ModeAcquire, 1},
                          Case{COpModeDlg::IdVideoButton, ModeVideo, 0}}) {
        // Both the dialog and the application are put into the run so that the button starts
        // pressed and its handler sees a running mode.
        dlg.SetMode(c.mode);
        qvtest::setMode(*app(), c.mode);
        // Cleared each pass so that every case reads only the stop request made by its own click.
        app()->SetStopRequest(false);
        auto* b = dlg.window()->controlAs<QPushButton>(c.button);
        b->click();   // toggles to released, then the handler runs
        EXPECT_EQ(app()->Mode(), ModeIdle) << c.button;
        EXPECT_EQ(app()->StopRequest(), c.expectedStop) << c.button;
        // After the release the button is greyed until the next SetMode, which resets it for the
        // following case.
        EXPECT_FALSE(b->isEnabled()) << c.button;
        dlg.SetMode(ModeIdle);
    }
}

// Application flags set before the update (camera open, video, scanning, focusing, ready, mode)
// and the expected enabled state of the four run commands.
struct RunFlags {
    int cameraOpen, video, scanning, focusing, ready;
    OperatingMode mode;
    bool focus, acquire, scan, videoOn;
};

class RunUpdateTest : public MainWindowTest, public ::testing::WithParamInterface<RunFlags> {};

TEST_P(RunUpdateTest, ModesExcludeEachOther)
{
    const RunFlags f = GetParam();
    CVantorApp& a = *app();
    a.m_bCameraOpen = f.cameraOpen;
    a.SetVideo(f.video);
    a.SetScanning(f.scanning);
    a.SetFocusing(f.focusing);
    a.SetReady(f.ready);
    qvtest::setMode(a, f.mode);
    EXPECT_EQ(commandEnabled(cmd::Focus), f.focus);
    EXPECT_EQ(commandEnabled(cmd::Acquire), f.acquire);
    EXPECT_EQ(commandEnabled(cmd::Scan), f.scan);
    EXPECT_EQ(commandEnabled(cmd::Video), f.videoOn);
    EXPECT_EQ(commandChecked(cmd::Focus), f.focusing != 0);
    EXPECT_EQ(commandChecked(cmd::Scan), f.scanning != 0);
    // Video is ticked only when it can be clicked and video is on; Focus and Scan ticks follow
    // their flags alone.
    EXPECT_EQ(commandChecked(cmd::Video), f.videoOn && f.video);
    // Nothing else may start during a run.
    const bool idle = f.mode == ModeIdle && f.ready;
    EXPECT_EQ(commandEnabled(cmd::Calibrate), f.cameraOpen && idle);
    // Every flag is put back to an open, idle, ready camera so that the fixture tears down from a
    // normal state.
    a.m_bCameraOpen = 1;
    a.SetVideo(false);
    a.SetScanning(false);
    a.SetFocusing(false);
    a.SetReady(true);
    qvtest::setMode(a, ModeIdle);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RunUpdateTest,
    ::testing::Values(
        //        cam vid scan foc ready mode        focus  acq    scan   video
        RunFlags{1, 0, 0, 0, 1, ModeIdle, true, true, true, true},
        RunFlags{0, 0, 0, 0, 1, ModeIdle, false, false, false, false},
        // Focus running: Focus stops it; Scan, Video and Acquire are off.
        RunFlags{1, 0, 0, 1, 0, ModeFocus, true, false, false, false},
        RunFlags{1, 0, 1, 0, 0, ModeScan, false, false, true, false},
        RunFlags{1, 1, 0, 0, 0, ModeVideo, false, false, false, true},
        // Acquire running: its second press stops it; nothing else starts.
        RunFlags{1, 0, 0, 0, 0, ModeAcquire, false, true, false, false},
        // Calibrating (dark frame): no run may start.
        RunFlags{1, 0, 0, 0, 0, ModeDark, false, false, false, false}));

TEST_F(MainWindowTest, AcquireCheckFollowsTheModeOnlyWhileReady)
{
    CVantorApp& a = *app();
    qvtest::setMode(a, ModeAcquire);
    EXPECT_TRUE(commandChecked(cmd::Acquire));
    a.SetReady(false);
    // While not ready the rule is expected to leave the check state unset rather than set it
    // either way.
    EXPECT_FALSE(mainFrame()->commandState(cmd::Acquire).checkSet());
    a.SetReady(true);
    qvtest::setMode(a, ModeIdle);
    EXPECT_FALSE(commandChecked(cmd::Acquire));
}

TEST_F(MainWindowTest, CloseDuringARunStopsItAndKeepsTheWindow)
{
    CVantorApp& a = *app();
    qvtest::setMode(a, ModeFocus);
    a.SetFocusing(true);
    a.SetReady(false);
    fw::ToolBar* bar = mainFrame()->m_wndToolBar;
    // The toolbar is given a run's look (greyed and pressed) so the test can see the close put
    // each button back.
    for (int id : {cmd::Scan, cmd::Focus, cmd::Acquire}) {
        bar->setButtonEnabled(id, false);
        bar->setButtonChecked(id, true);
    }
    bar->setButtonEnabled(cmd::Video, false);
    mainFrame()->m_pOpModeDlg->SetMode(ModeFocus);
    // The first close only stops the run: the window stays, a quit is requested, the application
    // becomes ready and idle, and the toolbar and mode window are reset.
    mainFrame()->close();
    EXPECT_TRUE(mainFrame()->isVisible());
    EXPECT_EQ(a.Mode(), ModeIdle);
    EXPECT_EQ(a.QuitRequest(), 1);
    EXPECT_EQ(a.Ready(), 1);
    EXPECT_EQ(a.Focusing(), 0);
    for (int id : {cmd::Scan, cmd::Focus, cmd::Acquire}) {
        EXPECT_TRUE(bar->isButtonEnabled(id)) << id;
        EXPECT_FALSE(bar->isButtonChecked(id)) << id;
    }
    // Video stays greyed after the stop, since it was greyed before the close and nothing above
    // turns it on.
    EXPECT_FALSE(bar->isButtonEnabled(cmd::Video));
    auto* focus = mainFrame()->m_pOpModeDlg->window()->controlAs<QPushButton>(COpModeDlg::IdFocusButton);
    EXPECT_EQ(focus->text().toStdString(), "&Focus");
    // The quit request is cleared so the second close is judged on the idle state alone.
    a.SetQuitRequest(false);
    // Idle now: the next close closes.
    mainFrame()->close();
    EXPECT_FALSE(mainFrame()->isVisible());
}

TEST_F(MainWindowTest, HelpCommandsSayThatNoHelpFileIsInstalled)
{
    for (int id : {cmd::HelpTopics, cmd::Help, cmd::ContextHelp}) {
        // Each command shows one information box, so the expectation is queued anew before each
        // run.
        messages().expect("No help file is installed for QV Image.", fw::MsgIcon::Information);
        EXPECT_TRUE(runCommand(id)) << id;
    }
}

TEST_F(MainWindowTest, AboutBoxNamesTheProgramAndItsVersion)
{
    std::string title, product;
    // Runs when the modal About box opens, reads its title and product line, and closes it with
    // OK.
    onModalDialog([&](fw::Dialog& d) {
        title = d.windowTitle().toStdString();
        product = d.itemText(CAboutDlg::IdProductText);
        return int(fw::IdOk);
    });
    EXPECT_TRUE(runCommand(cmd::About));
    EXPECT_EQ(title, "About QV Image");
    // rfind from position 0 is a prefix test: the product line must start with this text, whatever
    // version number follows.
    EXPECT_EQ(product.rfind("QV Image Version ", 0), 0u) << product;
}

TEST(SplashWindowTest, FirstPressHidesTheSplashAndIsSwallowed)
{
    CSplashWnd::EnableSplash(true);
    QWidget owner;
    CSplashWnd::ShowSplash(&owner);
    ASSERT_NE(CSplashWnd::instance(), nullptr);
    // 520 by 317 pixels is the fixed splash size.
    EXPECT_EQ(CSplashWnd::instance()->size(), QSize(520, 317));
    // Only one at a time.
    CSplashWnd* first = CSplashWnd::instance();
    // A second show while one is up keeps the same instance rather than making another.
    CSplashWnd::ShowSplash(&owner);
    EXPECT_EQ(CSplashWnd::instance(), first);

    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // A key release and a mouse move are let through and leave the splash up.
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&release));
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&move));
    EXPECT_NE(CSplashWnd::instance(), nullptr);

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The first button press is swallowed (true) and hides the splash; the same press after that
    // is let through.
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&press));
    EXPECT_EQ(CSplashWnd::instance(), nullptr);
    // Gone: the next press goes on normally.
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&press));
    // Runs the splash's deferred deletion so no window outlives the test.
    fw::runPendingDestruction();
}

TEST(SplashWindowTest, DisabledSplashShowsNothingAndAKeyHidesAnEnabledOne)
{
    CSplashWnd::EnableSplash(false);
    // With the splash disabled no window is made, and a null owner is accepted.
    CSplashWnd::ShowSplash(nullptr);
    EXPECT_EQ(CSplashWnd::instance(), nullptr);
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(CSplashWnd::instance(), nullptr);
    // A key press, unlike the key release above, hides the splash and is swallowed.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(CSplashWnd::PreTranslateAppMessage(&key));
    EXPECT_EQ(CSplashWnd::instance(), nullptr);
    fw::runPendingDestruction();
}

TEST(SplashWindowTest, AModalBoxHidesTheSplashBeforeItShows)
{
    CSplashWnd::EnableSplash(true);
    CSplashWnd::ShowSplash(nullptr);
    ASSERT_NE(CSplashWnd::instance(), nullptr);
    QDialog box;
    box.setModal(true);
    // Showing any modal dialog removes the splash before the dialog appears.
    box.show();
    EXPECT_EQ(CSplashWnd::instance(), nullptr);
    box.hide();
    fw::runPendingDestruction();
}

}  // namespace

namespace {

// The update rules of the toggles that need an image window (their windows and modes are
// still to come, so the rules are called directly).
TEST_F(MainWindowTest, ImageWindowTogglesAreOffAndDisabledWithoutAnImageWindow)
{
    CMainFrame* f = mainFrame();
    // Each toggle pairs its command id with the frame flag it mirrors and its update rule, held as
    // member pointers so one loop can check all five.
    struct Toggle {
        int id;
        int32_t CMainFrame::*flag;
        void (CMainFrame::*rule)(fw::CommandUi&);
    };
    const Toggle toggles[] = {
        {cmd::SetRoi, &CMainFrame::m_bRoiMode, &CMainFrame::OnUpdateSetRoi},
        {cmd::SetFullCcd, &CMainFrame::m_bFullCcdMode, &CMainFrame::OnUpdateSetFullCcd},
        {cmd::BrightnessContrast, &CMainFrame::m_bColorControlShown,
         &CMainFrame::OnUpdateBrightnessContrast},
        {cmd::Scaling, &CMainFrame::m_bScalingShown, &CMainFrame::OnUpdateScaling},
        {cmd::MergeRgb, &CMainFrame::m_bMergeOpen, &CMainFrame::OnUpdateMergeRgb},
    };
    for (const Toggle& t : toggles) {
        // The flag starts on so that the pass with no image window can show the rule switching it
        // off.
        f->*t.flag = 1;
        // With an image window the toggle shows its state; the last window gone switches it off.
        for (const int32_t windows : {1, 0}) {
            f->m_nImageWindows = windows;
            fw::CommandUi ui(t.id);
            (f->*t.rule)(ui);
            EXPECT_EQ(ui.enabled(), windows != 0) << t.id;
            EXPECT_EQ(ui.checked(), windows != 0) << t.id;
            EXPECT_EQ(f->*t.flag, windows) << t.id;
        }
    }
    // Merge RGB Planes also waits for a run to end.
    f->m_nImageWindows = 1;
    // Merge RGB is greyed during a run even with an image window open; idle and zero windows are
    // restored after.
    qvtest::setMode(*app(), ModeFocus);
    fw::CommandUi merge(cmd::MergeRgb);
    f->OnUpdateMergeRgb(merge);
    EXPECT_FALSE(merge.enabled());
    qvtest::setMode(*app(), ModeIdle);
    f->m_nImageWindows = 0;
}

}  // namespace
