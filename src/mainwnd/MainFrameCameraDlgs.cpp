// The camera dialogs' commands: CCD Information, ADC Offset (Ctrl+A) and Select Camera.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"
#include "settings/AdcOffsetDlg.h"
#include "settings/CcdInfoDlg.h"
#include "settings/SelectCameraDlg.h"

void CMainFrame::RegisterCameraDialogCommands()
{
    onCommand(cmd::CcdInfo, [this] { OnCcdInformation(); });
    onCommand(cmd::AdcOffset, [this] { OnAdcOffset(); });
    onCommand(cmd::SelectCamera, [this] { OnSelectCamera(); });
}

void CMainFrame::OnCcdInformation()
{
    CCcdInfoDlg dlg(this);
    dlg.runModal();
}

void CMainFrame::OnAdcOffset()
{
    // The dialog shows the open camera's speed and writes to it: without one, nothing.
    if (!m_pApp->m_bCameraOpen)
        return;
    CAdcOffsetDlg dlg(this);
    if (dlg.runModal() == fw::IdOk && dlg.m_bAccepted)
        m_pApp->m_camera.adcOffset = int16_t(uint16_t(dlg.m_nOffset));
}

void CMainFrame::OnSelectCamera()
{
    CSelectCameraDlg dlg(this);
    if (dlg.runModal() != fw::IdOk)
        return;
    SelectCamera(dlg.m_nSelection);
}
