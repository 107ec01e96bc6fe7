// The main frame's side of the Color Control page: its settings previewed on the active image.
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "settings/ColorControlRules.h"

#include <cstring>

void CMainFrame::OnApplyColorSettings()
{
    CVantorView* view = ActiveImageFrame() ? ActiveImageView() : nullptr;
    CVantorDoc* doc = ActiveImageDocument();
    if (!view || !doc || !m_pCamPropFrm || !m_pCamPropFrm->m_pSheet)
        return;
    const CameraState& cam = m_pApp->m_camera;
    // Only an image of the open camera, made with the half the sheet edits.
    if (view->m_strChipName != chipNameText(cam))
        return;
    const CCamPropSht& sheet = *m_pCamPropFrm->m_pSheet;
    if ((doc->m_nHalf == SettingsFocus) != (sheet.m_nShownHalf == SettingsFocus))
        return;
    // Settings that would show the same picture (an image window taking the focus) leave the
    // image as it is, and unsaved only if it was.
    const DisplaySettings& settings = sheet.m_rgb.m_settings;
    if (!colorctl::previewChangesImage(view->m_settings, settings, view->m_bColor != 0,
                                       view->m_bPickMode != 0))
        return;
    view->SetDisplaySettings(settings);
}
