// The Color Control page's settings previewed on the active image.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "settings/CameraInfoTexts.h"

#include <cstring>

void CMainFrame::OnApplyColorSettings()
{
    CVantorView* view = ActiveImageFrame() ? ActiveImageView() : nullptr;
    CVantorDoc* doc = ActiveImageDocument();
    if (!view || !doc || !m_pCamPropFrm || !m_pCamPropFrm->m_pSheet)
        return;
    const CameraState& cam = m_pApp->m_camera;
    // Only an image of the open camera, made with the half the page edits.
    if (view->m_strChipName != caminfo::fieldText(cam.chipName, sizeof cam.chipName))
        return;
    if ((doc->m_nHalf == SettingsFocus) != (m_pApp->m_nSettingsMode == SettingsFocus))
        return;
    const DisplaySettings& settings = m_pCamPropFrm->m_pSheet->m_rgb.m_settings;
    // The same settings again (an image window taking the focus) change nothing and leave the
    // image as saved.
    if (std::memcmp(&settings, &view->m_settings, sizeof settings) == 0)
        return;
    view->SetDisplaySettings(settings);
}
