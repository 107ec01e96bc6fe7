// The main frame's side of the Color Control page: previews on the active image, and the balance
// pick between the page and the view.
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "mainwnd/MainFrame.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "settings/ColorControlRules.h"

#include <cstring>

namespace {

// The Color Control page when the camera property window exists and the page has a window.
CRGBAdjust* colorPage(CCamPropFrm* frame)
{
    if (!frame || !frame->m_pSheet || !frame->m_pSheet->m_rgb.hasWindow())
        return nullptr;
    return &frame->m_pSheet->m_rgb;
}

}  // namespace

void CMainFrame::OnApplyColorSettings()
{
    CVantorView* view = ActiveImageFrame() ? ActiveImageView() : nullptr;
    CVantorDoc* doc = ActiveImageDocument();
    if (!view || !doc || !m_pCamPropFrm || !m_pCamPropFrm->m_pSheet)
        return;
    const CameraState& cam = m_pApp->m_camera;
    // Only an image of the open camera, made with the half the sheet edits.
    if (view->m_strChipName != std::string(cam.chipName, strnlen(cam.chipName, sizeof cam.chipName)))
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

void CMainFrame::OnStartBalancePick()
{
    if (!colorPage(m_pCamPropFrm))
        return;
    if (CVantorView* view = ActiveImageFrame() ? ActiveImageView() : nullptr)
        view->m_bPickMode = 1;
}

void CMainFrame::OnBalancePointPicked()
{
    CRGBAdjust* page = colorPage(m_pCamPropFrm);
    if (!page)
        return;
    // The point comes from the active view, which the click has just made active; a view out
    // of pick mode made no pick.
    const CVantorView* view = ActiveImageFrame() ? ActiveImageView() : nullptr;
    if (view && view->m_bPickMode)
        page->SetBalancePoint(view->m_wPickedRgb[0], view->m_wPickedRgb[1], view->m_wPickedRgb[2],
                              view->m_wPickedMono);
}
