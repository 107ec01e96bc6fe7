// The main frame's update handlers: the enabled and checked state of its commands and the
// texts of the two information panes.
#include "mainwnd/MainFrame.h"

#include "app/ExperimentRecord.h"
#include "app/ProfileRanges.h"
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/StringTable.h"
#include "framework/ToolBar.h"
#include "resources/CommandIds.h"
#include "resources/MainStringIds.h"

#include <cstdio>

namespace {

// No run goes on: nothing may start another one while this is false.
bool idle(const AppState& app) { return app.Mode() == ModeIdle && app.Ready(); }

// A toggle that needs an image window: without one it is switched off and disabled; `allowed`
// is what else it needs.
void updateImageWindowToggle(fw::CommandUi& ui, int32_t& on, int32_t imageWindows,
                             bool allowed = true)
{
    if (imageWindows == 0)
        on = 0;
    ui.enable(imageWindows != 0 && allowed);
    ui.check(on != 0);
}

}  // namespace

void CMainFrame::OnUpdateFocus(fw::CommandUi& ui)
{
    const AppState& app = *m_pApp;
    // While another run goes on, Focus may not start; while Focus runs, it stops it.
    ui.enable(app.m_bCameraOpen && !app.Video() && !app.Scanning() &&
              (app.Focusing() || idle(app)));
    ui.check(app.Focusing() != 0);
}

void CMainFrame::OnUpdateAcquire(fw::CommandUi& ui)
{
    const AppState& app = *m_pApp;
    // A second Acquire during an acquisition stops it, so it stays available in ModeAcquire.
    ui.enable(app.m_bCameraOpen && !app.Video() && !app.Scanning() && !app.Focusing() &&
              (app.Ready() || app.Mode() == ModeAcquire));
    if (app.Ready())
        ui.check(app.Mode() != ModeIdle);
}

void CMainFrame::OnUpdateScan(fw::CommandUi& ui)
{
    const AppState& app = *m_pApp;
    ui.enable(app.m_bCameraOpen && !app.Video() && !app.Focusing() &&
              (app.Scanning() || idle(app)));
    ui.check(app.Scanning() != 0);
}

void CMainFrame::OnUpdateVideo(fw::CommandUi& ui)
{
    const AppState& app = *m_pApp;
    const bool on = app.m_bCameraOpen && !app.Scanning() && !app.Focusing() &&
                    (app.Video() || idle(app));
    ui.enable(on);
    ui.check(on && app.Video());
}

void CMainFrame::OnUpdateCalibrate(fw::CommandUi& ui)
{
    ui.enable(m_pApp->m_bCameraOpen && idle(*m_pApp));
}

void CMainFrame::OnUpdateCcdInformation(fw::CommandUi& ui) { ui.enable(m_pApp->m_bCameraOpen != 0); }

void CMainFrame::OnUpdateCameraSettingsAcquire(fw::CommandUi& ui)
{
    ui.enable(m_pApp->m_bCameraOpen != 0);
}

void CMainFrame::OnUpdateCameraSettingsFocus(fw::CommandUi& ui)
{
    ui.enable(m_pApp->m_bCameraOpen != 0);
}

void CMainFrame::OnUpdateOperatingMode(fw::CommandUi& ui)
{
    ui.enable(true);
    ui.check(m_bOpModeShown != 0);
}

void CMainFrame::OnUpdateSelectCamera(fw::CommandUi& ui)
{
    // Switching the camera under a running acquisition is refused.
    ui.enable(m_pApp->m_bSeveralCameras && idle(*m_pApp));
}

void CMainFrame::OnUpdateExperimentSetup(fw::CommandUi& ui) { ui.enable(true); }

void CMainFrame::OnUpdateZoomIn(fw::CommandUi& ui)
{
    if (ActiveImageFrame()) {
        const CVantorView* view = ActiveImageView();
        ui.enable(!view || view->m_dZoom < 2.0);
        return;
    }
    ui.enable(half(m_pApp->m_activeExperiment.zoom, m_pApp->EditedHalf()) <= 1.75);
}

void CMainFrame::OnUpdateZoomOut(fw::CommandUi& ui)
{
    if (ActiveImageFrame()) {
        const CVantorView* view = ActiveImageView();
        ui.enable(!view || view->m_dZoom > 0.25);
        return;
    }
    ui.enable(half(m_pApp->m_activeExperiment.zoom, m_pApp->EditedHalf()) >= 0.5);
}

void CMainFrame::OnUpdateSetRoi(fw::CommandUi& ui)
{
    updateImageWindowToggle(ui, m_bRoiMode, m_nImageWindows);
}

void CMainFrame::OnUpdateSetFullCcd(fw::CommandUi& ui)
{
    updateImageWindowToggle(ui, m_bFullCcdMode, m_nImageWindows);
}

void CMainFrame::OnUpdateExposure(fw::CommandUi& ui)
{
    ui.enable(true);
    ui.check(m_bExposureShown != 0);
}

void CMainFrame::OnUpdateBrightnessContrast(fw::CommandUi& ui)
{
    updateImageWindowToggle(ui, m_bColorControlShown, m_nImageWindows);
}

void CMainFrame::OnUpdateScaling(fw::CommandUi& ui)
{
    updateImageWindowToggle(ui, m_bScalingShown, m_nImageWindows);
}

void CMainFrame::OnUpdateMergeRgb(fw::CommandUi& ui)
{
    updateImageWindowToggle(ui, m_bMergeOpen, m_nImageWindows, idle(*m_pApp));
}

void CMainFrame::OnUpdateSequenceControl(fw::CommandUi& ui)
{
    const CVantorDoc* doc = ActiveImageDocument();
    const bool on = doc && doc->m_nFrames > 1 && m_nImageWindows != 0;
    ui.enable(on);
    ui.check(on && doc->m_bSequenceShown);
}

void CMainFrame::OnUpdatePixelPane(fw::CommandUi& ui)
{
    ui.enable(false);
    if (m_pApp->m_bPrinting || !ActiveImageFrame())
        return;
    const CVantorView* view = ActiveImageView();
    if (!view)
        return;
    char text[160];
    if (view->m_bColor)
        std::snprintf(text, sizeof text, fw::loadString(res::IDS_PANE_PIXEL_COLOUR).c_str(),
                      view->m_ptCursor.x(), view->m_ptCursor.y(), int(view->m_wCursorRgb[0]),
                      int(view->m_wCursorRgb[1]), int(view->m_wCursorRgb[2]));
    else
        std::snprintf(text, sizeof text, fw::loadString(res::IDS_PANE_PIXEL_MONO).c_str(),
                      view->m_ptCursor.x(), view->m_ptCursor.y(), int(view->m_wCursorMono));
    ui.enable(view->m_bMouseInside != 0);
    ui.setText(text);
}

void CMainFrame::OnUpdateLevelsPane(fw::CommandUi& ui)
{
    const AppState& app = *m_pApp;
    const bool running = app.Mode() != ModeIdle;
    const CVantorView* view = ActiveImageFrame() ? ActiveImageView() : nullptr;
    const CVantorDoc* doc = ActiveImageDocument();
    const bool overImage = view && doc && view->m_bMouseInside;
    // During a run the pane holds the run's own text ("Focus Mode: Image #..."), with or without
    // a current experiment: only the levels under the cursor replace it.
    if (running && !overImage && !app.m_bPrinting)
        return;
    ui.enable(false);
    if (app.m_bPrinting)
        return;
    if (view && doc) {
        char text[120];
        std::snprintf(text, sizeof text, fw::loadString(res::IDS_PANE_LEVELS).c_str(),
                      int(doc->m_nLowLevel), int(doc->m_nPeak), int(view->m_dZoom * 100.0));
        ui.enable(overImage);
        ui.setText(text);
        if (overImage)
            return;
    }
    // The current experiment's name, looked up only within the table.
    const int slot = experimentSlotOfId(app.m_nCurrentExperiment[RememberedCamera()]);
    if (!running && slot >= 0 && slot < app.m_nExperiments) {
        ui.enable(true);
        ui.setText(std::string(experimentName(app.m_experiments[slot])));
    }
}

void CMainFrame::UpdateRunRefusedButtons()
{
    if (!m_wndToolBar)
        return;
    // The run commands are not among them: each run sets their buttons itself, and those states
    // stay while it runs.
    for (int id : {cmd::FileOpen, cmd::RecentFile1, cmd::RecentFile2, cmd::RecentFile3,
                   cmd::RecentFile4, cmd::Calibrate, cmd::SelectCamera, cmd::MergeRgb})
        m_wndToolBar->updateButton(id);
}
