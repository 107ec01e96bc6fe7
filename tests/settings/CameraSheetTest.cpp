// The camera property window in the running program: showing each half, the Exposure and
// Preferences pages loaded from a known record, edited through their controls and applied.
#include "SheetTestSupport.h"

#include "resources/templates/ColorControlTemplate.h"
#include "resources/templates/ExposureTemplate.h"
#include "resources/templates/PreferencesTemplate.h"
#include "resources/templates/ParmsTemplate.h"
#include "resources/templates/RegionTemplate.h"
#include "resources/templates/ShutterTemplate.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"

#include "framework/CaptionWidth.h"
#include "framework/DataExchange.h"
#include "framework/UpDown.h"

#include <QLabel>
#include <algorithm>
#include <functional>
#include <QToolButton>
#include <QLineEdit>
#include "framework/TabRows.h"

using namespace res;
using namespace sheettest;

namespace {

// Every field of both halves that the two pages show, with values unlike the defaults.
void setKnownRecord(ExperimentRecord& e)
{
    // Index 0 is the Acquire half and index 1 the Focus half, as the tests read them back: the
    // Acquire show expects 2000 in the target box and the Focus show expects 1000.
    e.intensityTarget[0] = 2000;   e.intensityTarget[1] = 1000;
    e.imageType[0] = ImageNormal;  e.imageType[1] = ImageRaw;
    e.exposureTime[0] = 0.25;      e.exposureTime[1] = 0.05;
    e.autoExposureLimit[0] = 3.5;  e.autoExposureLimit[1] = 1.5;
    e.zoom[0] = 1.0;               e.zoom[1] = 0.5;
    // 0 shows Manual checked on the Acquire half and 1 shows Automatic on the Focus half, which
    // also decides which of the time and target boxes is enabled.
    e.autoExposure[0] = 0;         e.autoExposure[1] = 1;
    e.sharpen[0] = 1;              e.sharpen[1] = 0;
    e.scaling5To95[0] = 0;         e.scaling5To95[1] = 1;
    e.autoWhiteBalance[0] = 0;     e.autoWhiteBalance[1] = 1;
    e.autoBlackBalance[0] = 0;     e.autoBlackBalance[1] = 1;
    e.reuseWindow[0] = 1;          e.reuseWindow[1] = 0;
    e.saveOnClose[0] = 0;          e.saveOnClose[1] = 1;
    e.redChannel[0] = 1;           e.redChannel[1] = 0;
    e.greenChannel[0] = 0;         e.greenChannel[1] = 1;
    e.blueChannel[0] = 1;          e.blueChannel[1] = 0;
    // The fixed levels start at zero in both halves so the balance rule can be tested on its own
    // when a test sets them.
    e.fixedDisplayMin[0] = 0;      e.fixedDisplayMin[1] = 0;
    e.fixedDisplayMax[0] = 0;      e.fixedDisplayMax[1] = 0;
    e.sequenceFrames[0] = 5;       e.sequenceFrames[1] = 1;
    // Shown in the mode box as "Strobed" for 1 and "Timed" for 0; the byte test stores 2 after
    // choosing Bulb.
    e.exposureMode[0] = 1;         e.exposureMode[1] = 0;
    e.multiplicationGain[0] = 7;   e.multiplicationGain[1] = 3;
    e.circularBuffer[0] = 0;       e.circularBuffer[1] = 1;
    // 2 is the third orientation button (180 degrees) in both halves, because Apply writes
    // orientation and mirrors into both halves together.
    e.rotation[0] = 2;             e.rotation[1] = 2;
    e.mirrorX[0] = 1;              e.mirrorX[1] = 1;
    e.mirrorY[0] = 0;              e.mirrorY[1] = 0;
    // The Acquire value is overwritten in SetUp with the camera's own set point, so only the Focus
    // value is left as written here.
    e.setPoint[0] = -10.0;         e.setPoint[1] = -12.5;
    // Both halves share one region of interest, 4, 6, 64 by 48, which the Region page test expects
    // to find again in the page's tables.
    for (int i = 0; i < 2; ++i) {
        e.regionChoice[i] = 5;
        e.serialOrigin[i] = 4;
        e.parallelOrigin[i] = 6;
        e.serialSize[i] = 64;
        e.parallelSize[i] = 48;
        e.serialBinning[i] = 1;
        e.parallelBinning[i] = 1;
        e.shutterOpenMode[i] = 1;
        e.clearingMode[i] = 1;
        e.clockingMode[i] = 1;
    }
}

// Each test starts from the base fixture's running program with the known record loaded before any
// command shows the property window.
class CameraSheetTest : public SheetFixture {
protected:
    void SetUp() override
    {
        // The base fixture runs first so that app() and the camera exist before the record and
        // camera fields are written.
        SheetFixture::SetUp();
        // The record is set before the window exists, so its first show loads these values and not
        // the defaults.
        setKnownRecord(app()->m_activeExperiment);
        // The set point the camera holds: applying it again is no change.
        app()->m_activeExperiment.setPoint[0] = app()->m_camera.setpoint * 0.01;
        // A dark time unlike both halves' exposure times, so the Dark type test can tell which
        // value the time box shows.
        app()->m_dDarkExposure = 7.5;
        // The camera offers a multiplication gain of 1 to 4095.
        app()->m_camera.multGainAvailable = 1;
        app()->m_camera.multGainMin = 1;
        app()->m_camera.multGainMax = 4095;
    }
    std::string caption() const { return window()->windowTitle().toStdString(); }
    // The user clicks into the main window and then into the property window.
    void focusWindow()
    {
        // The main window is made active first so that activating the property window is a real
        // gain of focus, which is when it takes a new caption and temperature.
        mainFrame()->activateWindow();
        ASSERT_TRUE(pumpUntil([&] { return mainFrame()->isActiveWindow(); }));
        window()->activateWindow();
        ASSERT_TRUE(pumpUntil([&] { return window()->isActiveWindow(); }));
    }
    // True when the page's edit box with this id refuses typing, as the Region page makes its
    // origin and size boxes for a Full CCD choice.
    bool readOnly(fw::Dialog& page, int id) const
    {
        return page.controlAs<QLineEdit>(id)->isReadOnly();
    }
    // The name in the caption's parentheses is the one at the camera's current handle, so it
    // follows a camera switch.
    std::string cameraName() const { return app()->m_camera.cameraNames[app()->m_camera.handle]; }
};

}  // namespace

TEST_F(CameraSheetTest, EachPropertiesCommandOpensTheWindowForItsHalf)
{
    // The window is made by the first Properties command, not at start-up.
    EXPECT_EQ(window(), nullptr);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    focusWindow();
    EXPECT_EQ(caption(), "Camera Acquire Properties (" + cameraName() + ")");
    EXPECT_EQ(app()->SettingsMode(), SettingsAcquire);
    // Each show opens on the Exposure page.
    EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PageExposure);
    // All seven pages exist after a show, on tabs in their order.
    const char* titles[] = {"Exposure", "Region/Binning", "Speed/Gain", "Shutter",
                            "CCD Parameters", "Color Control", "Preferences"};
    ASSERT_EQ(sheet().tabBar()->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(sheet().tabBar()->tabText(i).toStdString(), titles[i]);
        // Every page has its window after the show, not only those whose tab was clicked.
        EXPECT_TRUE(sheet().page(i)->hasWindow()) << titles[i];
    }
    // The Acquire layout: four image types, the sequence size editable, no circular buffer box.
    EXPECT_EQ(exposure().listCount(IDC_EXP_IMAGE_TYPE), 4);
    // Item 1 is Raw, matching the ImageRaw value the record uses as a list position.
    EXPECT_EQ(exposure().listItemText(IDC_EXP_IMAGE_TYPE, 1), "Raw (uncorrected)");
    EXPECT_TRUE(exposure().isItemEnabled(IDC_EXP_SEQUENCE));
    EXPECT_TRUE(exposure().isItemEnabled(IDC_EXP_SEQUENCE_LABEL));
    // The circular buffer box belongs to the Focus half only and is hidden for Acquire.
    EXPECT_FALSE(prefs().control(IDC_PREF_CIRCULAR)->isVisibleTo(&prefs()));
    // Apply starts disabled at the bottom left, Close at the bottom right, below the tabs.
    QPushButton* apply = sheet().button(CCamPropSht::IdApply);
    QPushButton* close = sheet().button(CCamPropSht::IdClose);
    ASSERT_NE(apply, nullptr);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(apply->text(), "&Apply");
    EXPECT_EQ(close->text(), "&Close");
    // With a sheet 300 high, Apply lies at y 275 from x 5 to 80, and Close ends 5 pixels inside
    // the sheet's right edge, since width minus 85 plus 80 is width minus 5.
    EXPECT_EQ(apply->geometry(), QRect(5, sheet().height() - 25, 75, 20));
    EXPECT_EQ(close->geometry(), QRect(sheet().width() - 85, sheet().height() - 25, 80, 20));
    EXPECT_GT(apply->geometry().top(), sheet().tabBar()->geometry().bottom());
    // The window is the sheet, wider where its caption needs it, the sheet in its middle.
    EXPECT_EQ(window()->height(), sheet().height());
    // The window grows only when the caption needs more room than the sheet, and the sheet is then
    // centred: a window 500 wide around a sheet 460 wide puts the sheet at x 20.
    EXPECT_EQ(window()->width(),
              std::max(sheet().width(), fw::captionWidth(*window(), window()->windowTitle())));
    EXPECT_EQ(sheet().pos(), QPoint((window()->width() - sheet().width()) / 2, 0));

    // The second command finds the same window and reloads its pages for the Focus half.
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    EXPECT_EQ(mainFrame()->m_pCamPropFrm, window()) << "made once, then only shown";
    focusWindow();
    EXPECT_EQ(caption(), "Camera Focus Properties (" + cameraName() + ")");
    EXPECT_EQ(app()->SettingsMode(), SettingsFocus);
    // The Focus half offers two image types and no sequence, so its sequence box and label are
    // disabled.
    EXPECT_EQ(exposure().listCount(IDC_EXP_IMAGE_TYPE), 2);
    EXPECT_FALSE(exposure().isItemEnabled(IDC_EXP_SEQUENCE));
    EXPECT_FALSE(exposure().isItemEnabled(IDC_EXP_SEQUENCE_LABEL));
    EXPECT_TRUE(prefs().control(IDC_PREF_CIRCULAR)->isVisibleTo(&prefs()));
}

TEST_F(CameraSheetTest, EveryFieldIsShownFromTheRecord)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CExposure& e = exposure();
    // The list index equals the record's image type value, so the list order follows those values.
    EXPECT_EQ(e.listIndex(IDC_EXP_IMAGE_TYPE), ImageNormal);
    EXPECT_EQ(e.itemText(IDC_EXP_MODE), "Strobed");
    EXPECT_TRUE(e.isItemChecked(IDC_EXP_MANUAL));
    EXPECT_FALSE(e.isItemChecked(IDC_EXP_AUTOMATIC));
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "0.25");
    EXPECT_TRUE(e.isItemEnabled(IDC_EXP_TIME));
    // The target box still shows the stored 2000 although it is disabled.
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_TARGET)) << "manual exposure";
    EXPECT_EQ(e.itemText(IDC_EXP_TARGET), "2000");
    EXPECT_EQ(e.itemText(IDC_EXP_LIMIT), "3.5");
    EXPECT_EQ(e.itemText(IDC_EXP_SEQUENCE), "5");
    EXPECT_EQ(e.itemText(IDC_EXP_GAIN), "7");
    // The gain box and its slider both start at the stored 7.
    EXPECT_EQ(e.sliderPos(IDC_EXP_GAIN_SLIDER), 7);
    CPreference& p = prefs();
    // A zoom of 1.0 appears as the list text "100%".
    EXPECT_EQ(p.itemText(IDC_PREF_ZOOM), "100%");
    const std::pair<int, bool> checks[] = {
        {IDC_PREF_SHARPEN, true},     {IDC_PREF_SCALING, false}, {IDC_PREF_AUTO_WHITE, false},
        {IDC_PREF_AUTO_BLACK, false}, {IDC_PREF_REUSE, true},    {IDC_PREF_SAVE_ON_CLOSE, false},
        {IDC_PREF_RED, true},         {IDC_PREF_GREEN, false},   {IDC_PREF_BLUE, true},
        {IDC_PREF_MIRROR_X, true},    {IDC_PREF_MIRROR_Y, false}, {IDC_PREF_CIRCULAR, false},
    };
    for (auto [id, on] : checks)
        EXPECT_EQ(p.isItemChecked(id), on) << id;
    // radioChoice gives the position of the checked button in the list passed, so 2 is the 180
    // degree button.
    EXPECT_EQ(p.radioChoice({IDC_PREF_ROT0, IDC_PREF_ROT90, IDC_PREF_ROT180, IDC_PREF_ROT270}), 2)
        << "exactly 180 degrees, also at the first show";
    EXPECT_TRUE(applyEnabled()) << "the show wrote new texts into boxes with change handlers";

    // The Focus half: automatic exposure, Raw, 50 %, the circular buffer on.
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    EXPECT_EQ(e.listIndex(IDC_EXP_IMAGE_TYPE), ImageRaw);
    EXPECT_TRUE(e.isItemChecked(IDC_EXP_AUTOMATIC));
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_TIME));
    EXPECT_TRUE(e.isItemEnabled(IDC_EXP_TARGET));
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "0.05");
    EXPECT_EQ(e.itemText(IDC_EXP_TARGET), "1000");
    EXPECT_EQ(e.itemText(IDC_EXP_MODE), "Timed");
    // The Focus zoom of 0.5 appears as "50%".
    EXPECT_EQ(p.itemText(IDC_PREF_ZOOM), "50%");
    EXPECT_TRUE(p.isItemChecked(IDC_PREF_CIRCULAR));
    EXPECT_TRUE(p.isItemChecked(IDC_PREF_AUTO_BLACK));
}

TEST_F(CameraSheetTest, EditingEveryFieldAndApplyingStoresTheRecordByteForByte)
{
    // A snapshot of the record's raw bytes, compared after the show and, with the edits written
    // in, after Apply.
    const std::string before = bytesOf(app()->m_activeExperiment);
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), before) << "showing changes nothing";
    CExposure& e = exposure();
    // Choosing a type other than the loaded one enables Apply.
    choose(e, IDC_EXP_IMAGE_TYPE, ImageRaw);
    EXPECT_TRUE(applyEnabled());
    // Index 2 of the mode list is stored as exposure mode 2.
    choose(e, IDC_EXP_MODE, 2);   // Bulb
    type(e, IDC_EXP_TIME, "0.5");
    // Leaving a box commits its text the way the user's tab or click away would.
    leave(e, IDC_EXP_TIME);
    // Switching to Automatic after typing the time keeps the typed 0.5, which Apply still stores.
    click(e, IDC_EXP_AUTOMATIC);
    type(e, IDC_EXP_TARGET, "3000");
    leave(e, IDC_EXP_TARGET);
    type(e, IDC_EXP_LIMIT, "4.5");
    leave(e, IDC_EXP_LIMIT);
    type(e, IDC_EXP_SEQUENCE, "9");
    leave(e, IDC_EXP_SEQUENCE);
    // Dragging the slider writes its position into the gain box at once.
    drag(e, IDC_EXP_GAIN_SLIDER, 12);
    EXPECT_EQ(e.itemText(IDC_EXP_GAIN), "12") << "the box follows the slider";

    // Changing the tab is what the user's click does, so the page being left is checked before the
    // switch.
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PagePreferences);   // the user's tab click
    CPreference& p = prefs();
    // Index 2 of the zoom list is stored as 0.75.
    choose(p, IDC_PREF_ZOOM, 2);   // 75 %
    // Each click flips a check box, and ROT90 selects orientation 1; the stored bytes below are
    // the old values inverted.
    for (int id : {IDC_PREF_SHARPEN, IDC_PREF_SCALING, IDC_PREF_AUTO_WHITE, IDC_PREF_AUTO_BLACK,
                   IDC_PREF_REUSE, IDC_PREF_SAVE_ON_CLOSE, IDC_PREF_RED, IDC_PREF_GREEN,
                   IDC_PREF_BLUE, IDC_PREF_MIRROR_X, IDC_PREF_MIRROR_Y, IDC_PREF_ROT90})
        click(p, id);

    sheet().tabBar()->setCurrentIndex(CCamPropSht::PageRegion);
    CPropRegion& r = sheet().m_region;
    // The fringe box is stored as 1 at its offset below.
    click(r, IDC_REGION_FRINGE);
    for (auto [id, text] : {std::pair{IDC_REGION_ORIGIN_X, "10"}, {IDC_REGION_ORIGIN_Y, "20"},
                            {IDC_REGION_SIZE_X, "101"}, {IDC_REGION_SIZE_Y, "99"},
                            {IDC_REGION_BIN_X, "2"}, {IDC_REGION_BIN_Y, "3"}}) {
        type(r, id, text);
        leave(r, id);
    }

    ASSERT_TRUE(applyEnabled());
    // The three change flags are cleared so that what Apply sets can be read afterwards.
    app()->SetExposureChanged(false);
    app()->SetGainChanged(false);
    app()->SetSetpointChanged(false);
    // Apply stores every page into the Acquire half, the half the window was shown for.
    pressApply();

    // The expected record, written at the file's offsets into the bytes it had before.
    std::string expected = before;
    // Each int32 field stores its two halves side by side, Acquire first, so Acquire's target sits
    // at 40 and Focus's at 44; doubles take 8 bytes per half.
    put<int32_t>(expected, 40, 3000);       // intensity target
    put<int32_t>(expected, 48, ImageRaw);   // image type
    put<double>(expected, 56, 0.5);         // exposure time
    put<double>(expected, 72, 4.5);         // upper limit
    put<double>(expected, 88, 0.75);        // zoom
    put<int32_t>(expected, 108, 1);         // automatic exposure
    // Sharpen was 1 and one click made it 0; the checks below flip the same way.
    put<int32_t>(expected, 116, 0);         // sharpen
    put<int32_t>(expected, 124, 1);         // 5-95 % scaling
    put<int32_t>(expected, 132, 1);         // auto white
    put<int32_t>(expected, 140, 1);         // auto black
    put<int32_t>(expected, 148, 0);         // reuse window
    put<int32_t>(expected, 156, 1);         // save on close
    put<int32_t>(expected, 164, 0);         // red
    put<int32_t>(expected, 172, 1);         // green
    put<int32_t>(expected, 180, 0);         // blue
    put<int32_t>(expected, 344, 3);         // parallel binning
    put<int32_t>(expected, 352, 2);         // serial binning
    put<int32_t>(expected, 360, 20);        // parallel origin
    put<int32_t>(expected, 368, 10);        // serial origin
    put<int32_t>(expected, 376, 99);        // parallel size
    // The Acquire half has no circular buffer, so the odd 101 is stored as typed; the Focus test
    // shows it evened.
    put<int32_t>(expected, 384, 101);       // serial size (no circular buffer: kept odd)
    put<int32_t>(expected, 392, 1);         // eliminate fringe
    put<int32_t>(expected, 424, 0);         // shutter-open flag
    // Each field's Focus value lies 4 bytes after its Acquire value, so each value is written
    // twice; 1, 0, 1 are the ROT90 orientation and the two flipped mirrors.
    for (size_t h : {0u, 4u}) {             // orientation and mirrors go to both halves
        put<int32_t>(expected, 456 + h, 1);
        put<int32_t>(expected, 464 + h, 0);
        put<int32_t>(expected, 472 + h, 1);
    }
    put<int32_t>(expected, 480, 9);         // sequence frames
    put<int32_t>(expected, 560, 2);         // exposure mode
    // The gain is a 16-bit field, so only two bytes change here.
    put<uint16_t>(expected, 568, 12);       // multiplication gain
    const std::string after = bytesOf(app()->m_activeExperiment);
    // The record is 584 bytes, and the loop stops at the first differing byte and reports its
    // index.
    ASSERT_EQ(after.size(), 584u);
    for (size_t i = 0; i < after.size(); ++i)
        ASSERT_EQ(uint8_t(after[i]), uint8_t(expected[i])) << "byte " << i;

    // Apply also gives the camera the stored region, origin, size and binning as typed.
    const CameraRegion& cr = app()->m_camera.region;
    EXPECT_EQ(cr.serialOrigin, 10);
    EXPECT_EQ(cr.serialSize, 101);
    EXPECT_EQ(cr.serialBinning, 2);
    EXPECT_EQ(cr.parallelOrigin, 20);
    EXPECT_EQ(cr.parallelSize, 99);
    EXPECT_EQ(cr.parallelBinning, 3);
    // The image type is Raw, so the dark time kept in the application is untouched.
    EXPECT_EQ(app()->m_dDarkExposure, 7.5) << "the dark time is not the half's";

    // Exposure and gain changed, and the set point did not because SetUp made the record hold the
    // camera's own value.
    EXPECT_EQ(app()->ExposureChanged(), 1);
    EXPECT_EQ(app()->GainChanged(), 1);
    EXPECT_EQ(app()->SetpointChanged(), 0);
    EXPECT_FALSE(applyEnabled());
    // After Apply no half is being edited, so the next run programs the camera from the record.
    EXPECT_EQ(app()->SettingsMode(), SettingsNone) << "idle: the next run programs the camera";
    EXPECT_EQ(mainFrame()->m_nProgrammedHalf, SettingsNone);
    // Apply only queues its message, so nothing is in the list until deliverPosted runs the queue.
    EXPECT_TRUE(posted.empty()) << "posted, not sent";
    deliverPosted();
    ASSERT_EQ(posted.size(), 1u);
    // One message arrives, with the parameters 1 and 0.
    EXPECT_EQ(posted[0].w, 1u);
    EXPECT_EQ(posted[0].l, 0);
}

TEST_F(CameraSheetTest, FocusHalfAppliesToFocusAndTheCircularBufferEvensTheRegion)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    CPropRegion& r = sheet().m_region;
    // Text is written without typing or leaving the box; Apply reads the box as it stands.
    r.setItemText(IDC_REGION_SIZE_X, "101");
    r.setItemText(IDC_REGION_SIZE_Y, "99");
    type(exposure(), IDC_EXP_TARGET, "1234");
    pressApply();
    const ExperimentRecord& e = app()->m_activeExperiment;
    // The Focus half's circular buffer is on, so the serial size 101 is stored as 100 while the
    // parallel 99 stays odd.
    EXPECT_EQ(e.serialSize[1], 100);
    EXPECT_EQ(e.parallelSize[1], 99);
    EXPECT_EQ(r.itemText(IDC_REGION_SIZE_X), "100") << "the page shows the changed size";
    EXPECT_EQ(e.intensityTarget[1], 1234);
    // Apply of the Focus half leaves the Acquire half as loaded.
    EXPECT_EQ(e.intensityTarget[0], 2000);
    EXPECT_EQ(app()->SettingsMode(), SettingsNone);

    // A second Apply after the edited half went back to none still stores into the half the
    // window shows and names.
    type(exposure(), IDC_EXP_TARGET, "4321");
    // Apply still stores into the Focus half even though the settings mode went back to none after
    // the first Apply.
    pressApply();
    EXPECT_EQ(e.intensityTarget[1], 4321);
    EXPECT_EQ(e.intensityTarget[0], 2000);
    focusWindow();
    // rfind with position 0 checks that the caption starts with the Focus name.
    EXPECT_EQ(caption().rfind("Camera Focus Properties (", 0), 0u);
}

TEST_F(CameraSheetTest, DarkTypeShowsAndStoresTheDarkTimeOnly)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CExposure& e = exposure();
    // Choosing Dark swaps the time box to the application's dark time, 7.5, not the half's 0.25.
    choose(e, IDC_EXP_IMAGE_TYPE, ImageDark);
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "7.5");
    EXPECT_TRUE(e.isItemEnabled(IDC_EXP_TIME));
    // A dark image has no automatic exposure, so the automatic choice and the target box are
    // disabled.
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_AUTOMATIC));
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_TARGET));
    type(e, IDC_EXP_TIME, "8");
    // Back to Normal and to Dark again: each type keeps its own time.
    choose(e, IDC_EXP_IMAGE_TYPE, ImageNormal);
    // Normal shows the half's own 0.25 again, so the typed 8 did not go into the half.
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "0.25");
    EXPECT_TRUE(e.isItemEnabled(IDC_EXP_MANUAL));
    choose(e, IDC_EXP_IMAGE_TYPE, ImageDark);
    // The typed dark time is kept while switching types, so Dark shows 8 again.
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "8");
    pressApply();
    // Apply stores the dark time in the application and the Dark type in the half, and the half's
    // own time stays 0.25.
    EXPECT_EQ(app()->m_dDarkExposure, 8.0);
    EXPECT_EQ(app()->m_activeExperiment.exposureTime[0], 0.25);
    EXPECT_EQ(app()->m_activeExperiment.imageType[0], ImageDark);

    choose(e, IDC_EXP_IMAGE_TYPE, ImageBias);
    // Bias disables the time, the manual choice and the limit together.
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_TIME));
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_MANUAL));
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_LIMIT));
}

TEST_F(CameraSheetTest, RefusedInputStopsApplyWithTheFrameworksMessage)
{
    struct Case {
        int id;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {IDC_EXP_TIME, "abc", "Please enter a number."},
        {IDC_EXP_TIME, "100001", "Please enter a number between 0 and 100000."},
        {IDC_EXP_TARGET, "70000", "Please enter an integer between 0 and 65535."},
    };
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CExposure& e = exposure();
    // Manual makes the time box enabled for the first cases.
    click(e, IDC_EXP_MANUAL);
    // The bytes before any Apply; each refused Apply must leave them as they are.
    const std::string before = bytesOf(app()->m_activeExperiment);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The other page is in front when Apply is pressed.
        sheet().setActivePage(CCamPropSht::PagePreferences);
        // A real change on another page, so the test can see that a refused Apply stores nothing
        // from any page.
        click(prefs(), IDC_PREF_SHARPEN);
        // Automatic enables the target box for the target case; Manual enables the time box for
        // the others.
        click(e, c.id == IDC_EXP_TARGET ? IDC_EXP_AUTOMATIC : IDC_EXP_MANUAL);
        e.setItemText(c.id, c.text);
        app()->SetExposureChanged(false);
        app()->SetGainChanged(false);
        app()->SetSetpointChanged(false);
        // While the message is up the Exposure page must already be in front.
        messages().expect(c.message).whileShown([&] {
            EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PageExposure) << "the message on its page";
        });
        pressApply();
        // The expected message was shown and taken, so none is left waiting.
        EXPECT_EQ(messages().pending(), 0u);
        EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PageExposure);
        // The refused box gets the focus so the user can correct it.
        EXPECT_EQ(window()->focusWidget(), e.control(c.id));
        EXPECT_EQ(bytesOf(app()->m_activeExperiment), before) << "nothing stored";
        EXPECT_TRUE(applyEnabled());
        // None of the change flags are set by a refused Apply.
        EXPECT_EQ(app()->ExposureChanged() + app()->GainChanged() + app()->SetpointChanged(), 0);
        EXPECT_EQ(app()->SettingsMode(), SettingsAcquire);
        deliverPosted();
        // A refused Apply queues no message.
        EXPECT_TRUE(posted.empty());
        // A valid text and a second Sharpen click put both pages back for the next case.
        e.setItemText(c.id, c.id == IDC_EXP_TIME ? "0.25" : "2000");
        click(prefs(), IDC_PREF_SHARPEN);
    }
}

TEST_F(CameraSheetTest, TemperatureRefreshLeavesAHalfTypedValueAlone)
{
    // The interval is read when the window is shown, so setting it back after the show leaves the
    // running timer at 5 ms.
    CCamPropSht::s_temperatureIntervalMs = 5;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CCamPropSht::s_temperatureIntervalMs = 20000;
    EXPECT_EQ(sheet().timers().interval(CCamPropSht::TimerTemperature), 5);
    CPropParms& parms = sheet().m_parms;
    // The box with id 1095 on the CCD Parameters page, which must already hold text after the
    // show.
    const std::string shown = parms.itemText(1095);
    EXPECT_FALSE(shown.empty()) << "the camera's temperature";
    // Clearing it lets the test see that a tick has written it again.
    parms.setItemText(1095, "");
    // A half-typed number and an empty box, neither of which the refresh may refuse or overwrite.
    type(exposure(), IDC_EXP_TIME, "-");
    exposure().setItemText(IDC_EXP_TARGET, "");
    // Ticks go by: no message, the typed text stays, the temperature comes back.
    ASSERT_TRUE(pumpUntil([&] { return !parms.itemText(1095).empty(); }));
    EXPECT_EQ(exposure().itemText(IDC_EXP_TIME), "-");
    EXPECT_EQ(exposure().itemText(IDC_EXP_TARGET), "");
    EXPECT_TRUE(messages().shown().empty());
}

TEST_F(CameraSheetTest, UpDownSliderAndGainBoxKeepInStep)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CExposure& e = exposure();
    click(e, IDC_EXP_MANUAL);
    type(e, IDC_EXP_TIME, "0.2");
    // The time box's up-down control, whose arrows are clicked the way the user would.
    auto* spin = e.controlAs<fw::UpDown>(IDC_EXP_TIME_SPIN);
    ASSERT_NE(spin, nullptr);
    spin->downArrow()->click();
    // The step follows the value: 0.2 goes down by 0.01 to 0.19, and 0.19 goes up by 0.001 to
    // 0.191.
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "0.19");
    spin->upArrow()->click();
    EXPECT_EQ(e.itemText(IDC_EXP_TIME), "0.191");
    EXPECT_TRUE(applyEnabled());

    // The gain box: a typed value is brought into the camera's range when the box is left; the
    // slider stays where it was. Moving the slider writes the box.
    EXPECT_EQ(e.controlAs<QSlider>(IDC_EXP_GAIN_SLIDER)->maximum(), 4095);
    // 9999 is above the camera's maximum of 4095 set in SetUp.
    type(e, IDC_EXP_GAIN, "9999");
    leave(e, IDC_EXP_GAIN);
    EXPECT_EQ(e.itemText(IDC_EXP_GAIN), "4095");
    // Bringing the box into range leaves the slider where it was.
    EXPECT_EQ(e.sliderPos(IDC_EXP_GAIN_SLIDER), 7);
    drag(e, IDC_EXP_GAIN_SLIDER, 300);
    EXPECT_EQ(e.itemText(IDC_EXP_GAIN), "300");
    // 0 is below the camera's minimum of 1, so leaving the box writes 1.
    type(e, IDC_EXP_GAIN, "0");
    leave(e, IDC_EXP_GAIN);
    EXPECT_EQ(e.itemText(IDC_EXP_GAIN), "1");
}

TEST_F(CameraSheetTest, WithoutMultiplicationGainTheControlsAreOffAndTheGainKept)
{
    // The camera offers no multiplication gain for this show.
    app()->m_camera.multGainAvailable = 0;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CExposure& e = exposure();
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_GAIN));
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_GAIN_SLIDER));
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_GAIN_LABEL));
    // The slider shows 0 although the half holds 7.
    EXPECT_EQ(e.sliderPos(IDC_EXP_GAIN_SLIDER), 0);
    // A sequence edit gives Apply something to store.
    type(e, IDC_EXP_SEQUENCE, "2");
    pressApply();
    // The stored gain of 7 survives Apply, and the gain flag stays clear.
    EXPECT_EQ(app()->m_activeExperiment.multiplicationGain[0], 7);
    EXPECT_EQ(app()->GainChanged(), 0);
}

TEST_F(CameraSheetTest, CloseAndTheCaptionCloseBoxBothHideAndStopTheRefresh)
{
    // The same steps run once for the Close button and once for the caption's close box.
    for (bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Close button");
        // The Exposure command also shows the window and checks its own menu entry.
        ASSERT_TRUE(runCommand(cmd::Exposure));
        EXPECT_TRUE(commandChecked(cmd::Exposure));
        EXPECT_TRUE(window()->isVisible());
        EXPECT_TRUE(sheet().timers().isRunning(CCamPropSht::TimerTemperature));
        if (closeBox)
            EXPECT_FALSE(window()->close());
        else
            sheet().button(CCamPropSht::IdClose)->click();
        EXPECT_FALSE(window()->isVisible());
        // The window object stays with the main frame for the next show.
        EXPECT_NE(mainFrame()->m_pCamPropFrm, nullptr) << "only hidden";
        // The temperature timer runs only while the window is visible.
        EXPECT_FALSE(sheet().timers().isRunning(CCamPropSht::TimerTemperature));
        EXPECT_EQ(mainFrame()->m_bExposureShown, 0);
        EXPECT_FALSE(commandChecked(cmd::Exposure));
    }
}

TEST_F(CameraSheetTest, ZoomListAndOrientationBothWays)
{
    app()->m_activeExperiment.zoom[0] = 2.0;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // A zoom of 2.0 appears as "200%".
    EXPECT_EQ(prefs().itemText(IDC_PREF_ZOOM), "200%");
    // Index 0 of the zoom list is stored as 0.25.
    choose(prefs(), IDC_PREF_ZOOM, 0);
    click(prefs(), IDC_PREF_ROT270);
    pressApply();
    EXPECT_EQ(app()->m_activeExperiment.zoom[0], 0.25);
    EXPECT_EQ(app()->m_activeExperiment.zoom[1], 0.5) << "the other half keeps its zoom";
    // ROT270 is orientation 3, written to both halves like every orientation.
    EXPECT_EQ(app()->m_activeExperiment.rotation[0], 3);
    EXPECT_EQ(app()->m_activeExperiment.rotation[1], 3);
    // A damaged zoom is shown as a list position all the same.
    app()->m_activeExperiment.zoom[0] = 40.0;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    EXPECT_EQ(prefs().itemText(IDC_PREF_ZOOM), "200%");
}

TEST_F(CameraSheetTest, BalanceRuleWeighsTheFixedLevels)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    // Auto black is off in the known record, so its fixed minimum is kept.
    e.fixedDisplayMin[0] = 1;   // auto black off and fixed: stays off
    e.fixedDisplayMax[0] = 1;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // Switching auto white on clears the half's fixed maximum when stored.
    click(prefs(), IDC_PREF_AUTO_WHITE);   // switched on: the fixed maximum goes
    pressApply();
    EXPECT_EQ(e.autoWhiteBalance[0], 1);
    EXPECT_EQ(e.fixedDisplayMax[0], 0);
    EXPECT_EQ(e.autoBlackBalance[0], 0);
    EXPECT_EQ(e.fixedDisplayMin[0], 1);
}

TEST_F(CameraSheetTest, ShownWithoutACameraTheCaptionHasEmptyParenthesesAndNoTemperature)
{
    // With no camera open the caption's parentheses stay empty.
    app()->m_bCameraOpen = 0;
    ASSERT_TRUE(runCommand(cmd::Exposure));
    focusWindow();
    EXPECT_EQ(caption(), "Camera Acquire Properties ()");
    EXPECT_EQ(sheet().m_parms.itemText(IDC_PARMS_TEMPERATURE), "") << "never shown as a reading";
    // No temperature was read, so the page holds none rather than a stale one.
    EXPECT_FALSE(sheet().m_parms.m_dTemperature.has_value());
}

TEST_F(CameraSheetTest, ACameraSwitchReloadsThePagesAndRenamesTheWindow)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    const std::string second = app()->m_camera.cameraNames[1];
    ASSERT_FALSE(second.empty());
    // Switching cameras shows this message, so the test expects it before the switch.
    messages().expect(second + " camera opened.");
    mainFrame()->SelectCamera(1);
    // The caption is renamed at the switch, without the window gaining the focus.
    EXPECT_EQ(caption(), "Camera Acquire Properties (" + second + ")");
    // The new camera has no multiplication gain: the Exposure page says so at once.
    EXPECT_FALSE(exposure().isItemEnabled(IDC_EXP_GAIN));
}

TEST_F(CameraSheetTest, LeavingATabWithARefusedValueKeepsThePage)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // A refused text typed without leaving the box.
    type(exposure(), IDC_EXP_TIME, "x");
    messages().expect("Please enter a number.");
    // The tab change checks the page being left, so the message is shown and the switch refused.
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PagePreferences);
    EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PageExposure);
    EXPECT_EQ(window()->focusWidget(), exposure().control(IDC_EXP_TIME));
    // Once the text is valid the same tab change goes through.
    type(exposure(), IDC_EXP_TIME, "1.5");
    sheet().tabBar()->setCurrentIndex(CCamPropSht::PagePreferences);
    EXPECT_EQ(sheet().activeIndex(), CCamPropSht::PagePreferences);
}

TEST_F(CameraSheetTest, CloseUndoesPreviewsOfTheEditedHalfWithoutMarkingTheImage)
{
    // The gain is turned off so the camera is programmed as it is for the acquisition.
    app()->m_camera.multGainAvailable = 0;   // the camera as it is, for programming it
    app()->m_activeExperiment.imageType[0] = ImageRaw;
    ASSERT_TRUE(runCommand(cmd::Acquire));
    // Waits until the acquisition is over and its image is the active document.
    ASSERT_TRUE(pumpUntil([&] { return app()->Mode() == ModeIdle && activeDocument(); }));
    CVantorDoc* doc = activeDocument();
    ASSERT_EQ(doc->m_nHalf, SettingsAcquire);
    // The image starts as saved, so any later mark comes from the Close below.
    doc->m_bUnsaved = 0;
    // Set on the half before the show; after Close it reads 0 again.
    app()->m_activeExperiment.colorMatrixOn[0] = 1;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // Showing took the image's levels into the half; the image shows the half's settings.
    mainFrame()->ActiveImageView()->m_settings = app()->m_activeExperiment.display[0];
    sheet().button(CCamPropSht::IdClose)->click();
    EXPECT_EQ(app()->m_activeExperiment.colorMatrixOn[0], 0);
    EXPECT_EQ(doc->m_bUnsaved, 0) << "nothing changed on the image";
    // A preview that was not applied is undone, and that is a change.
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // A preview change on the view that is never applied.
    mainFrame()->ActiveImageView()->m_settings.brightness += 10;
    sheet().button(CCamPropSht::IdClose)->click();
    // Close puts the view back to the half's brightness.
    EXPECT_EQ(mainFrame()->ActiveImageView()->m_settings.brightness,
              app()->m_activeExperiment.display[0].brightness);
}

TEST_F(CameraSheetTest, GainAndSetPointAreBroughtIntoTheCamerasRangeWhenStored)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    // The box is never left, so only Apply brings 9999 into the camera's range.
    type(exposure(), IDC_EXP_GAIN, "9999");   // Apply straight away, the box never left
    CPropParms& parms = sheet().m_parms;
    // The camera's lower set point scaled by 0.01, as SetUp scales its set point; 20 below it is
    // out of range.
    const double lower = app()->m_camera.setpointLower * 0.01;
    parms.setItemText(IDC_PARMS_SETPOINT, fw::formatDouble(lower - 20));
    pressApply();
    const ExperimentRecord& e = app()->m_activeExperiment;
    EXPECT_EQ(e.multiplicationGain[0], 4095);
    EXPECT_EQ(e.setPoint[0], lower);
    // The stored set point differs from the camera's current one, so the set point flag is set.
    EXPECT_EQ(app()->SetpointChanged(), 1);
    // Both boxes show what was stored.
    EXPECT_EQ(exposure().itemText(IDC_EXP_GAIN), "4095");
    EXPECT_EQ(parms.itemText(IDC_PARMS_SETPOINT), fw::formatDouble(lower));
}

TEST_F(CameraSheetTest, ImageTypeEnablesApplyOnlyWhenItDiffersFromTheLoadedOne)
{
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CExposure& e = exposure();
    // Apply is disabled by hand, whatever the show's loading left it at, so only the choices below
    // can enable it.
    sheet().enableButton(CCamPropSht::IdApply, false);   // whatever the show's loading did
    // Choosing the type that was loaded is no change.
    choose(e, IDC_EXP_IMAGE_TYPE, ImageNormal);   // the loaded type
    EXPECT_FALSE(applyEnabled());
    choose(e, IDC_EXP_IMAGE_TYPE, ImageDark);
    EXPECT_TRUE(applyEnabled());
    // Dark disables the manual choice, as in the Dark type test.
    EXPECT_FALSE(e.isItemEnabled(IDC_EXP_MANUAL));
    choose(e, IDC_EXP_IMAGE_TYPE, ImageNormal);
    EXPECT_TRUE(e.isItemEnabled(IDC_EXP_MANUAL));
    // Back on Normal, Manual is enabled and checked again, as it was before Dark.
    EXPECT_TRUE(e.isItemChecked(IDC_EXP_MANUAL)) << "the manual choice comes back";
    EXPECT_TRUE(e.isItemEnabled(IDC_EXP_TIME));
    // Once enabled, Apply stays enabled even though the type is the loaded one again.
    EXPECT_TRUE(applyEnabled()) << "stays enabled";
}

TEST_F(CameraSheetTest, ValuesOutsideThePagesRangesAreBroughtInWhenShown)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    // A sequence of 0 is shown as 1 even in the disabled box.
    e.sequenceFrames[1] = 0;          // the Focus half's box is disabled: it could not be mended
    // Each value lies outside a page's range: the target's 0 to 65535, the time's 0 to 100000 and
    // the limit's 0 to 100000.
    e.intensityTarget[1] = 70000;
    e.exposureTime[1] = -1.0;
    e.autoExposureLimit[1] = 1e9;
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    // The show brings the stored values into range in the boxes.
    EXPECT_EQ(exposure().itemText(IDC_EXP_SEQUENCE), "1");
    EXPECT_EQ(exposure().itemText(IDC_EXP_TARGET), "65535");
    // EnableApply makes Apply act although nothing was edited.
    EnableApply();
    // The brought-in texts are all valid, so Apply stores them without a message.
    pressApply();   // no message
    EXPECT_EQ(e.sequenceFrames[1], 1);
    EXPECT_EQ(e.intensityTarget[1], 65535);
    // -1 is stored as the range's lowest value and 1e9 as its highest.
    EXPECT_EQ(e.exposureTime[1], 0.0);
    EXPECT_EQ(e.autoExposureLimit[1], 100000.0);
    EXPECT_FALSE(applyEnabled());
}

TEST_F(CameraSheetTest, AShowThatChangesABoxTextEnablesApplyAndOneThatChangesNoneDoesNot)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    struct Show {
        const char* box;
        // Run before the second show of each pass, so the refresh finds a value unlike the box's
        // text.
        std::function<void()> change;   // of the Acquire half, before the show
        fw::Dialog& page;
        int id;
        const char* text;               // the box's new text
    };
    // One entry per page with a box that has a change handler; each names the box and the text the
    // changed value gives it.
    const Show shows[] = {
        {"Exposure: target", [&] { e.intensityTarget[0] = 2100; }, exposure(), IDC_EXP_TARGET, "2100"},
        {"Region: X origin", [&] { e.serialOrigin[0] = 8; }, sheet().m_region, IDC_REGION_ORIGIN_X, "8"},
        {"Shutter: open delay", [&] { e.shutterOpenDelay[0] = 25; }, sheet().m_shutter,
         IDC_SHUTTER_OPEN_DELAY, "25"},
        {"CCD: clear count", [&] { e.clearCount[0] = 3; }, sheet().m_parms, IDC_PARMS_CLEAR_COUNT, "3"},
        // Colour: the stored brightness, contrast and saturation are 100 minus the percentage.
        {"Color: brightness", [&] { e.display[0].brightness = 30; }, sheet().m_rgb,
         IDC_COLOR_BRIGHTNESS, "70"},
        {"Color: contrast", [&] { e.display[0].contrast = 15; }, sheet().m_rgb, IDC_COLOR_CONTRAST, "85"},
        {"Color: saturation", [&] { e.display[0].saturation = 60; }, sheet().m_rgb,
         IDC_COLOR_SATURATION, "40"},
        {"Color: tint", [&] { e.display[0].tint = 33; }, sheet().m_rgb, IDC_COLOR_TINT, "33"},
    };
    for (const Show& show : shows) {
        SCOPED_TRACE(show.box);
        // Apply first so that Apply starts disabled in every pass.
        pressApply();
        ASSERT_FALSE(applyEnabled());
        // The same record again: every box already holds its text.
        ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
        EXPECT_FALSE(applyEnabled());
        // The refresh writes a new text into a box with a change handler: that is a change.
        show.change();
        // The refreshed box takes the changed value, and that change handler enables Apply.
        ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
        EXPECT_EQ(show.page.itemText(show.id), show.text);
        EXPECT_TRUE(applyEnabled());
    }
    // The colour boxes were read as a whole: every one shows what the half holds.
    CRGBAdjust& rgb = sheet().m_rgb;
    EXPECT_EQ(rgb.itemText(IDC_COLOR_BRIGHTNESS), "70");
    EXPECT_EQ(rgb.itemText(IDC_COLOR_TINT), "33");
    // Unary plus applies integral promotion, so the values are compared and printed as numbers.
    EXPECT_EQ(+rgb.m_settings.brightness, 30);
    EXPECT_EQ(+rgb.m_settings.contrast, 15);
    EXPECT_EQ(+rgb.m_settings.saturation, 60);
    EXPECT_EQ(+rgb.m_settings.tint, 33);
    // The tint slider sits at 180 minus the tint, here 147.
    EXPECT_EQ(rgb.sliderPos(IDC_COLOR_TINT_SLIDER), 180 - 33);

    // So does the reload of a camera switch.
    pressApply();
    ASSERT_FALSE(applyEnabled());
    CPropParms& parms = sheet().m_parms;
    const std::string setpointBefore = parms.itemText(IDC_PARMS_SETPOINT);
    const std::string second = app()->m_camera.cameraNames[1];
    messages().expect(second + " camera opened.");
    mainFrame()->SelectCamera(1);
    // The second camera's set point differs, so the reload writes a new text into the set point
    // box.
    ASSERT_NE(parms.itemText(IDC_PARMS_SETPOINT), setpointBefore) << "the cameras differ";
    EXPECT_TRUE(applyEnabled());
}

TEST_F(CameraSheetTest, ShowingTheRegionPageLeavesItsPresetsAndWritableBoxesAsTheRefreshSetThem)
{
    ExperimentRecord& e = app()->m_activeExperiment;
    // Fringe elimination is off in both halves before the first show.
    for (int i = 0; i < 2; ++i)
        e.eliminateFringe[i] = 0;
    // The page is made for the Acquire half: its region of interest is 4, 6, 64 by 48.
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    CPropRegion& r = sheet().m_region;
    // After the Acquire show the origin boxes are writable.
    EXPECT_FALSE(readOnly(r, IDC_REGION_ORIGIN_X));
    // The Focus half has a region of interest of its own: shown as stored...
    e.serialOrigin[1] = 10;
    e.parallelOrigin[1] = 12;
    e.serialSize[1] = 32;
    e.parallelSize[1] = 30;
    // The Focus show writes the Focus half's region into the boxes.
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    EXPECT_EQ(r.itemText(IDC_REGION_ORIGIN_X), "10");
    EXPECT_EQ(r.itemText(IDC_REGION_SIZE_Y), "30");
    // ...but the page's region of interest is still the one its tables were filled with.
    click(r, IDC_REGION_FULL);
    EXPECT_TRUE(readOnly(r, IDC_REGION_ORIGIN_X));
    // Going back to the region of interest fills the boxes from the page's tables, which still
    // hold the Acquire half's values, not the Focus half's.
    click(r, IDC_REGION_ROI);
    const char* roi[] = {"4", "6", "64", "48"};
    const int ids[] = {IDC_REGION_ORIGIN_X, IDC_REGION_ORIGIN_Y, IDC_REGION_SIZE_X, IDC_REGION_SIZE_Y};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r.itemText(ids[i]), roi[i]) << ids[i];
    // A show of a Full CCD half leaves the boxes writable, as the last refresh made them.
    e.regionChoice[0] = 6;
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    EXPECT_TRUE(r.isItemChecked(IDC_REGION_FULL));
    // The show leaves the boxes writable; only a click on Full CCD makes them read-only.
    EXPECT_FALSE(readOnly(r, IDC_REGION_ORIGIN_X));
    click(r, IDC_REGION_FULL);
    EXPECT_TRUE(readOnly(r, IDC_REGION_ORIGIN_X));
}

TEST_F(CameraSheetTest, AVisibleWindowTakesTheNewCaptionAndTemperatureWhenItGainsTheFocus)
{
    // The caption expected while the Acquire half is shown.
    const std::string acquire = "Camera Acquire Properties (" + cameraName() + ")";
    ASSERT_TRUE(runCommand(cmd::PropertiesAcquire));
    focusWindow();
    EXPECT_EQ(caption(), acquire);
    CPropParms& parms = sheet().m_parms;
    ASSERT_FALSE(parms.itemText(IDC_PARMS_TEMPERATURE).empty());
    // Shown again for the other half while visible: the caption stays for now.
    ASSERT_TRUE(runCommand(cmd::PropertiesFocus));
    EXPECT_EQ(caption(), acquire);
    EXPECT_EQ(exposure().listCount(IDC_EXP_IMAGE_TYPE), 2) << "the pages show the Focus half";
    // Clearing the temperature lets the test see that gaining the focus reads it again.
    parms.setItemText(IDC_PARMS_TEMPERATURE, "");
    focusWindow();
    // Gaining the focus gives the caption of the half now shown.
    EXPECT_EQ(caption(), "Camera Focus Properties (" + cameraName() + ")");
    EXPECT_FALSE(parms.itemText(IDC_PARMS_TEMPERATURE).empty()) << "read again at the focus";
}
