// What the lower parts ask of the main window.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"
#include "dialogs/ColorBalanceDlg.h"
#include "framework/ToolBar.h"
#include "mainwnd/OpModeDlg.h"
#include "settings/CamPropFrm.h"
#include "settings/SheetAccess.h"

#include <QPointer>

namespace {

// Calls `message` on the main frame from the event loop, when the frame still exists then.
void postToMainFrame(CMainFrame* frame, void (CMainFrame::*message)())
{
    // The guarded pointer becomes null if the frame is destroyed before the queued call runs, and
    // the call is then skipped.
    QPointer<CMainFrame> target(frame);
    // A queued connection defers the call to the event loop even on the frame's own thread, so a
    // post made from inside a handler never re-enters the frame.
    QMetaObject::invokeMethod(
        frame, [target, message] { if (target) (target.data()->*message)(); },
        Qt::QueuedConnection);
}

}  // namespace

// Uses m_wndToolBar when it is set and toolBar() otherwise. With neither there is nothing to
// change.
void CMainFrame::SetRunButtonEnabled(int id, bool enabled)
{
    if (fw::ToolBar* bar = m_wndToolBar ? m_wndToolBar : toolBar())
        bar->setButtonEnabled(id, enabled);
}

void CMainFrame::SetRunButtonChecked(int id, bool checked)
{
    if (fw::ToolBar* bar = m_wndToolBar ? m_wndToolBar : toolBar())
        bar->setButtonChecked(id, checked);
}

void CMainFrame::BringToTop() { raise(); }

void CMainFrame::ShowOperatingMode(OperatingMode mode)
{
    // The mode is shown only while the operating-mode dialog has a window.
    if (m_pOpModeDlg && m_pOpModeDlg->hasWindow())
        m_pOpModeDlg->SetMode(mode);
}

// Needs only the dialog object, not its window, to hold or release the buttons.
void CMainFrame::HoldOperatingModeButtons(bool hold)
{
    if (!m_pOpModeDlg)
        return;
    if (hold)
        m_pOpModeDlg->HoldButtons();
    else
        m_pOpModeDlg->ReleaseButtons();
}

bool CMainFrame::HasCameraPropertyWindow() const { return m_pCamPropFrm != nullptr; }
bool CMainFrame::IsColorCamera() const { return m_bColorCamera != 0; }
bool CMainFrame::IsRoiMode() const { return m_bRoiMode != 0; }

// Refreshes the pixel pane once the status bar exists, so the pane stops showing the last pixel
// under the cursor.
void CMainFrame::CursorLeftImage()
{
    if (m_wndStatusBar)
        updatePane(PanePixel);
}

// Each Post form runs its handler later from the event loop, never during the caller's own call.
void CMainFrame::PostViewLevelsChanged() { postToMainFrame(this, &CMainFrame::OnViewLevelsChanged); }
void CMainFrame::PostBalancePointPicked() { postToMainFrame(this, &CMainFrame::OnBalancePointPicked); }
void CMainFrame::PostApplyColorSettings() { postToMainFrame(this, &CMainFrame::OnApplyColorSettings); }
void CMainFrame::PostStartBalancePick() { postToMainFrame(this, &CMainFrame::OnStartBalancePick); }

void CMainFrame::ToggleColorBalanceWindow()
{
    if (m_pColorBalanceDlg)
        m_pColorBalanceDlg->ToggleWindow();
}

// Marks that the camera holds neither half's settings, just as ApplyCameraSettings does before its
// first write.
void CMainFrame::ForgetProgrammedHalf() { m_nProgrammedHalf = SettingsNone; }

void CMainFrame::ScalingWindowClosed() { m_bScalingShown = 0; }

// Closing the camera window clears the shown flags of both Color Control and Exposure together.
void CMainFrame::CameraWindowClosed()
{
    m_bColorControlShown = 0;
    m_bExposureShown = 0;
}

CCamPropFrm* CMainFrame::CameraPropertyWindow() const { return m_pCamPropFrm; }

// Without a property window, a null sheet is passed to pageSetpoint together with the fallback.
double CMainFrame::SheetSetpoint(double fallback) const
{
    return pageSetpoint(m_pCamPropFrm ? m_pCamPropFrm->m_pSheet : nullptr, fallback);
}

uint16_t CMainFrame::SheetMultGain(uint16_t fallback) const
{
    return pageMultGain(m_pCamPropFrm ? m_pCamPropFrm->m_pSheet : nullptr, fallback);
}
