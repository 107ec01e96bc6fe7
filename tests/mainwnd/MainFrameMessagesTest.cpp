// The main frame's private messages, its status panes, the zoom commands and the run rules of
// the commands that start runs of their own.
#include "support/ProgramFixture.h"
#include "support/RunStateTestAccess.h"

#include "app/ExperimentRecord.h"
#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/StatusBar.h"
#include "framework/ToolBar.h"
#include "mainwnd/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

namespace {

class MainFrameMessagesTest : public qvtest::ProgramFixture {
protected:
    CMainFrame& frame() { return *mainFrame(); }
    CVantorView& view() { return *frame().ActiveImageView(); }
    fw::StatusBar& bar() { return *frame().m_wndStatusBar; }

    // An acquired image in its window, and the camera property window on its Color Control page.
    void imageWithColorControl()
    {
        ASSERT_TRUE(runCommand(cmd::Acquire));
        ASSERT_NE(frame().ActiveImageView(), nullptr);
        ASSERT_TRUE(runCommand(cmd::BrightnessContrast));
        ASSERT_NE(frame().m_pCamPropFrm, nullptr);
        frame().ActiveImageDocument()->m_bUnsaved = 0;
    }

    DisplaySettings& pageSettings() { return frame().m_pCamPropFrm->m_pSheet->m_rgb.m_settings; }

    // The image window takes the focus: it posts MsgApplyColorSettings, delivered here.
    void focusImageWindow()
    {
        frame().ActiveImageFrame()->OnSetFocus();
        QCoreApplication::sendPostedEvents();
    }

    static bool same(const DisplaySettings& a, const DisplaySettings& b)
    {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
};

// The colour camera, whose images show brightness and contrast.
class ColourMessagesTest : public MainFrameMessagesTest {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.profileInts["LAST CAMERA"] = 1;
        return o;
    }
};

TEST_F(ColourMessagesTest, ApplyColorSettingsPreviewsThePageOnTheActiveImage)
{
    imageWithColorControl();
    ASSERT_EQ(view().m_bColor, 1);
    const auto before = view().m_pDisplayBits;
    DisplaySettings changed = view().m_settings;
    changed.brightness = 40;
    pageSettings() = changed;
    focusImageWindow();
    EXPECT_EQ(view().m_settings.brightness, 40);
    EXPECT_NE(view().m_pDisplayBits, before);   // rendered again with the page's settings
    EXPECT_EQ(frame().ActiveImageDocument()->m_bUnsaved, 1);
}

TEST_F(MainFrameMessagesTest, FocusWithTheSettingsTheImageHasChangesNothing)
{
    imageWithColorControl();
    pageSettings() = view().m_settings;
    const auto before = view().m_pDisplayBits;
    focusImageWindow();
    EXPECT_EQ(view().m_pDisplayBits, before);
    EXPECT_EQ(frame().ActiveImageDocument()->m_bUnsaved, 0);
}

TEST_F(ColourMessagesTest, ApplyColorSettingsReachesOnlyAnImageOfTheEditedHalfAndCamera)
{
    imageWithColorControl();
    CVantorDoc& doc = *frame().ActiveImageDocument();
    DisplaySettings changed = view().m_settings;
    changed.brightness = 70;
    changed.contrast = 20;
    pageSettings() = changed;
    const DisplaySettings original = view().m_settings;

    // A Focus image while the sheet edits the Acquire half.
    doc.m_nHalf = SettingsFocus;
    focusImageWindow();
    EXPECT_TRUE(same(view().m_settings, original));
    doc.m_nHalf = SettingsAcquire;

    // An image of another camera.
    const std::string chip = view().m_strChipName;
    view().m_strChipName = "QVS-OTHER";
    focusImageWindow();
    EXPECT_TRUE(same(view().m_settings, original));
    view().m_strChipName = chip;
    EXPECT_EQ(doc.m_bUnsaved, 0);

    // The Acquire image while the sheet edits the Focus half.
    CCamPropSht& sheet = *frame().m_pCamPropFrm->m_pSheet;
    sheet.m_nShownHalf = SettingsFocus;
    focusImageWindow();
    EXPECT_TRUE(same(view().m_settings, original));
    sheet.m_nShownHalf = SettingsAcquire;

    // Both match: the page's settings arrive.
    focusImageWindow();
    EXPECT_EQ(view().m_settings.brightness, 70);
    EXPECT_EQ(view().m_settings.contrast, 20);
}

TEST_F(MainFrameMessagesTest, ApplyColorSettingsWithoutTheCameraPropertyWindowDoesNothing)
{
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ASSERT_EQ(frame().m_pCamPropFrm, nullptr);
    const DisplaySettings original = view().m_settings;
    const auto before = view().m_pDisplayBits;
    focusImageWindow();
    EXPECT_TRUE(same(view().m_settings, original));
    EXPECT_EQ(view().m_pDisplayBits, before);
    // Nor do the balance pick messages before the window was ever opened.
    frame().OnStartBalancePick();
    frame().OnBalancePointPicked();
    EXPECT_EQ(view().m_bPickMode, 0);
    EXPECT_TRUE(same(view().m_settings, original));
}

TEST_F(MainFrameMessagesTest, LevelsPaneShowsLevelsAndZoomWhileTheCursorIsOverTheImage)
{
    ASSERT_TRUE(runCommand(cmd::Acquire));
    CVantorDoc& doc = *frame().ActiveImageDocument();
    doc.m_nLowLevel = 112;
    doc.m_nPeak = 3456;
    view().m_dZoom = 0.75;
    view().m_bMouseInside = 1;
    runIdle();
    EXPECT_TRUE(bar().paneEnabled(PaneLevels));
    EXPECT_EQ(bar().paneShownText(PaneLevels), "Min: 112  Max: 3456   Zoom: 75%");

    // Cursor away, nothing running: the current experiment's name.
    view().m_bMouseInside = 0;
    runIdle();
    const int slot = app()->m_nCurrentExperiment[app()->m_nLastCamera] - cmd::FirstExperiment;
    ASSERT_GE(slot, 0);
    EXPECT_EQ(bar().paneShownText(PaneLevels), std::string(experimentName(app()->m_experiments[slot])));

    // No current experiment: blank.
    const int32_t current = app()->m_nCurrentExperiment[app()->m_nLastCamera];
    app()->m_nCurrentExperiment[app()->m_nLastCamera] = 0;
    runIdle();
    EXPECT_EQ(bar().paneShownText(PaneLevels), "");
    app()->m_nCurrentExperiment[app()->m_nLastCamera] = current;

    // While printing both panes are blank, also with the cursor over the image.
    view().m_bMouseInside = 1;
    app()->m_bPrinting = 1;
    runIdle();
    EXPECT_EQ(bar().paneShownText(PaneLevels), "");
    EXPECT_EQ(bar().paneShownText(PanePixel), "");
    app()->m_bPrinting = 0;
    view().m_bMouseInside = 0;
}

TEST_F(MainFrameMessagesTest, PixelPaneOfAColourImage)
{
    ASSERT_TRUE(runCommand(cmd::Acquire));
    view().m_bColor = 1;
    view().m_ptCursor = QPoint(17, 402);
    view().m_wCursorRgb[0] = 4095;
    view().m_wCursorRgb[1] = 0;
    view().m_wCursorRgb[2] = 77;
    view().m_bMouseInside = 1;
    runIdle();
    EXPECT_EQ(bar().paneShownText(PanePixel), "X: 17,  Y: 402,  RGB: (4095,  0,  77)");
    view().m_bMouseInside = 0;
    runIdle();
    EXPECT_EQ(bar().paneShownText(PanePixel), "");
    view().m_bColor = 0;
}

TEST_F(MainFrameMessagesTest, ZoomWithoutAnImageChangesTheEditedHalfsZoom)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    ASSERT_EQ(frame().ActiveImageFrame(), nullptr);
    half(e.zoom, SettingsAcquire) = 0.5;
    ASSERT_TRUE(runCommand(cmd::ZoomOut));
    EXPECT_DOUBLE_EQ(half(e.zoom, SettingsAcquire), 0.25);
    EXPECT_FALSE(commandEnabled(cmd::ZoomOut));
    EXPECT_TRUE(commandEnabled(cmd::ZoomIn));

    half(e.zoom, SettingsAcquire) = 1.75;
    ASSERT_TRUE(runCommand(cmd::ZoomIn));
    EXPECT_DOUBLE_EQ(half(e.zoom, SettingsAcquire), 2.0);
    EXPECT_FALSE(commandEnabled(cmd::ZoomIn));

    // The Focus half while the sheet edits it.
    app()->RecordSettingsHalf(SettingsFocus);
    half(e.zoom, SettingsFocus) = 1.0;
    ASSERT_TRUE(runCommand(cmd::ZoomOut));
    EXPECT_DOUBLE_EQ(half(e.zoom, SettingsFocus), 0.75);
    EXPECT_DOUBLE_EQ(half(e.zoom, SettingsAcquire), 2.0);
    app()->RecordSettingsHalf(SettingsAcquire);
}

TEST_F(MainFrameMessagesTest, ZoomWithAnImageStepsItsView)
{
    ASSERT_TRUE(runCommand(cmd::Acquire));
    ExperimentRecord& e = app()->m_activeExperiment;
    const double experimentZoom = half(e.zoom, SettingsAcquire);
    view().m_dZoom = 1.75;
    ASSERT_TRUE(runCommand(cmd::ZoomIn));
    EXPECT_DOUBLE_EQ(view().m_dZoom, 2.0);
    EXPECT_FALSE(commandEnabled(cmd::ZoomIn));
    view().m_dZoom = 0.5;
    ASSERT_TRUE(runCommand(cmd::ZoomOut));
    EXPECT_DOUBLE_EQ(view().m_dZoom, 0.25);
    EXPECT_FALSE(commandEnabled(cmd::ZoomOut));
    EXPECT_TRUE(commandEnabled(cmd::ZoomIn));
    EXPECT_DOUBLE_EQ(half(e.zoom, SettingsAcquire), experimentZoom);
}

// Focus, Scan, Calibrate and Merge RGB Planes while another run goes on: the commands are
// disabled, and reached directly (an operating-mode button, a stale menu) they start nothing.
struct OtherRun {
    const char* name;
    OperatingMode mode;
    int focusing, scanning, video;
};

class RunRefusalTest : public MainFrameMessagesTest, public ::testing::WithParamInterface<OtherRun> {};

TEST_P(RunRefusalTest, NothingStartsWhileAnotherRunGoesOn)
{
    const OtherRun r = GetParam();
    ASSERT_TRUE(runCommand(cmd::Acquire));   // an image window, so that Merge is offered
    CVantorApp& a = *app();
    const size_t windows = size_t(frame().m_nImageWindows);
    qvtest::setMode(a, r.mode);
    a.SetReady(false);
    a.SetFocusing(r.focusing);
    a.SetScanning(r.scanning);
    a.SetVideo(r.video);
    sim().clearCallLog();

    const bool focusOwn = r.focusing != 0, scanOwn = r.scanning != 0;
    if (!focusOwn) {
        EXPECT_FALSE(runCommand(cmd::Focus)) << r.name;
    }
    if (!scanOwn) {
        EXPECT_FALSE(runCommand(cmd::Scan)) << r.name;
    }
    EXPECT_FALSE(runCommand(cmd::Calibrate)) << r.name;
    EXPECT_FALSE(runCommand(cmd::MergeRgb)) << r.name;

    // Called directly: no dialog (an unexpected one fails the test), no window, no exposure.
    // (Focus given during Video stops the video: that is Focus's own stop.)
    if (!focusOwn && r.mode != ModeVideo)
        a.OnFocus();
    if (!scanOwn)
        a.OnScan();
    frame().OnMergeRgb();
    EXPECT_EQ(size_t(frame().m_nImageWindows), windows) << r.name;
    EXPECT_EQ(a.Mode(), r.mode) << r.name;
    EXPECT_EQ(frame().m_bMergeOpen, 0) << r.name;
    for (const camlib::SimCall& c : sim().callLog()) {
        EXPECT_NE(c.name, "StartSequence") << r.name;
        EXPECT_NE(c.name, "StartContinuous") << r.name;
    }

    qvtest::setMode(a, ModeIdle);
    a.SetReady(true);
    a.SetFocusing(false);
    a.SetScanning(false);
    a.SetVideo(false);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunRefusalTest,
    ::testing::Values(OtherRun{"Focus", ModeFocus, 1, 0, 0}, OtherRun{"Scan", ModeScan, 0, 1, 0},
                      OtherRun{"Video", ModeVideo, 0, 0, 1}, OtherRun{"Acquire", ModeAcquire, 0, 0, 0},
                      OtherRun{"Dark", ModeDark, 0, 0, 0}),
    [](const ::testing::TestParamInfo<OtherRun>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(MainFrameMessagesTest, RunTextStaysInTheLevelsPaneWithOrWithoutACurrentExperiment)
{
    ASSERT_TRUE(runCommand(cmd::Acquire));
    CVantorApp& a = *app();
    const int cam = a.m_nLastCamera;
    const int32_t current = a.m_nCurrentExperiment[cam];
    for (int32_t experiment : {current, int32_t(0)}) {
        a.m_nCurrentExperiment[cam] = experiment;
        qvtest::setMode(a, ModeFocus);
        frame().SetLevelsPaneText("Focus Mode: Image #7");
        runIdle();
        EXPECT_TRUE(bar().paneEnabled(PaneLevels)) << experiment;
        EXPECT_EQ(bar().paneShownText(PaneLevels), "Focus Mode: Image #7") << experiment;
        // The cursor over the image shows its levels meanwhile.
        view().m_bMouseInside = 1;
        runIdle();
        EXPECT_EQ(bar().paneShownText(PaneLevels).rfind("Min: ", 0), 0u) << experiment;
        view().m_bMouseInside = 0;
        qvtest::setMode(a, ModeIdle);
    }
    a.m_nCurrentExperiment[cam] = current;
}

TEST_F(MainFrameMessagesTest, LevelsPaneNamesOnlyAnExperimentOfTheTable)
{
    CVantorApp& a = *app();
    const int cam = a.m_nLastCamera;
    ASSERT_LT(a.m_nExperiments, kExperimentSlots);
    // A current experiment past the end of the table (a stale profile value) names nothing.
    a.m_nCurrentExperiment[cam] = cmd::FirstExperiment + a.m_nExperiments;
    runIdle();
    EXPECT_FALSE(bar().paneEnabled(PaneLevels));
    EXPECT_EQ(bar().paneShownText(PaneLevels), "");
    a.m_nCurrentExperiment[cam] = cmd::FirstExperiment + a.m_nExperiments - 1;
    runIdle();
    EXPECT_EQ(bar().paneShownText(PaneLevels),
              std::string(experimentName(a.m_experiments[a.m_nExperiments - 1])));
}

}  // namespace
