// Experiment Setup and Experiment Definition end to end, with the real main window and the
// simulated camera: the list and its buttons, the table, the experiment file on disk and the
// current experiment after OK and after Cancel.
#include "ExperimentDialogFixture.h"

#include "cameralib/SimCameraLibrary.h"
#include "dialogs/ExperimentSummary.h"
#include "framework/MessageBox.h"
#include "resources/ExperimentDialogTemplates.h"
#include "resources/templates/ExposureTemplate.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <QDir>
#include <QPlainTextEdit>

using exptest::bytesOf;

namespace {

// Each test here starts with the simulated camera open, the three default experiments in order
// with General current, and no experiment file on disk. Any file a test finds was therefore
// written by the code under test.
class ExperimentSetupTest : public exptest::ExperimentDialogFixture {
protected:
    void SetUp() override
    {
        ExperimentDialogFixture::SetUp();
        ASSERT_TRUE(app()->m_bCameraOpen);
        ASSERT_EQ(tableNames(), (std::vector<std::string>{"General", "Fluorescence", "Brightfield"}));
        ASSERT_EQ(currentId(), cmd::FirstExperiment) << "General is current after start-up";
        ASSERT_FALSE(fileBytes()) << "nothing written before the test";
    }
    // The check an update handler sets now; no check set counts as unchecked.
    bool checked(int id) { return mainFrame()->commandState(id).checkedState().value_or(false); }
    // Registers, through messages(), the Yes/No question that Remove must raise for this name,
    // together with the answer the scripted box gives. The text must match exactly, line break
    // included.
    void expectRemoveQuestion(const std::string& name, fw::MsgAnswer answer)
    {
        messages().expect("Are you sure you want to\nremove " + name + "?", fw::MsgIcon::Question,
                          fw::MsgButtons::YesNo, answer);
    }
};

}  // namespace

TEST_F(ExperimentSetupTest, TheCommandTogglesTheWindowWhichListsTheTableByTheLowerRightCorner)
{
    EXPECT_TRUE(commandEnabled(cmd::ExperimentSetup));
    EXPECT_FALSE(checked(cmd::ExperimentSetup));
    openSetup();
    fw::Dialog& w = setupWindow();
    EXPECT_EQ(w.windowTitle().toStdString(), "Experiment Setup");
    EXPECT_TRUE(w.isVisible());
    // The window is expected 306 units left of the frame's right edge and 549 units up from its
    // bottom edge. The two ASSERT_GTs keep that expected point inside the frame before the
    // positions are compared.
    const fw::EdgeRect r = mainFrame()->screenRect();
    ASSERT_GT(r.right, 306);
    ASSERT_GT(r.bottom, 549);
    EXPECT_EQ(w.pos(), QPoint(r.right - 306, r.bottom - 549));
    EXPECT_EQ(listed(), (std::vector<std::string>{"General", "Fluorescence", "Brightfield"}));
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_TRUE(enabled(CExperimentSetupDlg::IdAdd));
    EXPECT_TRUE(enabled(CExperimentSetupDlg::IdModify));
    EXPECT_TRUE(enabled(CExperimentSetupDlg::IdRemove));
    EXPECT_FALSE(checked(cmd::ExperimentSetup)) << "never checked";
    // The experiment items wait while the window works on its copy of the table.
    for (int id = cmd::FirstExperiment; id < cmd::FirstExperiment + 3; ++id)
        EXPECT_FALSE(commandEnabled(id)) << id;
    EXPECT_TRUE(checked(cmd::FirstExperiment)) << "the current one keeps its check";

    // The Definition window takes the same place.
    pressSetup(CExperimentSetupDlg::IdModify);
    // With row 0 selected at open, Modify opens General's definition.
    ASSERT_TRUE(definition().hasWindow());
    EXPECT_EQ(definitionWindow().windowTitle().toStdString(), "Experiment Definition");
    EXPECT_EQ(definitionWindow().pos(), QPoint(r.right - 306, r.bottom - 549));

    // Running the command while both windows are open closes both and re-enables the experiment
    // items.
    ASSERT_TRUE(runCommand(cmd::ExperimentSetup));
    EXPECT_FALSE(setup().hasWindow());
    EXPECT_FALSE(definition().hasWindow());
    EXPECT_TRUE(commandEnabled(cmd::FirstExperiment + 1));
    ASSERT_TRUE(runCommand(cmd::ExperimentSetup));
    EXPECT_TRUE(setup().hasWindow()) << "the same command opens it again";
}

TEST_F(ExperimentSetupTest, AddCopiesTheActiveExperimentWithTheCameraFieldsAndOkStoresItEverywhere)
{
    // The experiment to copy is made current first: Add starts from the active experiment.
    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 1));   // Fluorescence
    const std::vector<ExperimentRecord> before = table();
    // A snapshot of Fluorescence's working copy. It later shows which fields Add copies, and that
    // OK leaves the current experiment's settings alone.
    const ExperimentRecord fluorescence = app()->m_activeExperiment;
    const CameraState& cam = app()->m_camera;

    openSetup();
    pressSetup(CExperimentSetupDlg::IdAdd);
    ASSERT_TRUE(definition().hasWindow());
    EXPECT_EQ(definition().m_bNew, 1);
    // The new record goes into slot 3, just past the three existing ones, in the dialog's own
    // m_records, not in the application table.
    EXPECT_EQ(definition().m_pRecord, &setup().m_records[3]);
    // The working copy is the new record, with the camera's fields.
    const ExperimentRecord& active = app()->m_activeExperiment;
    // Both indexes of each two-element field are checked. Camera fields come from the camera
    // state; for example, setPoint is setpointLower times 0.01. Exposure time and black balance
    // come from Fluorescence.
    for (int m = 0; m < 2; ++m) {
        EXPECT_EQ(active.serialSize[m], cam.ccdWidth);
        EXPECT_EQ(active.parallelSize[m], cam.ccdHeight);
        EXPECT_EQ(active.serialOrigin[m], 0);
        EXPECT_EQ(active.parallelOrigin[m], 0);
        EXPECT_EQ(active.regionChoice[m], 6);
        EXPECT_EQ(active.setPoint[m], cam.setpointLower * 0.01);
        EXPECT_EQ(active.adcOffset[m], cam.adcOffset);
        EXPECT_EQ(active.gainIndex[m], cam.gainIndex[cam.currentPort]);
        EXPECT_EQ(active.exposureTime[m], fluorescence.exposureTime[m]) << "copied";
        EXPECT_EQ(active.autoBlackBalance[m], fluorescence.autoBlackBalance[m]);
    }
    // Slot 3 and the working copy hold identical bytes while the definition is open.
    EXPECT_EQ(bytesOf(setup().m_records[3]), bytesOf(active));
    // The summary shows that record.
    EXPECT_EQ(definition().m_strSummary, ExperimentSummary(active, cam));
    const std::string shown =
        definitionWindow().controlAs<QPlainTextEdit>(CExperimentDlg::IdSummary)->toPlainText().toStdString();
    // rfind with start position 0 returns 0 only when the text starts with this prefix, so this is
    // a starts-with check.
    EXPECT_EQ(shown.rfind("Camera Properties - Acquire:\n\n\tPreferences:\n\t\t50% Zoom", 0), 0u) << shown;
    EXPECT_TRUE(definitionWindow().controlAs<QPlainTextEdit>(CExperimentDlg::IdSummary)->isReadOnly());

    // A name of 40 bytes whose last character is two bytes long: cut before it.
    const std::string name = std::string(38, 'x') + "\xc3\xa9";
    // 38 one-byte x's plus the two-byte character make 40 bytes. The stored name is expected to be
    // only the 38 x's.
    typeName(name);
    pressDefinition(fw::IdOk);
    EXPECT_FALSE(definition().hasWindow());
    EXPECT_EQ(definition().m_bNew, 0);
    EXPECT_EQ(setup().m_nCount, 4);
    EXPECT_EQ(listed(), (std::vector<std::string>{"General", "Fluorescence", "Brightfield",
                                                  std::string(38, 'x')}));
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_FALSE(fileBytes()) << "the Definition's OK writes nothing";
    EXPECT_EQ(app()->m_nExperiments, 3) << "nor does it touch the table";

    // Only the Setup window's OK copies the dialog's records into the table, writes the file and
    // rebuilds the menus.
    pressSetup(fw::IdOk);
    EXPECT_FALSE(setup().hasWindow());
    ASSERT_EQ(app()->m_nExperiments, 4);
    ExperimentRecord added = setup().m_records[3];
    EXPECT_EQ(std::string(experimentName(added)), std::string(38, 'x'));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bytesOf(app()->m_experiments[i]), bytesOf(before[size_t(i)])) << i;
    EXPECT_EQ(bytesOf(app()->m_experiments[3]), bytesOf(added));
    // Fluorescence stays the current experiment, with its own settings.
    EXPECT_EQ(currentId(), cmd::FirstExperiment + 1);
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(fluorescence));
    // Both the application's settings mode and the frame's programmed half are back to
    // SettingsNone after OK.
    EXPECT_EQ(app()->SettingsMode(), SettingsNone);
    EXPECT_EQ(mainFrame()->m_nProgrammedHalf, SettingsNone);
    const std::vector<std::string> menu{"General", "Fluorescence", "Brightfield", std::string(38, 'x')};
    // Both menu sets, with and without windows, list the four experiments with consecutive command
    // ids.
    EXPECT_EQ(menuItems(false), menu);
    EXPECT_EQ(menuItems(true), menu);
    const auto file = fileBytes();
    ASSERT_TRUE(file);
    // 25 header bytes plus four records of 584 bytes each.
    EXPECT_EQ(file->size(), 25u + 4 * 584);
    EXPECT_EQ(*file, expectedFile(table()));
}

TEST_F(ExperimentSetupTest, ModifyThroughThePropertyWindowRefreshesTheSummaryAndOkStoresIt)
{
    openSetup();
    selectRow(2);   // Brightfield
    pressSetup(CExperimentSetupDlg::IdModify);
    ASSERT_TRUE(definition().hasWindow());
    EXPECT_EQ(definition().m_bNew, 0);
    EXPECT_EQ(definitionWindow().itemText(CExperimentDlg::IdName), "Brightfield");
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(setup().m_records[2]))
        << "the record is the working copy";

    // Opens the camera property window in Acquire mode on the working copy.
    pressDefinition(CExperimentDlg::IdAcquireProperties);
    CCamPropFrm* props = mainFrame()->m_pCamPropFrm;
    ASSERT_NE(props, nullptr);
    ASSERT_TRUE(props->isVisible());
    EXPECT_EQ(app()->SettingsMode(), SettingsAcquire);
    CExposure& e = props->m_pSheet->m_exposure;
    // Values are typed as text into the exposure page, then Apply is clicked, as the user would.
    e.setItemText(res::IDC_EXP_TIME, "0.75");
    e.setItemText(res::IDC_EXP_LIMIT, "4.5");
    props->m_pSheet->button(CCamPropSht::IdApply)->click();
    EXPECT_NE(setup().m_records[2].exposureTime[0], 0.75) << "only the posted message copies it";
    // sendPostedEvents delivers the queued message now, so the slot is updated before the next
    // check.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(setup().m_records[2].exposureTime[0], 0.75);
    // Brightfield exposes automatically: the summary shows the new upper limit.
    EXPECT_NE(definition().m_strSummary.find("Upper Limit: \t  4.500 seconds"), std::string::npos)
        << definition().m_strSummary;
    // The summary is rebuilt from the updated slot and equals a fresh ExperimentSummary of it.
    EXPECT_EQ(definition().m_strSummary, ExperimentSummary(setup().m_records[2], app()->m_camera));

    typeName("Bright 2");
    pressDefinition(fw::IdOk);
    EXPECT_FALSE(props->isVisible()) << "OK hides the property window";
    EXPECT_EQ(listed()[2], "Bright 2");
    pressSetup(fw::IdOk);

    EXPECT_EQ(tableNames(), (std::vector<std::string>{"General", "Fluorescence", "Bright 2"}));
    // Index 0 took the typed 0.75 and index 1 is expected at 0.02, so editing in Acquire mode
    // changes only index 0.
    EXPECT_EQ(app()->m_experiments[2].exposureTime[0], 0.75);
    EXPECT_EQ(app()->m_experiments[2].exposureTime[1], 0.02);
    EXPECT_EQ(app()->m_experiments[2].autoExposureLimit[0], 4.5);
    // General is still current, and the working copy is General again, not Brightfield's.
    EXPECT_EQ(currentId(), cmd::FirstExperiment);
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(app()->m_experiments[0]));
    EXPECT_EQ(std::string(experimentName(app()->m_activeExperiment)), "General");
    const auto file = fileBytes();
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, expectedFile(table()));
}

TEST_F(ExperimentSetupTest, CancelAfterAddModifyAndRemoveLeavesTableMenuFileAndWorkingCopy)
{
    // A change made in the property window before the Setup window opened.
    app()->m_activeExperiment.exposureTime[0] = 3.5;
    // Saved after the edit, so the checks show that Cancel restores this edited working copy, not
    // the table's General.
    const std::string activeBefore = bytesOf(app()->m_activeExperiment);
    const std::vector<ExperimentRecord> before = table();
    openSetup();
    pressSetup(CExperimentSetupDlg::IdAdd);
    typeName("Temp");
    // The new record is loaded with the Fluorescence defaults, a second kind of edit that Cancel
    // must discard.
    pressDefinition(CExperimentDlg::IdFluorescenceDefaults);
    pressDefinition(fw::IdOk);
    selectRow(1);
    pressSetup(CExperimentSetupDlg::IdModify);
    pressDefinition(CExperimentDlg::IdGeneralDefaults);
    pressDefinition(fw::IdOk);
    selectRow(0);
    expectRemoveQuestion("General", fw::MsgAnswer::Yes);
    // Removal of General is the third kind of edit.
    pressSetup(CExperimentSetupDlg::IdRemove);
    ASSERT_EQ(listed(), (std::vector<std::string>{"Fluorescence", "Brightfield", "Temp"}));

    // Cancel discards all three edits: the table, working copy, current id and menu stay as they
    // were.
    pressSetup(fw::IdCancel);
    EXPECT_FALSE(setup().hasWindow());
    ASSERT_EQ(app()->m_nExperiments, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bytesOf(app()->m_experiments[i]), bytesOf(before[size_t(i)])) << i;
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), activeBefore);
    EXPECT_EQ(currentId(), cmd::FirstExperiment);
    EXPECT_EQ(menuItems(false), (std::vector<std::string>{"General", "Fluorescence", "Brightfield"}));
    // No file at all, not merely an unchanged one.
    EXPECT_FALSE(fileBytes());
}

TEST_F(ExperimentSetupTest, OkWithoutADefinitionKeepsTheWorkingCopysChangesOfTheCurrentExperiment)
{
    // Changes applied in the property window before the window opened and while it is open.
    for (bool whileOpen : {false, true}) {
        SCOPED_TRACE(whileOpen);
        // The first pass edits index 0 before opening; the second edits index 1 while the window
        // is open. The working copy is never reset, so the first pass's 3.5 is still there in the
        // second.
        if (!whileOpen)
            app()->m_activeExperiment.exposureTime[0] = 3.5;
        openSetup();
        if (whileOpen)
            app()->m_activeExperiment.exposureTime[1] = 0.125;
        const std::string active = bytesOf(app()->m_activeExperiment);
        pressSetup(fw::IdOk);
        EXPECT_EQ(bytesOf(app()->m_activeExperiment), active);
        // OK without a definition copies the working copy into General's slot in the table.
        EXPECT_EQ(bytesOf(app()->m_experiments[0]), active);
        const auto file = fileBytes();
        ASSERT_TRUE(file);
        // Record 0 starts at byte 25, after the header, and spans 584 bytes.
        EXPECT_EQ(file->substr(25, 584), active);
    }
}

TEST_F(ExperimentSetupTest, RemovingBeforeTheCurrentKeepsEveryOtherExperimentAndTheCurrentOne)
{
    // Brightfield current: removing General moves it from slot 2 to slot 1.
    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 2));
    const ExperimentRecord fluorescence = app()->m_experiments[1];
    const ExperimentRecord brightfield = app()->m_experiments[2];
    openSetup();
    selectRow(0);
    expectRemoveQuestion("General", fw::MsgAnswer::Yes);
    pressSetup(CExperimentSetupDlg::IdRemove);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fluorescence", "Brightfield"}));
    EXPECT_EQ(selectedRow(), -1) << "no selection after a removal";
    // CurrentSlot is the dialog's index of the current experiment in its own list.
    EXPECT_EQ(setup().CurrentSlot(), 1);
    pressSetup(fw::IdOk);

    ASSERT_EQ(app()->m_nExperiments, 2);
    EXPECT_EQ(bytesOf(app()->m_experiments[0]), bytesOf(fluorescence));
    EXPECT_EQ(bytesOf(app()->m_experiments[1]), bytesOf(brightfield));
    // The current id moves with it, from FirstExperiment + 2 to FirstExperiment + 1, and the check
    // mark moves to the new item.
    EXPECT_EQ(currentId(), cmd::FirstExperiment + 1);
    EXPECT_TRUE(checked(cmd::FirstExperiment + 1));
    EXPECT_FALSE(checked(cmd::FirstExperiment));
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), bytesOf(brightfield));
    const auto file = fileBytes();
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, expectedFile({fluorescence, brightfield}))
        << "no experiment duplicated or lost";
}

TEST_F(ExperimentSetupTest, RemovingTheCurrentLeavesNoneAndTheWorkingCopyAsItWas)
{
    ASSERT_TRUE(runCommand(cmd::FirstExperiment + 1));   // Fluorescence
    const std::string active = bytesOf(app()->m_activeExperiment);
    const std::vector<ExperimentRecord> before = table();
    openSetup();
    // A definition of another experiment, cancelled: its working copy must not stay.
    selectRow(2);
    // Modify here loads Brightfield into the working copy until the Cancel that follows.
    pressSetup(CExperimentSetupDlg::IdModify);
    pressDefinition(fw::IdCancel);
    selectRow(1);
    expectRemoveQuestion("Fluorescence", fw::MsgAnswer::Yes);
    pressSetup(CExperimentSetupDlg::IdRemove);
    // -1 means the current experiment is no longer in the dialog's list.
    EXPECT_EQ(setup().CurrentSlot(), -1);
    pressSetup(fw::IdOk);
    // After OK no experiment is current: the id is 0, not any FirstExperiment value.
    EXPECT_EQ(currentId(), 0);
    // The working copy still holds Fluorescence's bytes despite the cancelled Brightfield
    // definition in between.
    EXPECT_EQ(bytesOf(app()->m_activeExperiment), active);
    const auto file = fileBytes();
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, expectedFile({before[0], before[2]}));
}

TEST_F(ExperimentSetupTest, RemoveAnsweredNoChangesNothingAndAnEmptySelectionDoesNothing)
{
    openSetup();
    selectRow(1);
    expectRemoveQuestion("Fluorescence", fw::MsgAnswer::No);
    // A No answer leaves the list, the count and the selection unchanged.
    pressSetup(CExperimentSetupDlg::IdRemove);
    EXPECT_EQ(listed().size(), 3u);
    EXPECT_EQ(setup().m_nCount, 3);
    EXPECT_EQ(selectedRow(), 1);

    expectRemoveQuestion("Fluorescence", fw::MsgAnswer::Yes);
    pressSetup(CExperimentSetupDlg::IdRemove);
    // Nothing selected now: Remove does nothing, Modify says so.
    pressSetup(CExperimentSetupDlg::IdRemove);
    // The second Remove, with nothing selected, raised no question and left the count at 2.
    EXPECT_EQ(setup().m_nCount, 2);
    // Modify with nothing selected raises this message and opens no definition.
    messages().expect("No experiment selected.");
    pressSetup(CExperimentSetupDlg::IdModify);
    EXPECT_FALSE(definition().hasWindow());

    // Removing the last ones disables Modify and Remove, Add stays.
    for (const char* name : {"General", "Brightfield"}) {
        // Each pass removes row 0, General and then Brightfield, since Fluorescence is already
        // gone.
        selectRow(0);
        expectRemoveQuestion(name, fw::MsgAnswer::Yes);
        pressSetup(CExperimentSetupDlg::IdRemove);
    }
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdModify));
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdRemove));
    EXPECT_TRUE(enabled(CExperimentSetupDlg::IdAdd));
}

TEST_F(ExperimentSetupTest, AddOrModifyWhileADefinitionIsOpenOnlyClosesIt)
{
    openSetup();
    pressSetup(CExperimentSetupDlg::IdModify);
    ASSERT_TRUE(definition().hasWindow());
    // Opens the property window in Focus mode, so the tests can see that closing the definition
    // hides it too.
    pressDefinition(CExperimentDlg::IdFocusProperties);
    ASSERT_TRUE(mainFrame()->m_pCamPropFrm->isVisible());
    EXPECT_EQ(app()->SettingsMode(), SettingsFocus);
    // Add with a definition open closes it and its property window and adds no record. Only the
    // next Add opens a new definition.
    pressSetup(CExperimentSetupDlg::IdAdd);
    EXPECT_FALSE(definition().hasWindow());
    EXPECT_EQ(setup().m_nCount, 3);
    EXPECT_FALSE(mainFrame()->m_pCamPropFrm->isVisible());
    pressSetup(CExperimentSetupDlg::IdAdd);
    ASSERT_TRUE(definition().hasWindow());
    // Modify does the same: it only closes the open definition.
    pressSetup(CExperimentSetupDlg::IdModify);
    EXPECT_FALSE(definition().hasWindow());
    EXPECT_EQ(setup().m_nCount, 3);
    // The closed definition window has been deleted, not merely hidden.
    EXPECT_EQ(livingWindows("experiment_definition"), 0);
}

TEST_F(ExperimentSetupTest, TheNameBoxKeepsItsLastTextForTheNextNewExperiment)
{
    openSetup();
    pressSetup(CExperimentSetupDlg::IdAdd);
    // The box is empty on the first Add of the run.
    EXPECT_EQ(definitionWindow().itemText(CExperimentDlg::IdName), "") << "empty the first time";
    typeName("First");
    pressDefinition(fw::IdOk);
    pressSetup(CExperimentSetupDlg::IdAdd);
    // The second Add shows the name typed for the first one.
    EXPECT_EQ(definitionWindow().itemText(CExperimentDlg::IdName), "First");
    typeName("Second");
    pressDefinition(fw::IdOk);
    EXPECT_EQ(listed(), (std::vector<std::string>{"General", "Fluorescence", "Brightfield",
                                                  "First", "Second"}));
}

TEST_F(ExperimentSetupTest, TwentySixExperimentsAtMost)
{
    // 25 experiments: one Add brings the count to 26; Add stays enabled and does nothing.
    for (int i = 3; i < 25; ++i) {
        // Slots 3 to 24 get copies of General named E3 to E24, so with the three defaults there
        // are 25 experiments.
        app()->m_experiments[i] = app()->m_experiments[0];
        setExperimentName(app()->m_experiments[i], std::string("E").append(std::to_string(i)));
    }
    app()->m_nExperiments = 25;
    openSetup();
    pressSetup(CExperimentSetupDlg::IdAdd);
    typeName("Last");
    pressDefinition(fw::IdOk);
    // With 26 the Add button stays enabled but opens no definition; the limit is checked when the
    // button is pressed. When the window opens with 26, the button starts disabled.
    EXPECT_EQ(setup().m_nCount, 26);
    ASSERT_TRUE(enabled(CExperimentSetupDlg::IdAdd));
    pressSetup(CExperimentSetupDlg::IdAdd);
    EXPECT_FALSE(definition().hasWindow());
    pressSetup(fw::IdOk);
    EXPECT_EQ(app()->m_nExperiments, 26);
    // menuItems also checks that the 26 items carry FirstExperiment to FirstExperiment + 25.
    EXPECT_EQ(menuItems(false).size(), 26u);
    EXPECT_EQ(menuItems(false).back(), "Last");

    // Opened again with 26: Add is disabled.
    openSetup();
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdAdd));
    EXPECT_TRUE(enabled(CExperimentSetupDlg::IdModify));
}

TEST_F(ExperimentSetupTest, AfterTheFirstAddToAnEmptyTableModifyAndRemoveStayOff)
{
    // An empty table with no current experiment.
    app()->m_nExperiments = 0;
    app()->m_nCurrentExperiment[0] = 0;
    openSetup();
    EXPECT_TRUE(listed().empty());
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdModify));
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdRemove));
    pressSetup(CExperimentSetupDlg::IdAdd);
    typeName("Only");
    pressDefinition(fw::IdOk);
    EXPECT_EQ(listed(), std::vector<std::string>{"Only"});
    // Modify and Remove stay disabled even though one experiment is now listed.
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdModify));
    EXPECT_FALSE(enabled(CExperimentSetupDlg::IdRemove));
    pressSetup(fw::IdOk);
    EXPECT_EQ(tableNames(), std::vector<std::string>{"Only"});
    // OK does not make the only new experiment current; the id stays 0.
    EXPECT_EQ(currentId(), 0);
    const auto file = fileBytes();
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, expectedFile(table()));
}

TEST_F(ExperimentSetupTest, RemovingWhileADefinitionIsOpenKeepsItOnItsOwnExperiment)
{
    openSetup();
    // A new definition, then the first experiment removed under it.
    pressSetup(CExperimentSetupDlg::IdAdd);
    // The definition of the new record stays open while General is removed from the list under it.
    typeName("New one");
    selectRow(0);
    expectRemoveQuestion("General", fw::MsgAnswer::Yes);
    pressSetup(CExperimentSetupDlg::IdRemove);
    ASSERT_TRUE(definition().hasWindow());
    // Its record pointer moved down one slot, from 3 to 2, along with the records that followed
    // General.
    EXPECT_EQ(definition().m_pRecord, &setup().m_records[2]);
    pressDefinition(fw::IdOk);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Fluorescence", "Brightfield", "New one"}));

    // Modifying Brightfield, then Fluorescence removed: the definition follows Brightfield.
    selectRow(1);
    pressSetup(CExperimentSetupDlg::IdModify);
    typeName("Bright");
    selectRow(0);
    expectRemoveQuestion("Fluorescence", fw::MsgAnswer::Yes);
    pressSetup(CExperimentSetupDlg::IdRemove);
    ASSERT_TRUE(definition().hasWindow());
    // Brightfield moved from slot 1 to slot 0, and the definition's pointer followed it.
    EXPECT_EQ(definition().m_pRecord, &setup().m_records[0]);
    pressDefinition(fw::IdOk);
    EXPECT_EQ(listed(), (std::vector<std::string>{"Bright", "New one"}));

    // Removing the experiment being defined closes its definition.
    selectRow(1);
    pressSetup(CExperimentSetupDlg::IdModify);
    selectRow(1);
    expectRemoveQuestion("New one", fw::MsgAnswer::Yes);
    // Removing the very record under definition closes the definition instead of moving it.
    pressSetup(CExperimentSetupDlg::IdRemove);
    EXPECT_FALSE(definition().hasWindow());
    pressSetup(fw::IdOk);
    EXPECT_EQ(tableNames(), std::vector<std::string>{"Bright"});
}

TEST_F(ExperimentSetupTest, ClosingSetupWithTheDefinitionOpenClosesBothEveryWay)
{
    // The working copy before any pass, used to check every way except OK and to undo the late
    // change at the end of each pass.
    const std::string active = bytesOf(app()->m_activeExperiment);
    // By the command, by the caption's close box, by OK and by Cancel.
    for (int way = 0; way < 4; ++way) {
        SCOPED_TRACE(way);
        openSetup();
        pressSetup(CExperimentSetupDlg::IdAdd);
        pressDefinition(CExperimentDlg::IdAcquireProperties);
        ASSERT_TRUE(definition().hasWindow());
        ASSERT_TRUE(mainFrame()->m_pCamPropFrm->isVisible());
        // way 0 runs the command, way 1 uses the caption's close box, way 2 presses OK and way 3
        // presses Cancel.
        if (way == 0)
            ASSERT_TRUE(runCommand(cmd::ExperimentSetup));
        else if (way == 1)
            setupWindow().close();
        else
            pressSetup(way == 2 ? fw::IdOk : fw::IdCancel);
        EXPECT_FALSE(setup().hasWindow());
        EXPECT_FALSE(definition().hasWindow());
        EXPECT_FALSE(mainFrame()->m_pCamPropFrm->isVisible());
        EXPECT_EQ(livingWindows("experiment_setup"), 0);
        EXPECT_EQ(livingWindows("experiment_definition"), 0);
        // Even OK closes the open definition without storing its new record.
        EXPECT_EQ(app()->m_nExperiments, 3) << "the definition was not stored";
        // OK keeps the working copy as it stands, so only the other three ways are checked against
        // the saved bytes.
        if (way != 2) {
            EXPECT_EQ(bytesOf(app()->m_activeExperiment), active) << "put back as by Cancel";
        }
        // A change message after the windows went stores nothing anywhere.
        const std::string slot = bytesOf(setup().m_records[3]);
        app()->m_activeExperiment.exposureTime[1] = 42.0;
        // Calls the change handler directly after the windows are gone; slot 3 is watched because
        // it held the new record.
        mainFrame()->OnExperimentChanged();
        EXPECT_EQ(bytesOf(setup().m_records[3]), slot);
        // Puts index 1 back from the saved bytes so the next pass starts from the original working
        // copy.
        app()->m_activeExperiment.exposureTime[1] =
            reinterpret_cast<const ExperimentRecord*>(active.data())->exposureTime[1];
    }
}

TEST_F(ExperimentSetupTest, AFailedWriteOfTheExperimentFileIsReported)
{
    // A folder in the file's place: the file cannot be created.
    ASSERT_TRUE(QDir(QString::fromStdString(programDir())).mkdir("QVI0A.xpm"));
    openSetup();
    // The error names the full path that filePath builds.
    messages().expect("Cannot write the experiment file " + filePath() +
                          ".\n\nThe experiments are kept only until the program ends.",
                      fw::MsgIcon::Error);
    pressSetup(fw::IdOk);
    EXPECT_FALSE(setup().hasWindow());
    EXPECT_EQ(app()->m_nExperiments, 3) << "the table is kept";
    // verify fails if the expected error was not shown.
    messages().verify();
    // Removes the folder so no leftover stays in the program folder.
    QDir(QString::fromStdString(programDir())).rmdir("QVI0A.xpm");
}

TEST_F(ExperimentSetupTest, SwitchingCameraWithSetupOpenSavesTheCurrentExperimentNotADefinition)
{
    const std::vector<ExperimentRecord> before = table();
    const std::string active = bytesOf(app()->m_activeExperiment);
    openSetup();
    pressSetup(CExperimentSetupDlg::IdAdd);
    pressDefinition(CExperimentDlg::IdFluorescenceDefaults);
    // The name of camera 1 from the camera state, which the switch message names.
    const std::string second = app()->m_camera.cameraNames[1];
    messages().expect(second + " camera opened.");
    // Switching cameras with both windows open closes them and writes camera 0's file.
    mainFrame()->SelectCamera(1);
    EXPECT_FALSE(setup().hasWindow());
    EXPECT_FALSE(definition().hasWindow());
    // Camera 0's file holds its three experiments, General as it was.
    std::ifstream in(experimentFilePath(programDir(), 0, 'A'), std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream s;
    s << in.rdbuf();
    const std::string file = s.str();
    // Three records, so the Add in progress was not written.
    ASSERT_EQ(file.size(), 25u + 3 * 584);
    // General's slot holds the working copy from before the windows opened, not the Fluorescence
    // defaults loaded into the definition.
    EXPECT_EQ(file.substr(25, 584), active);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(file.substr(25 + size_t(i) * 584, 584), bytesOf(before[size_t(i)])) << i;
}

TEST_F(ExperimentSetupTest, AfterADefinitionWasTriedTheNextRunProgramsTheCameraAgain)
{
    // Runs Acquire and waits until the application is idle and ready, so the call counts are
    // settled before they are read.
    auto acquire = [this] {
        ASSERT_TRUE(runCommand(cmd::Acquire));
        pumpUntil([&] { return app()->Mode() == ModeIdle && app()->Ready(); });
    };
    acquire();
    ASSERT_EQ(mainFrame()->m_nProgrammedHalf, SettingsAcquire);
    // SetSpeedIndex calls on the simulated camera count how often the camera was programmed.
    const int programmed = sim().callCount("SetSpeedIndex");
    acquire();
    ASSERT_EQ(sim().callCount("SetSpeedIndex"), programmed) << "the camera holds the half";

    // Brightfield's defaults become the working copy; an image is taken with them.
    openSetup();
    selectRow(2);
    pressSetup(CExperimentSetupDlg::IdModify);
    // Opening a definition clears the programmed half, which forces the next run to program the
    // camera.
    EXPECT_EQ(mainFrame()->m_nProgrammedHalf, SettingsNone);
    pressDefinition(CExperimentDlg::IdFluorescenceDefaults);
    acquire();
    // Exactly one more programming, for the run with the loaded defaults.
    EXPECT_EQ(sim().callCount("SetSpeedIndex"), programmed + 1);
    // Cancel puts General back: the camera is programmed from it again.
    pressSetup(fw::IdCancel);
    // Cancel clears the programmed half again, so the restored General costs one more programming.
    EXPECT_EQ(mainFrame()->m_nProgrammedHalf, SettingsNone);
    acquire();
    EXPECT_EQ(sim().callCount("SetSpeedIndex"), programmed + 2);
    EXPECT_EQ(std::string(experimentName(app()->m_activeExperiment)), "General");
}
