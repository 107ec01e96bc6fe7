// The main frame's start-up timer and camera bring-up, camera switching and closing.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"
#include "camera/CameraAccess.h"
#include "cameralib/CameraLibrary.h"
#include "document/VantorDoc.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "framework/ToolBar.h"
#include "framework/WaitCursor.h"
#include "mainwnd/OpModeDlg.h"
#include "resources/CameraStringIds.h"
#include "resources/MainStringIds.h"
#include "settings/CamPropFrm.h"

#include <cstdio>

namespace {

// "text<separator>ZETRA error code = code" in an error box.
void showLibraryFailure(int textId, const char* separator)
{
    char message[512];
    std::snprintf(message, sizeof message, "%s%s%s = %d", fw::loadString(textId).c_str(),
                  separator, fw::loadString(res::IDS_ZETRA_ERROR_CODE).c_str(),
                  int(cameraLibrary().GetLastErrorCode()));
    fw::messageBox(message, fw::MsgIcon::Error, fw::MsgButtons::Ok);
}

void showCannotOpenCamera()
{
    CamShowError(cameraLibrary().GetLastErrorCode(),
                 fw::loadString(res::IDS_CANNOT_OPEN_CAMERA).c_str());
}

}  // namespace

// Acts only on TimerStartup and stops it first, so the bring-up runs once. The exposure is
// initialised only after the library succeeded, and each failure gets its own error box.
// OnOperatingMode runs whatever the outcome; with either flag at 0 it opens nothing and reports
// the failure.
void CMainFrame::OnTimer(int id)
{
    fw::WaitCursor wait;
    if (id != TimerStartup)
        return;
    stopTimer(TimerStartup);

    CameraLibrary& lib = cameraLibrary();
    m_pApp->m_bLibraryReady = lib.InitLibrary() ? 1 : 0;
    if (!m_pApp->m_bLibraryReady)
        showLibraryFailure(res::IDS_INIT_LIBRARY_FAILED, "\n");
    if (m_pApp->m_bLibraryReady) {
        m_pApp->m_bExposureReady = lib.InitExposure() ? 1 : 0;
        if (!m_pApp->m_bExposureReady)
            showLibraryFailure(res::IDS_INIT_EXPOSURE_FAILED, "\n\n");
    }
    OnOperatingMode();
}

// Opens the camera only when none is open, then toggles the operating-mode window, so a call with
// the camera already open just shows or hides that window. With no open camera it reports the
// error and returns before the window is touched.
void CMainFrame::OnOperatingMode()
{
    fw::WaitCursor wait;
    AppState& app = *m_pApp;
    if (!app.m_bCameraOpen) {
        if (app.m_bLibraryReady && app.m_bExposureReady) {
            app.m_bCameraOpen = CamOpenFirst(&app.m_camera) ? 1 : 0;
            app.m_bSeveralCameras = app.m_camera.cameraCount > 1 ? 1 : 0;
            // The opened camera differs from the remembered one. A remembered number inside
            // 0..cameraCount-1 is selected; when it is out of range or the switch fails, the
            // opened camera becomes the remembered one. Example: m_nLastCamera 3 with two cameras
            // skips CamSelect and takes the opened camera's number.
            if (app.m_bCameraOpen && cameraNumber(app.m_camera) != app.m_nLastCamera) {
                const int wanted = app.m_nLastCamera;
                bool switched = false;
                if (wanted >= 0 && wanted < app.m_camera.cameraCount)
                    switched = CamSelect(&app.m_camera, uint16_t(wanted));
                if (!switched)
                    app.m_nLastCamera = cameraNumber(app.m_camera);
            }
            if (app.m_bCameraOpen) {
                m_nProgrammedHalf = SettingsNone;
                app.m_cExperimentLetter = 'A';
                app.LoadExperiments(app.m_nLastCamera, 'A');
                // The menu lists the table just loaded, not the one of the application's start.
                RebuildExperimentMenu();
            }
        }
        // Runs even when opening failed: the remembered camera's experiment id is taken, and its
        // slot is zeroed before OnSelectExperiment receives it.
        const int cam = RememberedCamera();
        const int id = app.m_nCurrentExperiment[cam];
        app.m_nCurrentExperiment[cam] = 0;
        OnSelectExperiment(id);
        show();
        update();
    }
    if (!app.m_bCameraOpen) {
        showCannotOpenCamera();
        // A current port outside the level table falls back to port 0.
        const int port = app.m_camera.currentPort < kMaxPorts ? app.m_camera.currentPort : 0;
        app.m_camera.levels[port] = 4096;
        return;
    }
    app.m_nLastCamera = cameraNumber(app.m_camera);
    FollowOpenCameraColour();
    if (!m_pOpModeDlg->hasWindow()) {
        m_pOpModeDlg->Create();
        m_bOpModeShown = 1;
    } else {
        m_pOpModeDlg->destroyWindow();
        m_bOpModeShown = 0;
    }
    raise();
    activateWindow();
    // An owned tool window stays above its owner, with or without a window manager.
    if (m_pOpModeDlg->hasWindow())
        m_pOpModeDlg->window()->raise();
}

void CMainFrame::FollowOpenCameraColour()
{
    m_bColorCamera = m_pApp->m_camera.colorMode == 2 ? 1 : 0;
}

// The current camera's experiments are saved under its own number and letter first, even when the
// chosen camera is already open and the method returns. A number outside 0..kMaxCameras-1, or a
// failed CamSelect, shows the error and changes nothing more.
void CMainFrame::SelectCamera(int chosen)
{
    AppState& app = *m_pApp;
    // The Setup window's copy belongs to this camera's table; a definition's working copy is
    // not saved as the current experiment.
    CloseExperimentSetup();
    app.SaveExperiments(app.m_nLastCamera, app.m_cExperimentLetter);
    if (chosen == cameraNumber(app.m_camera) && app.m_bCameraOpen)
        return;
    if (chosen < 0 || chosen >= kMaxCameras ||
        !CamSelect(&app.m_camera, uint16_t(chosen))) {
        showCannotOpenCamera();
        return;
    }
    m_nProgrammedHalf = SettingsNone;
    FollowOpenCameraColour();
    char message[256];
    std::snprintf(message, sizeof message, fw::loadString(res::IDS_CAMERA_OPENED).c_str(),
                  app.m_camera.cameraNames[chosen]);
    fw::messageBox(message, fw::MsgIcon::Warning, fw::MsgButtons::Ok);
    // The flag is set before OnOperatingMode, so that call skips its opening branch and goes
    // straight to recording the camera and toggling the operating-mode window.
    if (!app.m_bCameraOpen) {
        app.m_bCameraOpen = 1;
        OnOperatingMode();
    }
    app.LoadExperiments(chosen, 'A');
    RebuildExperimentMenu();
    app.m_nLastCamera = chosen;
    const int id = app.m_nCurrentExperiment[chosen];
    app.m_nCurrentExperiment[chosen] = 0;
    OnSelectExperiment(id);
    app.ForgetCalibrationFrames();
    // The camera property window's pages take the new camera.
    if (m_pCamPropFrm)
        m_pCamPropFrm->OnCameraSwitched();
}

// During a run, a close only ends the run: the Scan, Focus and Acquire buttons are enabled and
// unpressed, the mode window shows idle, and the frame stays open. An active image document that
// is not idle makes the close return silently.
void CMainFrame::OnClose()
{
    AppState& app = *m_pApp;
    if (app.Mode() != ModeIdle) {
        app.QuitDuringRun();
        for (int id : {cmd::Scan, cmd::Focus, cmd::Acquire})
            m_wndToolBar->setButtonEnabled(id, true);
        for (int id : {cmd::Scan, cmd::Focus, cmd::Acquire})
            m_wndToolBar->setButtonChecked(id, false);
        m_pApp->SetOpModeWindow(ModeIdle);
        return;
    }
    if (CVantorDoc* doc = ActiveImageDocument(); doc && doc->m_nState != DocIdle)
        return;
    // A definition's working copy is not saved at exit as the current experiment.
    CloseExperimentSetup();
    closeWindow();
}
