// The main frame's side of the camera property window: showing it for a half and a page, and
// the commands that open it.
#include "app/VantorApp.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"

#include <algorithm>

void CMainFrame::ShowCameraSheet(SettingsHalf h, int page)
{
    h = h == SettingsFocus ? SettingsFocus : SettingsAcquire;
    AppState& app = *m_pApp;
    app.RecordSettingsHalf(h);
    if (!m_pCamPropFrm) {
        auto* frame = new CCamPropFrm(this);
        if (!frame->Create(CCamPropFrm::CaptionTextFor(h))) {
            delete frame;
            return;
        }
        m_pCamPropFrm = frame;
        m_pColorControl = &frame->m_pSheet->m_rgb;   // balance picks go to its Color Control page
        frame->centreOver(this);
    }
    CCamPropSht& sheet = *m_pCamPropFrm->m_pSheet;
    sheet.SetShownHalf(h);
    sheet.LoadPages(app.m_activeExperiment, h);
    sheet.setActivePage(std::clamp(page, 0, sheet.pageCount() - 1));
    // Showing a hidden window gives it the focus, and with it its caption; a visible window
    // keeps its caption until it next gains the focus.
    if (!m_pCamPropFrm->isVisible()) {
        m_pCamPropFrm->UpdateCaption();
        m_pCamPropFrm->show();
    }
    sheet.StartTemperatureTimer();
}

void CMainFrame::OnCameraSettingsAcquire() { ShowCameraSheet(SettingsAcquire, 0); }

void CMainFrame::OnCameraSettingsFocus() { ShowCameraSheet(SettingsFocus, 0); }

void CMainFrame::OnExposure()
{
    ShowCameraSheet(m_pApp->EditedHalf(), CCamPropSht::PageExposure);
    m_bExposureShown = 1;
}

void CMainFrame::OnBrightnessContrast()
{
    SettingsHalf h = m_pApp->EditedHalf();
    if (CVantorDoc* doc = ActiveImageDocument())
        h = doc->m_nHalf;
    ShowCameraSheet(h, CCamPropSht::PageColor);
    m_bColorControlShown = 1;
}
