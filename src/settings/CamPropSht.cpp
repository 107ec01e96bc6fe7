/*
 * Builds the camera property sheet from its seven page members, kept in one list with each page's
 * Apply step, and adds Apply and Close buttons and a periodic temperature refresh. Show sets the
 * half on every page and loads each from the experiment; Close stops the timer, undoes unapplied
 * display previews on a matching image and hides the window. EnableApply reaches the sheet through
 * the main window's link.
 */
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

#include <algorithm>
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
    // List order is tab order; the numbers are Apply steps, so Preferences is stored first and
    // Color Control last.
    m_pages = {{&m_exposure, 6}, {&m_region, 2}, {&m_speed, 3}, {&m_shutter, 4},
               {&m_parms, 5},    {&m_rgb, 7},    {&m_pref, 1}};
    for (const PageEntry& e : m_pages)
        addPage(e.page);
}

std::vector<CCamPage*> CCamPropSht::PagesInApplyOrder() const
{
    std::vector<PageEntry> sorted = m_pages;
    // stable_sort keeps tab order among equal steps; with steps 1 to 7 the result is Preferences,
    // Region, Speed, Shutter, CCD Parameters, Exposure, Color Control.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PageEntry& a, const PageEntry& b) { return a.applyStep < b.applyStep; });
    std::vector<CCamPage*> pages;
    for (const PageEntry& e : sorted)
        pages.push_back(e.page);
    return pages;
}

void CCamPropSht::SetShownHalf(SettingsHalf h)
{
    // Any value other than SettingsFocus becomes SettingsAcquire, so pages only ever hold one of
    // the two halves.
    m_nShownHalf = h == SettingsFocus ? SettingsFocus : SettingsAcquire;
    for (const PageEntry& e : m_pages)
        e.page->m_nHalf = m_nShownHalf;
}

void CCamPropSht::LoadPages(ExperimentRecord& exp, SettingsHalf h)
{
    for (const PageEntry& e : m_pages) {
        CCamPage& page = *e.page;
        const bool before = page.LoadsBeforeActivation();
        // A page that loads before activation has its members set before its first initialisation
        // shows them; the others are made active first and then loaded.
        if (before)
            page.LoadFromHalf(exp, h);
        setActivePage(indexOf(&page));
        if (!before)
            page.LoadFromHalf(exp, h);
        page.ShowLoaded();
    }
}

void CCamPropSht::onInitSheet()
{
    // Room for the sheet's own buttons below the tabs.
    growBottom(75);
    // Read after growBottom, so both buttons sit 25 pixels above the new bottom edge, Apply at the
    // left and Close at the right.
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
    // A second call leaves a running timer and its interval alone.
    if (!timers().isRunning(TimerTemperature))
        timers().start(TimerTemperature, s_temperatureIntervalMs);
}

void CCamPropSht::onTimer(int) { RefreshTemperature(); }

std::optional<double> CCamPropSht::ReadTemperature()
{
    AppState& app = theApp();
    // No reading with no camera open or while the app is not idle; the shown temperature then
    // stays as it was.
    if (!app.m_bCameraOpen || app.Mode() != ModeIdle)
        return std::nullopt;
    int16_t t = 0;
    if (!cameraLibrary().GetTemperature(app.m_camera.handle, &t))
        return std::nullopt;
    // The library reports hundredths of a degree: 2550 becomes 25.5.
    return t * 0.01;
}

void CCamPropSht::RefreshTemperature()
{
    // Nothing to update until the CCD Parameters page has been shown once.
    if (!m_parms.m_bInitialized)
        return;
    if (auto t = ReadTemperature())
        m_parms.ShowTemperature(t);
}

void CCamPropSht::OnCloseButton()
{
    AppState& app = theApp();
    const SettingsHalf m = m_nShownHalf;
    ExperimentRecord& exp = app.m_activeExperiment;
    timers().stop(TimerTemperature);
    MainWindowLink* main = mainWindowLink();
    if (main) {
        CVantorView* view = activeImageView();
        CVantorDoc* doc = activeImageDocument();
        // Only the active image made with the half being closed is touched.
        if (view && doc && doc->m_nHalf == m) {
            const bool matrixWasOn = half(exp.colorMatrixOn, m) != 0;
            // The colour matrix is switched off in the experiment record itself, for that half.
            half(exp.colorMatrixOn, m) = 0;
            // Unapplied previews are undone. An image that already shows the stored settings
            // is drawn again only to take the colour matrix off, and is not marked unsaved.
            const DisplaySettings stored = half(exp.display, m);
            const bool same = std::memcmp(&view->m_settings, &stored, sizeof stored) == 0;
            if (!same || matrixWasOn) {
                // The flag is saved because setting the display may change it; it is put back only
                // when nothing but the matrix differed.
                const int32_t unsaved = doc->m_bUnsaved;
                view->SetDisplaySettings(stored);
                if (same)
                    doc->m_bUnsaved = unsaved;
            }
        }
    }
    // The Color Control page's working settings, sliders and controls also return to the stored
    // half.
    if (m_rgb.hasWindow()) {
        m_rgb.m_settings = half(exp.display, m);
        m_rgb.SetSliders();
        m_rgb.updateData(false);
    }
    // The top-level window, the property frame, is hidden, not destroyed.
    if (QWidget* w = window(); w && w->isVisible())
        w->hide();
    if (main)
        main->CameraWindowClosed();
}
