// CCD Information, ADC Offset and Select Active Camera on the running program with the simulated
// cameras: every text they show, the offset written to the camera (and refused), the camera
// switch with the new camera's experiments.
#include "support/ProgramFixture.h"

#include "app/DefaultExperiments.h"
#include "app/ExperimentFile.h"
#include "app/ExperimentRecord.h"
#include "program/VantorApp.h"
#include "cameralib/SimCameraLibrary.h"
#include "framework/Dialog.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"
#include "resources/templates/CameraDialogTemplates.h"
#include "settings/CameraInfoTexts.h"
#include "settings/SelectCameraDlg.h"

#include <QLineEdit>
#include <QListWidget>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace res;

namespace {

class CameraDialogsTest : public qvtest::ProgramFixture {
protected:
    // Runs `command`; the dialog it opens is handed to `act`, whose answer ends it.
    bool runDialog(int command, std::function<int(fw::Dialog&)> act)
    {
        // The handler is installed for one command only and counts its calls. The result is true
        // only when the command ran and exactly one modal dialog was handed to act.
        int runs = 0;
        onModalDialog([&](fw::Dialog& d) {
            ++runs;
            return act(d);
        });
        const bool ran = runCommand(command);
        // The handler is cleared before returning, so a later command's dialog does not reach this
        // test's act.
        onModalDialog(nullptr);
        return ran && runs == 1;
    }

    // Presses the dialog's OK; the id it ended with, IdCancel when it stayed open.
    static int pressOk(fw::Dialog& d)
    {
        d.onOK();
        // endedWith() is 0 while the dialog stays open, as the validation test shows. Zero is
        // therefore turned into IdCancel.
        return d.endedWith() ? d.endedWith() : int(fw::IdCancel);
    }

    // This collects the second argument of each SetAdcOffset call in the simulator's log, in call
    // order.
    std::vector<int64_t> offsetsWritten()
    {
        std::vector<int64_t> out;
        for (const camlib::SimCall& c : sim().callLog())
            if (c.name == "SetAdcOffset")
                out.push_back(c.args.at(1));
        return out;
    }
};

TEST_F(CameraDialogsTest, CcdInformationShowsEveryTextOfTheMonoCamera)
{
    // The chip name is asserted first because every expected text below belongs to the mono
    // camera's record.
    ASSERT_STREQ(app()->m_camera.chipName, "QVS-1392M");
    std::string title;
    std::map<int, std::string> shown;
    std::map<int, bool> readOnly;
    ASSERT_TRUE(runDialog(cmd::CcdInfo, [&](fw::Dialog& d) {
        title = d.windowTitle().toStdString();
        // Every edit control in the template is read. An edit added to the template without an
        // expected text makes the map comparison fail.
        for (const fw::ControlTemplate& c : ccdInfoTemplate().controls) {
            if (c.kind != fw::ControlKind::Edit)
                continue;
            shown[c.id] = d.itemText(c.id);
            // Each of these edits must be read-only, because the dialog only displays the record.
            readOnly[c.id] = d.controlAs<QLineEdit>(c.id)->isReadOnly();
        }
        return pressOk(d);
    }));
    EXPECT_EQ(title, "CCD Information (Simulated Mono 1392)");
    const std::map<int, std::string> expected = {
        {IDC_INFO_CHIP, "QVS-1392M"},
        {IDC_INFO_COOLING, "dewar"},               // cooling mode 1
        {IDC_INFO_RANGE_LEFT, "25"},               // upper bound on the left
        {IDC_INFO_RANGE_RIGHT, "-30"},
        {IDC_INFO_FULL_WELL, "18000"},
        {IDC_INFO_SUMMING_WELL, "absent"},
        {IDC_INFO_MPP, "always off"},
        {IDC_INFO_FRAME_TRANSFER, "no"},
        {IDC_INFO_CCD_WIDTH, "1392"},
        {IDC_INFO_CCD_HEIGHT, "1040"},
        {IDC_INFO_X_PRESCAN, "24"},
        {IDC_INFO_X_POSTSCAN, "8"},
        {IDC_INFO_Y_PREMASK, "4"},
        {IDC_INFO_Y_POSTMASK, "4"},
        {IDC_INFO_PIXEL_SIZE_X, "6.45"},
        {IDC_INFO_PIXEL_SIZE_Y, "6.45"},
        {IDC_INFO_PIXEL_DISTANCE_X, "6.45"},
        {IDC_INFO_PIXEL_DISTANCE_Y, "6.45"},
        {IDC_INFO_CAMERA_FIRMWARE, "2.4"},         // 0x0204
        {IDC_INFO_SERIAL, "M1392-00417"},
        {IDC_INFO_PCI_FIRMWARE, "1.16"},           // 0x0110
        {IDC_INFO_LIBRARY_VERSION, "2.5.3"},       // 0x0253
        {IDC_INFO_DRIVER_VERSION, "2.3.1"},        // 0x0231
    };
    EXPECT_EQ(shown, expected);
    for (const auto& [id, ro] : readOnly)
        EXPECT_TRUE(ro) << id;
}

TEST_F(CameraDialogsTest, CcdInformationOfAnotherRecord)
{
    // The colour camera, a multiplying frame-transfer camera and values from the edge cases:
    // each text follows the record the dialog is opened on.
    struct Case {
        // These are the raw record fields written before the dialog opens, followed by the texts
        // each must produce.
        int16_t cooling, mpp;
        uint8_t summing, frameTransfer;
        int16_t lower, upper;
        uint16_t library, firmware, pixelSize;
        std::string cooled, mppText, summingText, ftText, left, right, libText, fwText, sizeText;
    };
    // The rows show the rules at work. The range texts are the upper bound over 100 on the left
    // and the lower over 100 on the right, so 2500 and -5000 give "25" and "-50". Pixel size is in
    // thousandths, so 6800 gives "6.8" and 1 gives "0.001". The firmware shows its two bytes, so
    // 0x0A0F gives "10.15". The library version shows its high byte, then two nibbles, so 0xFFFF
    // gives "255.15.15".
    const Case cases[] = {
        {0, 3, 1, 1, -5000, 2500, 0x0245, 0x0203, 6800, "air or water", "selectable", "present",
         "yes", "25", "-50", "2.4.5", "2.3", "6.8"},
        {2, 0, 0, 0, -8000, 2000, 0x0100, 0x0A0F, 16000, "dewar", "unknown", "absent", "no", "20",
         "-80", "1.0.0", "10.15", "16"},
        {1, 4, 0, 0, -2500, 0, 0xFFFF, 0xFFFF, 1, "dewar", "unknown", "absent", "no", "0", "-25",
         "255.15.15", "255.255", "0.001"},
        {0, 2, 0, 0, 0, 0, 0, 0, 0, "air or water", "always on", "absent", "no", "0", "0", "0.0.0",
         "0.0", "0"},
    };
    for (const Case& c : cases) {
        // The open record's fields are overwritten in place before each run, and they stay changed
        // for the rest of this test.
        CameraState& cam = app()->m_camera;
        cam.coolingMode = c.cooling;
        cam.mppCapability = c.mpp;
        cam.summingWell = c.summing;
        cam.frameTransfer = c.frameTransfer;
        cam.setpointLower = c.lower;
        cam.setpointUpper = c.upper;
        cam.libraryVersion = c.library;
        cam.cameraFirmware = c.firmware;
        cam.serialPixelSize = c.pixelSize;
        std::map<int, std::string> shown;
        ASSERT_TRUE(runDialog(cmd::CcdInfo, [&](fw::Dialog& d) {
            for (int id : {IDC_INFO_COOLING, IDC_INFO_MPP, IDC_INFO_SUMMING_WELL,
                           IDC_INFO_FRAME_TRANSFER, IDC_INFO_RANGE_LEFT, IDC_INFO_RANGE_RIGHT,
                           IDC_INFO_LIBRARY_VERSION, IDC_INFO_CAMERA_FIRMWARE,
                           IDC_INFO_PIXEL_SIZE_X})
                shown[id] = d.itemText(id);
            return pressOk(d);
        }));
        EXPECT_EQ(shown[IDC_INFO_COOLING], c.cooled);
        EXPECT_EQ(shown[IDC_INFO_MPP], c.mppText);
        EXPECT_EQ(shown[IDC_INFO_SUMMING_WELL], c.summingText);
        EXPECT_EQ(shown[IDC_INFO_FRAME_TRANSFER], c.ftText);
        EXPECT_EQ(shown[IDC_INFO_RANGE_LEFT], c.left);
        EXPECT_EQ(shown[IDC_INFO_RANGE_RIGHT], c.right);
        EXPECT_EQ(shown[IDC_INFO_LIBRARY_VERSION], c.libText);
        EXPECT_EQ(shown[IDC_INFO_CAMERA_FIRMWARE], c.fwText);
        EXPECT_EQ(shown[IDC_INFO_PIXEL_SIZE_X], c.sizeText);
    }
}

TEST_F(CameraDialogsTest, CcdInformationClosesWhateverTheRangeBoxesHold)
{
    // A set-point bound beyond -500 degrees: the box shows it and OK still closes.
    app()->m_camera.setpointLower = -32000;
    std::string right;
    int ended = 0;
    ASSERT_TRUE(runDialog(cmd::CcdInfo, [&](fw::Dialog& d) {
        right = d.itemText(IDC_INFO_RANGE_RIGHT);
        ended = pressOk(d);
        return ended;
    }));
    // The lower bound -32000 over 100 gives "-320" in the right-hand box.
    EXPECT_EQ(right, "-320");
    EXPECT_EQ(ended, fw::IdOk);
    // No message box may appear: an out-of-range bound is shown as it is and not questioned.
    EXPECT_EQ(messages().shown().size(), 0u);
}

TEST_F(CameraDialogsTest, CcdInformationNeedsAnOpenCamera)
{
    EXPECT_TRUE(commandEnabled(cmd::CcdInfo));
    // The command is enabled only while the camera is marked open. The flag is set back to 1 at
    // the end for the rest of the fixture.
    app()->m_bCameraOpen = 0;
    EXPECT_FALSE(commandEnabled(cmd::CcdInfo));
    EXPECT_FALSE(runCommand(cmd::CcdInfo));
    app()->m_bCameraOpen = 1;
}

TEST_F(CameraDialogsTest, AdcOffsetShowsSpeedAndGainAndWritesTheOffset)
{
    CameraState& cam = app()->m_camera;
    // The fixture's starting offset of 100 is the baseline that later checks return to.
    ASSERT_EQ(cam.adcOffset, 100);
    // Normal port, 1000 ns: 1000 kHz; then the low-noise port at 2000 ns: 500 kHz.
    struct Case {
        uint8_t port;
        int16_t speed, gain;
        std::string kHz, gainText;
    };
    for (const Case& c : {Case{0, 2, 3, "1000", "3"}, Case{1, 0, 2, "500", "2"},
                          Case{0, 1, 1, "20000", "1"}}) {
        cam.currentPort = c.port;
        cam.speedIndex[c.port] = c.speed;
        cam.gainIndex[c.port] = c.gain;
        std::string title, speed, gain, offset;
        bool speedReadOnly = false;
        ASSERT_TRUE(runDialog(cmd::AdcOffset, [&](fw::Dialog& d) {
            title = d.windowTitle().toStdString();
            speed = d.itemText(IDC_ADC_SPEED);
            gain = d.itemText(IDC_ADC_GAIN);
            offset = d.itemText(IDC_ADC_OFFSET);
            speedReadOnly = d.controlAs<QLineEdit>(IDC_ADC_SPEED)->isReadOnly() &&
                            d.controlAs<QLineEdit>(IDC_ADC_GAIN)->isReadOnly();
            // Returning IdCancel closes the dialog without pressing OK, so nothing may be stored.
            return int(fw::IdCancel);
        }));
        EXPECT_EQ(title, "ADC Offset");
        EXPECT_EQ(speed, c.kHz);
        EXPECT_EQ(gain, c.gainText);
        EXPECT_EQ(offset, "100");
        EXPECT_TRUE(speedReadOnly);
    }
    EXPECT_EQ(cam.adcOffset, 100);   // Cancel stores nothing

    // The log is cleared so that only the write made by this OK is counted.
    sim().clearCallLog();
    ASSERT_TRUE(runDialog(cmd::AdcOffset, [&](fw::Dialog& d) {
        d.setItemText(IDC_ADC_OFFSET, "40000");
        return pressOk(d);
    }));
    // 40000 does not fit int16_t. The camera receives the same 16 bits as int16_t(40000), and the
    // record, read back as unsigned, holds 40000.
    EXPECT_EQ(offsetsWritten(), (std::vector<int64_t>{int16_t(40000)}));
    EXPECT_EQ(uint16_t(cam.adcOffset), 40000);
}

TEST_F(CameraDialogsTest, AdcOffsetRefusedByTheCamera)
{
    CameraState& cam = app()->m_camera;
    // Code 2014 passes in silence and the offset is kept; any other code is reported and the
    // record keeps its old offset.
    sim().failCall("SetAdcOffset", 2014);
    ASSERT_TRUE(runDialog(cmd::AdcOffset, [&](fw::Dialog& d) {
        d.setItemText(IDC_ADC_OFFSET, "250");
        return pressOk(d);
    }));
    EXPECT_EQ(messages().shown().size(), 0u);
    EXPECT_EQ(cam.adcOffset, 250);

    // The first fault is cleared before the second is installed, so only code 2001 applies to the
    // next call.
    sim().clearFaults();
    sim().failCall("SetAdcOffset", 2001);
    // The expected warning is queued here. A pending count of 0 afterwards shows it was shown
    // exactly as described.
    messages().expect("Error setting ADC offset.", fw::MsgIcon::Warning, fw::MsgButtons::Ok);
    int ended = 0;
    ASSERT_TRUE(runDialog(cmd::AdcOffset, [&](fw::Dialog& d) {
        d.setItemText(IDC_ADC_OFFSET, "300");
        ended = pressOk(d);
        return ended;
    }));
    // A refused write still ends the dialog with IdOk.
    EXPECT_EQ(ended, fw::IdOk);
    EXPECT_EQ(messages().pending(), 0u);
    EXPECT_EQ(cam.adcOffset, 250);
    sim().clearFaults();
}

TEST_F(CameraDialogsTest, AdcOffsetEntriesAreValidated)
{
    struct Case {
        std::string typed, message;
    };
    // 65536 is one past the 16-bit maximum and gets the range message. A minus sign or a non-digit
    // gets the positive-integer message.
    for (const Case& c : {Case{"65536", "Please enter an integer between 0 and 65535."},
                          Case{"-1", "Please enter a positive integer."},
                          Case{"12a", "Please enter a positive integer."}}) {
        sim().clearCallLog();
        messages().expect(c.message, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
        int ended = -1;
        ASSERT_TRUE(runDialog(cmd::AdcOffset, [&](fw::Dialog& d) {
            d.setItemText(IDC_ADC_OFFSET, c.typed);
            d.onOK();
            // endedWith is read right after onOK, and 0 means the dialog stayed open. Returning
            // IdCancel then closes it so the command can return.
            ended = d.endedWith();
            return int(fw::IdCancel);
        }));
        EXPECT_EQ(ended, 0) << c.typed;   // stayed open
        EXPECT_EQ(messages().pending(), 0u) << c.typed;
        EXPECT_TRUE(offsetsWritten().empty()) << c.typed;
        // The record keeps the fixture's 100 after each refused entry.
        EXPECT_EQ(app()->m_camera.adcOffset, 100);
    }
}

TEST_F(CameraDialogsTest, AdcOffsetWithoutAnOpenCameraDoesNothing)
{
    // The camera is marked closed so the command has nothing to act on. It is set back to 1 at the
    // end.
    app()->m_bCameraOpen = 0;
    sim().clearCallLog();
    // No dialog opens (an unexpected one fails the test) and nothing is written.
    runCommand(cmd::AdcOffset);
    EXPECT_TRUE(offsetsWritten().empty());
    app()->m_bCameraOpen = 1;
}

class SelectCameraTest : public CameraDialogsTest {
protected:
    qvtest::ProgramOptions programOptions() const override
    {
        qvtest::ProgramOptions o;
        // The program is not started by the fixture, so the test can write an experiment file
        // first and then call prepare and start itself.
        o.startAtSetUp = false;
        return o;
    }

    // An experiment file of the colour camera (camera 1) with experiments of its own.
    void writeColourCameraExperiments()
    {
        static ExperimentSlots records{};
        int32_t count = 0;
        CreateDefaultExperiments(records, count, 4095);
        setExperimentName(records[0], "Colour General");
        setExperimentName(records[1], "Stained tissue");
        // Only the first two records count, so camera 1's table holds exactly these two
        // experiments.
        count = 2;
        // This holds each camera's current experiment id. Only camera 1's entry is set, to the
        // second record.
        const int32_t current[kExperimentCameras] = {0, kFirstExperimentId + 1, 0, 0, 0, 0, 0, 0};
        char chip[kExperimentChipNameSize] = "QVS-1392C";
        ExperimentRecord active = records[1];
        // The save must report Written, or the test stops before the program starts.
        ASSERT_EQ(SaveExperimentTable(programDir(), 1, 'A', current, active, chip, records, count),
                  ExperimentSaveResult::Written);
    }

    std::vector<std::string> listed(fw::Dialog& d)
    {
        std::vector<std::string> out;
        // The list's texts are returned in row order.
        for (int i = 0; i < d.listCount(IDC_CAMERA_LIST); ++i)
            out.push_back(d.listItemText(IDC_CAMERA_LIST, i));
        return out;
    }
};

TEST_F(SelectCameraTest, SwitchesToTheSecondCameraWithItsExperiments)
{
    // The order matters: the file must exist before start reads the experiment tables.
    prepare(programOptions());
    writeColourCameraExperiments();
    ASSERT_TRUE(start());
    CVantorApp& a = *app();
    ASSERT_EQ(cameraNumber(a.m_camera), 0);
    // The colour camera's current experiment is remembered in the profile at exit; here the
    // table says which one it is.
    a.m_nCurrentExperiment[1] = kFirstExperimentId + 1;

    std::vector<std::string> names;
    int preselected = -2;
    std::string title;
    // Switching cameras shows this warning. A pending count of 0 afterwards checks that it
    // appeared.
    messages().expect("Simulated Colour 1392 camera opened.", fw::MsgIcon::Warning,
                      fw::MsgButtons::Ok);
    ASSERT_TRUE(runDialog(cmd::SelectCamera, [&](fw::Dialog& d) {
        title = d.windowTitle().toStdString();
        names = listed(d);
        preselected = d.listIndex(IDC_CAMERA_LIST);
        // Row 1 is selected before OK, which chooses the colour camera.
        d.controlAs<QListWidget>(IDC_CAMERA_LIST)->setCurrentRow(1);
        return pressOk(d);
    }));
    EXPECT_EQ(title, "Select Active Camera");
    EXPECT_EQ(names, (std::vector<std::string>{"Simulated Mono 1392", "Simulated Colour 1392",
                                               "Simulated EM 512"}));
    // The first dialog preselects row 0, the camera open at start.
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(messages().pending(), 0u);

    EXPECT_EQ(cameraNumber(a.m_camera), 1);
    EXPECT_STREQ(a.m_camera.chipName, "QVS-1392C");
    EXPECT_EQ(a.m_nLastCamera, 1);
    ASSERT_EQ(a.m_nExperiments, 2);
    EXPECT_EQ(experimentName(a.m_experiments[0]), "Colour General");
    EXPECT_EQ(experimentName(a.m_experiments[1]), "Stained tissue");
    EXPECT_EQ(a.m_nCurrentExperiment[1], kFirstExperimentId + 1);
    EXPECT_EQ(experimentName(a.m_activeExperiment), "Stained tissue");
    // The first experiment command in the menu now carries the name from the colour camera's
    // table.
    EXPECT_EQ(mainFrame()->menuAction(kFirstExperimentId)->text().toStdString(), "Colour General");

    // Opened again, the dialog preselects the camera now remembered.
    ASSERT_TRUE(runDialog(cmd::SelectCamera, [&](fw::Dialog& d) {
        // m_nLastCamera is now 1, so row 1 is preselected.
        preselected = d.listIndex(IDC_CAMERA_LIST);
        return int(fw::IdCancel);
    }));
    EXPECT_EQ(preselected, 1);
    EXPECT_EQ(cameraNumber(a.m_camera), 1);
}

TEST_F(SelectCameraTest, PreselectionAndAnEmptySelection)
{
    ASSERT_TRUE(start());
    CVantorApp& a = *app();
    // A remembered number at or above the count, or negative, preselects the first camera.
    for (int remembered : {2, 3, 7, -1}) {
        a.m_nLastCamera = remembered;
        int preselected = -2;
        ASSERT_TRUE(runDialog(cmd::SelectCamera, [&](fw::Dialog& d) {
            preselected = d.listIndex(IDC_CAMERA_LIST);
            return int(fw::IdCancel);
        }));
        // Three cameras are listed, so 2 is in range and preselects itself. 3, 7 and -1 fall back
        // to row 0.
        EXPECT_EQ(preselected, remembered == 2 ? 2 : 0) << remembered;
    }
    a.m_nLastCamera = 0;
    // OK with nothing selected chooses camera 0, the open one: nothing else happens.
    int chosen = -1;
    ASSERT_TRUE(runDialog(cmd::SelectCamera, [&](fw::Dialog& d) {
        // Setting the current row to -1 leaves nothing selected before OK is pressed.
        d.controlAs<QListWidget>(IDC_CAMERA_LIST)->setCurrentRow(-1);
        const int r = pressOk(d);
        // The reference cast throws std::bad_cast if the dialog is not a CSelectCameraDlg.
        chosen = dynamic_cast<CSelectCameraDlg&>(d).m_nSelection;
        return r;
    }));
    EXPECT_EQ(chosen, 0);
    // Choosing camera 0, which is already open, leaves the open camera unchanged.
    EXPECT_EQ(cameraNumber(a.m_camera), 0);
}

}  // namespace
