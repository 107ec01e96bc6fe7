/*
 * Tool window hosting the camera property sheet. Create builds the sheet on its Exposure page; the
 * caption joins the shown half's text with the open camera's name; activation refreshes the
 * caption and temperature, and closing goes through the sheet's Close handling.
 */
#include "settings/CamPropFrm.h"

#include "app/VantorApp.h"
#include "framework/StringTable.h"
#include "resources/MainStringIds.h"
#include "settings/CamPropSht.h"

#include <cstring>

CCamPropFrm::CCamPropFrm(QWidget* owner) : fw::MiniFrame(owner)
{
    setObjectName("camera_property_window");
}

bool CCamPropFrm::Create(const std::string& caption)
{
    setWindowTitle(QString::fromStdString(caption));
    m_pSheet = new CCamPropSht(this);
    m_pSheet->create(CCamPropSht::PageExposure);
    setClient(m_pSheet);
    return true;
}

std::string CCamPropFrm::CaptionTextFor(SettingsHalf h)
{
    return fw::loadString(h == SettingsFocus ? res::IDS_SHEET_CAPTION_FOCUS
                                             : res::IDS_SHEET_CAPTION_ACQUIRE);
}

std::string CCamPropFrm::CaptionFor(SettingsHalf h)
{
    const AppState& app = theApp();
    std::string name;
    // The name is read only for an open camera whose handle lies inside the name table; otherwise
    // the caption ends in " ()".
    if (app.m_bCameraOpen && app.m_camera.handle >= 0 && app.m_camera.handle < kMaxCameras) {
        const char* n = app.m_camera.cameraNames[app.m_camera.handle];
        // strnlen bounds the copy to the fixed field, so a name filling it with no NUL stays in
        // range.
        name.assign(n, strnlen(n, sizeof app.m_camera.cameraNames[0]));
    }
    return CaptionTextFor(h) + " (" + name + ")";
}

void CCamPropFrm::UpdateCaption()
{
    if (m_pSheet)
        setWindowTitle(QString::fromStdString(CaptionFor(m_pSheet->m_nShownHalf)));
}

void CCamPropFrm::onClose()
{
    // The caption's close box runs the sheet's Close, undoing previews as that button does;
    // without a sheet the window just hides.
    if (m_pSheet)
        m_pSheet->OnCloseButton();
    else
        hide();
}

void CCamPropFrm::onActivated()
{
    UpdateCaption();
    if (m_pSheet)
        m_pSheet->RefreshTemperature();
}

void CCamPropFrm::OnCameraSwitched()
{
    if (!m_pSheet)
        return;
    CCamPropSht& s = *m_pSheet;
    // Only pages loaded at least once reload; the others load on their first show, and Color
    // Control is not reloaded here.
    if (s.m_speed.m_bInitialized)
        s.m_speed.LoadSpeeds();
    if (s.m_region.m_bInitialized)
        s.m_region.LoadRegion();
    if (s.m_shutter.m_bInitialized)
        s.m_shutter.LoadShutter();
    if (s.m_parms.m_bInitialized)
        s.m_parms.Refresh();
    if (s.m_exposure.m_bInitialized)
        s.m_exposure.InitControls();
    if (s.m_pref.m_bInitialized)
        s.m_pref.Refresh();
    UpdateCaption();
}
