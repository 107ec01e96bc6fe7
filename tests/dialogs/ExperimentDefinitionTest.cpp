// The Experiment Definition window end to end: the defaults buttons with and without a camera,
// the camera property window on the working copy, and Cancel.
#include "ExperimentDialogFixture.h"

#include "dialogs/ExperimentSummary.h"
#include "resources/templates/ExposureTemplate.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QPlainTextEdit>

using exptest::bytesOf;

namespace {

// A small camera whose chip name contains "253", off at a region that does not start at 0.
const char* kCamera253 =
    "camera Bench 253\n"
    "chip BENCH-253\n"
    "serial-text B-253\n"
    "size 640 480\n"
    "adc-offset 120\n"
    "setpoint-range -4000 2000\n"
    "setpoint -1500\n"
    "noise off\n"
    "port Normal\n"
    "speed 500 12 1 1 1\n";

// Runs with the single camera described by kCamera253. SetUp fails early unless that camera opened
// and reports its chip name, so every test here starts with a live camera.
class DefinitionWithCameraTest : public exptest::ExperimentDialogFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.camerasFile = kCamera253;
        return o;
    }
    void SetUp() override
    {
        ExperimentDialogFixture::SetUp();
        ASSERT_TRUE(app()->m_bCameraOpen);
        ASSERT_EQ(std::string(app()->m_camera.chipName), "BENCH-253");
    }
    // Opens Experiment Setup, selects a row and presses Modify. The Definition window must exist
    // afterwards, because the tests then edit definition().m_pRecord directly.
    void modify(int row)
    {
        openSetup();
        selectRow(row);
        pressSetup(CExperimentSetupDlg::IdModify);
        ASSERT_TRUE(definition().hasWindow());
    }
};

// The start-up timer is not fired, and the test below asserts that no camera is open.
class DefinitionWithoutCameraTest : public exptest::ExperimentDialogFixture {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        o.fireStartupTimer = false;
        return o;
    }
};

}  // namespace

TEST_F(DefinitionWithCameraTest, EveryDefaultsButtonGivesTheWholeChipAndOnA253ChipBinning1)
{
    const CameraState& cam = app()->m_camera;
    // The camera's last region lies off the origin, as after a central-region acquisition.
    app()->m_camera.region = CameraRegion{160, 320, 1, 120, 240, 1};
    struct Case {
        int button;
        double time[2];
    };
    // General and Brightfield give 0.1 and 0.02 s for the two modes, and Fluorescence gives 1.0
    // and 0.25 s. Row 1 is edited each time and keeps its name.
    for (const Case& c : {Case{CExperimentDlg::IdGeneralDefaults, {0.1, 0.02}},
                          Case{CExperimentDlg::IdBrightfieldDefaults, {0.1, 0.02}},
                          Case{CExperimentDlg::IdFluorescenceDefaults, {1.0, 0.25}}}) {
        SCOPED_TRACE(c.button);
        modify(1);
        ExperimentRecord& rec = *definition().m_pRecord;
        // The flag is raised before the press and must read 0 afterwards: the button consumes it
        // when it fills the camera fields.
        rec.completeFromCamera = 1;
        pressDefinition(c.button);
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(rec.exposureTime[m], c.time[m]);
            EXPECT_EQ(rec.regionChoice[m], 6) << "the camera's completion: Full CCD";
            EXPECT_EQ(rec.serialSize[m], cam.ccdWidth);
            EXPECT_EQ(rec.parallelSize[m], cam.ccdHeight);
            EXPECT_EQ(rec.serialOrigin[m], 0);
            EXPECT_EQ(rec.parallelOrigin[m], 0);
            EXPECT_EQ(rec.serialBinning[m], 1) << "a 253 chip bins 1 x 1";
            EXPECT_EQ(rec.parallelBinning[m], 1);
            EXPECT_EQ(rec.zoom[m], 1.0) << "a chip below 700 x 700";
            // The description's setpoint of -1500 appears here as -15.0.
            EXPECT_EQ(rec.setPoint[m], -15.0) << "the camera's present set point";
            EXPECT_EQ(rec.adcOffset[m], cam.adcOffset);
        }
        EXPECT_EQ(rec.completeFromCamera, 0);
        // The working copy must match the record being edited byte for byte.
        EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(rec)) << "the working copy";
        EXPECT_EQ(definition().m_strSummary, ExperimentSummary(rec, cam));
        EXPECT_EQ(std::string(experimentName(rec)), "Fluorescence") << "the name stays";
        // Setup's Cancel throws the round away, so each button starts from the stored slot.
        pressSetup(fw::IdCancel);
    }
}

TEST_F(DefinitionWithCameraTest, DefaultsShowInThePropertyWindowAndOkStoresThem)
{
    // Row 0 is General. After the Fluorescence defaults, the Focus properties page must already
    // show that set's limit of 1.
    modify(0);   // General
    pressDefinition(CExperimentDlg::IdFluorescenceDefaults);
    pressDefinition(CExperimentDlg::IdFocusProperties);
    CCamPropFrm* props = mainFrame()->m_pCamPropFrm;
    ASSERT_NE(props, nullptr);
    CExposure& e = props->m_pSheet->m_exposure;
    EXPECT_EQ(e.itemText(res::IDC_EXP_LIMIT), "1") << "the Focus limit of the Fluorescence set";
    pressDefinition(fw::IdOk);
    pressSetup(fw::IdOk);
    const ExperimentRecord& general = app()->m_experiments[0];
    EXPECT_EQ(std::string(experimentName(general)), "General");
    EXPECT_EQ(general.exposureTime[0], 1.0);
    EXPECT_EQ(general.exposureTime[1], 0.25);
    EXPECT_EQ(general.autoExposureLimit[0], 6.0);
    EXPECT_EQ(general.autoBlackBalance[1], 1);
    // General is the current experiment: the working copy is what was stored.
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(general));
    const auto file = fileBytes();
    ASSERT_TRUE(file);
    // The stored file must hold General's record bytes, 584 of them, starting at offset 25.
    EXPECT_EQ(file->substr(25, 584), bytesOf(general));
}

TEST_F(DefinitionWithCameraTest, CancelPutsTheSlotBackWhileTheWorkingCopyKeepsTheChanges)
{
    // Row 2 is Brightfield. The slot is snapshotted before the property sheet's Apply writes 2.5
    // into it.
    modify(2);   // Brightfield
    const std::string slot = bytesOf(setup().m_records[2]);
    pressDefinition(CExperimentDlg::IdAcquireProperties);
    CCamPropSht& sheet = *mainFrame()->m_pCamPropFrm->m_pSheet;
    sheet.m_exposure.setItemText(res::IDC_EXP_LIMIT, "2.5");
    sheet.button(CCamPropSht::IdApply)->click();
    // Delivers posted events before the checks, so the Apply's effects have arrived when the slot
    // and the summary box are read.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(setup().m_records[2].autoExposureLimit[0], 2.5);
    const std::string summaryBox = definitionWindow()
                                       .controlAs<QPlainTextEdit>(CExperimentDlg::IdSummary)
                                       ->toPlainText()
                                       .toStdString();
    EXPECT_NE(summaryBox.find("Upper Limit: \t  2.500 seconds"), std::string::npos)
        << "the box shows the refreshed summary";

    pressDefinition(fw::IdCancel);
    EXPECT_FALSE(mainFrame()->m_pCamPropFrm->isVisible());
    // Definition's Cancel puts the slot back byte for byte, while the working copy keeps the
    // applied 2.5 until Setup's own Cancel.
    EXPECT_EQ(bytesOf(setup().m_records[2]), slot);
    EXPECT_EQ(app()->m_activeExperiment.autoExposureLimit[0], 2.5);
    pressSetup(fw::IdCancel);
    EXPECT_NE(app()->m_activeExperiment.autoExposureLimit[0], 2.5) << "Setup's Cancel restores it";
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(app()->m_experiments[0]));
}

TEST_F(DefinitionWithCameraTest, ANewExperimentTakesTheChipAndTheLowestSetPoint)
{
    // The same off-origin region. An added experiment still takes the whole 640 x 480 chip from
    // origin 0.
    app()->m_camera.region = CameraRegion{160, 320, 1, 120, 240, 1};
    openSetup();
    pressSetup(CExperimentSetupDlg::IdAdd);
    // Index 3 is the record that Add just appended.
    const ExperimentRecord& rec = setup().m_records[3];
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(rec.serialSize[m], 640);
        EXPECT_EQ(rec.parallelSize[m], 480);
        EXPECT_EQ(rec.serialOrigin[m], 0);
        EXPECT_EQ(rec.parallelOrigin[m], 0);
        EXPECT_EQ(rec.regionChoice[m], 6);
        // The lowest end of the setpoint range, -4000 in the description, appears here as -40.0.
        EXPECT_EQ(rec.setPoint[m], -40.0);
    }
    EXPECT_NE(definition().m_strSummary.find("Temperature set point: -40.00 \xc2\xb0" "C"),
              std::string::npos);
}

TEST_F(DefinitionWithoutCameraTest, FluorescenceDefaultsWithoutACameraLeaveEveryCameraField)
{
    ASSERT_FALSE(app()->m_bCameraOpen);
    openSetup();
    selectRow(0);
    pressSetup(CExperimentSetupDlg::IdModify);
    const ExperimentRecord before = *definition().m_pRecord;
    pressDefinition(CExperimentDlg::IdFluorescenceDefaults);
    pressDefinition(fw::IdOk);
    pressSetup(fw::IdOk);
    const ExperimentRecord& r = app()->m_experiments[0];
    EXPECT_EQ(r.exposureTime[0], 1.0);
    EXPECT_EQ(r.exposureTime[1], 0.25);
    EXPECT_EQ(r.autoExposureLimit[0], 6.0);
    EXPECT_EQ(r.autoExposureLimit[1], 1.0);
    EXPECT_EQ(r.regionChoice[0], 6);
    EXPECT_EQ(r.regionChoice[1], 0);
    // Compares whole arrays by their bytes (sizeof a), so every element of each camera field must
    // be untouched.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    EXPECT_TRUE(same(r.readoutPort, before.readoutPort));
    EXPECT_TRUE(same(r.speedIndex, before.speedIndex));
    EXPECT_TRUE(same(r.gainIndex, before.gainIndex));
    EXPECT_TRUE(same(r.adcOffset, before.adcOffset));
    EXPECT_TRUE(same(r.serialSize, before.serialSize));
    EXPECT_TRUE(same(r.parallelOrigin, before.parallelOrigin));
    EXPECT_TRUE(same(r.setPoint, before.setPoint));
    EXPECT_TRUE(same(r.clearCount, before.clearCount));
    EXPECT_TRUE(same(r.clearingMode, before.clearingMode));
    EXPECT_TRUE(same(r.clockingMode, before.clockingMode));
    EXPECT_TRUE(same(r.shutterOpenDelay, before.shutterOpenDelay));
    EXPECT_TRUE(same(r.shutterCloseDelay, before.shutterCloseDelay));
    EXPECT_TRUE(same(r.multiplicationGain, before.multiplicationGain));
    EXPECT_EQ(r.completeFromCamera, before.completeFromCamera);
    // With no camera read since start-up, nothing is written and fileBytes() stays empty.
    EXPECT_FALSE(fileBytes()) << "no camera read since start-up: nothing to write";
    // The library was never brought up: the exit says so for both of its parts.
    messages().expect("Cannot uninitialize ZETRA exposure functions\n\nZETRA error code = 3002",
                      fw::MsgIcon::Error);
    messages().expect("Cannot uninitialize ZETRA library\n\nZETRA error code = 3001",
                      fw::MsgIcon::Error);
}
