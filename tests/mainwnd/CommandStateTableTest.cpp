// The enabled and checked state of every main-frame command, in the menus and on the toolbar,
// for each run, camera and window state: one row of the table per state.
#include "support/ProgramFixture.h"
#include "support/RunStateTestAccess.h"

#include "app/ExperimentRecord.h"
#include "app/RecentImageList.h"
#include "program/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/ToolBar.h"
#include "mainwnd/MainFrame.h"
#include "resources/CommandIds.h"

#include <string>
#include <vector>

namespace {

enum class Camera { None, One, Several };
enum class Run { Idle, Focus, Scan, Video, Acquire, Calibrate };
enum class Windows { None, Image, Sequence };
enum class Tools { Hidden, Shown, FullCcd };

// The commands in the order of the table's columns.
const std::vector<int> kColumns = {
    cmd::Focus,         cmd::Acquire,        cmd::Scan,       cmd::Video,
    cmd::Calibrate,     cmd::CcdInfo,        cmd::PropertiesAcquire, cmd::PropertiesFocus,
    cmd::OperatingMode, cmd::SelectCamera,   cmd::ExperimentSetup,   cmd::ZoomIn,
    cmd::ZoomOut,       cmd::SetRoi,         cmd::SetFullCcd, cmd::Exposure,
    cmd::BrightnessContrast, cmd::Scaling,   cmd::MergeRgb,   cmd::SequenceControl,
    cmd::AdcOffset,     cmd::ColorMatrix,    cmd::FileOpen,   cmd::RecentFile1,
    cmd::RecentFile2,
};

// The toolbar buttons whose state the main frame decides.
const std::vector<int> kButtons = {cmd::Focus,  cmd::Acquire,    cmd::Scan,   cmd::Video,
                                   cmd::SetRoi, cmd::SetFullCcd, cmd::ZoomIn, cmd::ZoomOut,
                                   cmd::BrightnessContrast, cmd::Exposure};

// One cell per column: x disabled, e enabled, C enabled and checked, K disabled with its check
// left as it was (Acquire while not ready).
struct Row {
    const char* name;
    Camera camera;
    Run run;
    Windows windows;
    Tools tools;
    const char* cells;
};

// File Open and the recent entries open no document while a run goes on.
//                                          Foc Acq Scn Vid Cal Inf PrA PrF OpM Sel Exp ZIn ZOu ROI Ful Xpo B/C Scl Mrg Seq ADC Mtx Opn Rc1 Rc2
const Row kRows[] = {
    {"NoCameraNothingOpen", Camera::None, Run::Idle, Windows::None, Tools::Hidden,
                                           "x   x   x   x   x   x   x   x   e   x   e   e   e   x   x   e   x   x   x   x   e   e   e   e   e"},
    {"NoCameraImageFromAFile", Camera::None, Run::Idle, Windows::Image, Tools::Hidden,
                                           "x   x   x   x   x   x   x   x   e   x   e   e   e   e   e   e   e   e   e   x   e   e   e   e   e"},
    {"OneCameraNothingOpen", Camera::One, Run::Idle, Windows::None, Tools::Hidden,
                                           "e   e   e   e   e   e   e   e   e   x   e   e   e   x   x   e   x   x   x   x   e   e   e   e   e"},
    {"SeveralCamerasImage", Camera::Several, Run::Idle, Windows::Image, Tools::Hidden,
                                           "e   e   e   e   e   e   e   e   e   e   e   e   e   e   e   e   e   e   e   x   e   e   e   e   e"},
    {"SequenceWithEveryToolShown", Camera::Several, Run::Idle, Windows::Sequence, Tools::Shown,
                                           "e   e   e   e   e   e   e   e   C   e   e   e   e   C   e   C   C   C   C   C   e   e   e   e   e"},
    {"FullCcdMode", Camera::Several, Run::Idle, Windows::Image, Tools::FullCcd,
                                           "e   e   e   e   e   e   e   e   e   e   e   e   e   e   C   e   e   e   e   x   e   e   e   e   e"},
    // Without an image window the image-window toggles go off and their flags are cleared.
    {"ToolsShownWithoutImageWindows", Camera::One, Run::Idle, Windows::None, Tools::Shown,
                                           "e   e   e   e   e   e   e   e   C   x   e   e   e   x   x   C   x   x   x   x   e   e   e   e   e"},
    // A run going on: only its own command stops it; nothing else starts a run or switches
    // the camera.
    {"Focusing", Camera::Several, Run::Focus, Windows::Image, Tools::Hidden,
                                           "C   K   x   x   x   e   e   e   e   x   e   e   e   e   e   e   e   e   x   x   e   e   x   x   x"},
    {"Scanning", Camera::Several, Run::Scan, Windows::Image, Tools::Hidden,
                                           "x   K   C   x   x   e   e   e   e   x   e   e   e   e   e   e   e   e   x   x   e   e   x   x   x"},
    {"Video", Camera::Several, Run::Video, Windows::Image, Tools::Hidden,
                                           "x   K   x   C   x   e   e   e   e   x   e   e   e   e   e   e   e   e   x   x   e   e   x   x   x"},
    // A second Acquire stops the acquisition; its check stays as the command set it.
    {"Acquiring", Camera::Several, Run::Acquire, Windows::Image, Tools::Hidden,
                                           "x   k   x   x   x   e   e   e   e   x   e   e   e   e   e   e   e   e   x   x   e   e   x   x   x"},
    {"CalibratingInASequence", Camera::Several, Run::Calibrate, Windows::Sequence, Tools::Hidden,
                                           "x   K   x   x   x   e   e   e   e   x   e   e   e   e   e   e   e   e   x   C   e   e   x   x   x"},
    {"FocusingWithoutCameraWindows", Camera::One, Run::Focus, Windows::None, Tools::Hidden,
                                           "C   K   x   x   x   e   e   e   e   x   e   e   e   x   x   e   x   x   x   x   e   e   x   x   x"},
};

std::vector<char> cellsOf(const char* text)
{
    std::vector<char> out;
    for (const char* p = text; *p; ++p)
        if (*p != ' ')
            out.push_back(*p);
    return out;
}

class CommandStateTableTest : public qvtest::ProgramFixture,
                              public ::testing::WithParamInterface<Row> {
protected:
    void enter(const Row& r)
    {
        CVantorApp& a = *app();
        CMainFrame& f = *mainFrame();
        ASSERT_NE(a.m_pImageMRU, nullptr);
        a.m_pImageMRU->add(programDir() + "/first.tif");
        a.m_pImageMRU->add(programDir() + "/second.tif");
        if (r.windows != Windows::None) {
            ASSERT_TRUE(runCommand(cmd::Acquire));
            ASSERT_NE(f.ActiveImageView(), nullptr);
            f.ActiveImageView()->m_dZoom = 1.0;
            if (r.windows == Windows::Sequence) {
                doc_ = f.ActiveImageDocument();
                savedFrames_ = doc_->m_nFrames;
                doc_->m_nFrames = 3;
                doc_->m_bSequenceShown = 1;
            }
        }
        half(a.m_activeExperiment.zoom, a.SettingsMode()) = 1.0;
        a.m_bCameraOpen = r.camera != Camera::None;
        a.m_bSeveralCameras = r.camera == Camera::Several;
        const bool shown = r.tools == Tools::Shown;
        f.m_bOpModeShown = f.m_bExposureShown = f.m_bColorControlShown = shown;
        f.m_bScalingShown = f.m_bMergeOpen = f.m_bRoiMode = shown;
        f.m_bFullCcdMode = r.tools == Tools::FullCcd;
        a.SetFocusing(r.run == Run::Focus);
        a.SetScanning(r.run == Run::Scan);
        a.SetVideo(r.run == Run::Video);
        a.SetReady(r.run == Run::Idle);
        switch (r.run) {
        case Run::Idle: qvtest::setMode(a, ModeIdle); break;
        case Run::Focus: qvtest::setMode(a, ModeFocus); break;
        case Run::Scan: qvtest::setMode(a, ModeScan); break;
        case Run::Video: qvtest::setMode(a, ModeVideo); break;
        case Run::Acquire: qvtest::setMode(a, ModeAcquire); break;
        case Run::Calibrate: qvtest::setMode(a, ModeDark); break;
        }
    }

    void leave()
    {
        CVantorApp& a = *app();
        qvtest::setMode(a, ModeIdle);
        a.SetReady(true);
        a.SetFocusing(false);
        a.SetScanning(false);
        a.SetVideo(false);
        a.m_bCameraOpen = 1;
        if (doc_) {
            doc_->m_nFrames = savedFrames_;
            doc_->m_bSequenceShown = 0;
        }
    }

    CVantorDoc* doc_ = nullptr;
    int32_t savedFrames_ = 1;
};

TEST_P(CommandStateTableTest, MenusAndToolbarFollowTheTable)
{
    const Row& r = GetParam();
    const std::vector<char> cells = cellsOf(r.cells);
    ASSERT_EQ(cells.size(), kColumns.size()) << r.name;
    enter(r);
    CMainFrame& f = *mainFrame();
    fw::ToolBar& bar = *f.m_wndToolBar;
    // A check that the handler leaves alone stays as it was on the button. The zoom buttons
    // are never checked.
    for (int id : kButtons)
        bar.setButtonChecked(id, id != cmd::ZoomIn && id != cmd::ZoomOut);

    for (size_t i = 0; i < kColumns.size(); ++i) {
        const int id = kColumns[i];
        const char cell = cells[i];
        const bool enabled = cell == 'e' || cell == 'C' || cell == 'k';
        const bool untouched = cell == 'K' || cell == 'k';
        const fw::CommandUi ui = f.commandState(id);
        EXPECT_EQ(ui.enabled(), enabled) << r.name << " command " << id;
        if (untouched)
            EXPECT_FALSE(ui.checkSet()) << r.name << " command " << id;
        else
            EXPECT_EQ(ui.checkedState().value_or(false), cell == 'C') << r.name << " command " << id;
        // The menu item, where the command has one, shows the same.
        if (f.menuAction(id)) {
            EXPECT_EQ(f.menuItemEnabled(id), enabled) << r.name << " menu " << id;
            if (!untouched) {
                EXPECT_EQ(f.menuItemChecked(id), cell == 'C') << r.name << " menu " << id;
            }
        }
    }

    runIdle();
    for (size_t i = 0; i < kColumns.size(); ++i) {
        const int id = kColumns[i];
        if (std::find(kButtons.begin(), kButtons.end(), id) == kButtons.end())
            continue;
        const char cell = cells[i];
        EXPECT_EQ(bar.isButtonEnabled(id), cell == 'e' || cell == 'C' || cell == 'k')
            << r.name << " button " << id;
        EXPECT_EQ(bar.isButtonChecked(id), cell == 'C' || cell == 'K' || cell == 'k')
            << r.name << " button " << id;
    }

    // The toggles of the image windows go off with the last window.
    if (r.windows == Windows::None) {
        EXPECT_EQ(f.m_bRoiMode, 0);
        EXPECT_EQ(f.m_bFullCcdMode, 0);
        EXPECT_EQ(f.m_bColorControlShown, 0);
        EXPECT_EQ(f.m_bScalingShown, 0);
        EXPECT_EQ(f.m_bMergeOpen, 0);
    }
    leave();
}

INSTANTIATE_TEST_SUITE_P(States, CommandStateTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
