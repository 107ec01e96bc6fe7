#include "settings/CamPropSht.h"

#include "app/ExperimentRecord.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "cameralib/CameraLibrary.h"
#include "display/ActiveImageView.h"
#include "display/VantorView.h"
#include "document/ActiveImageDocument.h"
#include "document/VantorDoc.h"
#include "framework/StringTable.h"
#include "resources/SettingsStringIds.h"
#include "settings/CamPropFrm.h"
#include "settings/CameraWindowLink.h"

#include <cstring>

void EnableApply()
{
    CameraWindowLink* camera = cameraWindowLink();
    CCamPropFrm* propFrm = camera ? camera->CameraPropertyWindow() : nullptr;
    if (propFrm && propFrm->m_pSheet)
        propFrm->m_pSheet->EnableApplyButton();
}

CCamPropSht::CCamPropSht(QWidget* parent) : fw::PropertySheet(parent)
{
    setObjectName("camera_property_sheet");
    setWindowTitle(QString::fromStdString(fw::loadString(res::IDS_PROPERTY_SHEET)));
    for (fw::PropertyPage* p : std::initializer_list<fw::PropertyPage*>{
             &m_exposure, &m_region, &m_speed, &m_shutter, &m_parms, &m_rgb, &m_pref})
        addPage(p);
}

void CCamPropSht::SetShownHalf(SettingsHalf h)
{
    m_nShownHalf = h == SettingsFocus ? SettingsFocus : SettingsAcquire;
    for (CCamPage* p : std::initializer_list<CCamPage*>{&m_exposure, &m_region, &m_speed,
                                                        &m_shutter, &m_parms, &m_rgb, &m_pref})
        p->m_nHalf = m_nShownHalf;
}

void CCamPropSht::onInitSheet()
{
    // Room for the sheet's own buttons below the tabs.
    growBottom(75);
    const int r = width(), b = height();
    addSheetButton(IdApply, fw::loadString(res::IDS_SHEET_APPLY), QRect(5, b - 25, 75, 20), false);
    addSheetButton(IdClose, fw::loadString(res::IDS_SHEET_CLOSE), QRect(r - 85, b - 25, 80, 20), true);
    StartTemperatureTimer();
}

void CCamPropSht::onButton(int id)
{
    if (id == IdApply)
        OnApply();
    else if (id == IdClose)
        OnCloseButton();
}

void CCamPropSht::StartTemperatureTimer()
{
    if (!timers().isRunning(TimerTemperature))
        timers().start(TimerTemperature, s_temperatureIntervalMs);
}

void CCamPropSht::onTimer(int) { RefreshTemperature(); }

std::optional<double> CCamPropSht::ReadTemperature()
{
    CVantorApp& app = theApp();
    if (!app.m_bCameraOpen || app.m_nMode != ModeIdle)
        return std::nullopt;
    int16_t t = 0;
    if (!cameraLibrary().GetTemperature(app.m_camera.handle, &t))
        return std::nullopt;
    return t * 0.01;
}

void CCamPropSht::RefreshTemperature()
{
    if (!m_parms.m_bInitialized)
        return;
    if (auto t = ReadTemperature())
        m_parms.ShowTemperature(t);
}

void CCamPropSht::OnCloseButton()
{
    CVantorApp& app = theApp();
    const SettingsHalf m = m_nShownHalf;
    ExperimentRecord& exp = app.m_activeExperiment;
    timers().stop(TimerTemperature);
    MainWindowLink* main = mainWindowLink();
    if (main) {
        CVantorView* view = activeImageView();
        CVantorDoc* doc = activeImageDocument();
        if (view && doc && doc->m_nHalf == m) {
            const bool matrixWasOn = half(exp.colorMatrixOn, m) != 0;
            half(exp.colorMatrixOn, m) = 0;
            // Unapplied previews are undone. An image that already shows the stored settings
            // is drawn again only to take the colour matrix off, and is not marked unsaved.
            const DisplaySettings stored = half(exp.display, m);
            const bool same = std::memcmp(&view->m_settings, &stored, sizeof stored) == 0;
            if (!same || matrixWasOn) {
                const int32_t unsaved = doc->m_bUnsaved;
                view->SetDisplaySettings(stored);
                if (same)
                    doc->m_bUnsaved = unsaved;
            }
        }
    }
    if (m_rgb.hasWindow()) {
        m_rgb.m_settings = half(exp.display, m);
        m_rgb.SetSliders();
        m_rgb.updateData(false);
    }
    if (QWidget* w = window(); w && w->isVisible())
        w->hide();
    if (main)
        main->CameraWindowClosed();
}
