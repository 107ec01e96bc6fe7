#pragma once
// The camera property sheet: seven pages that edit one half of the active experiment, its own
// Apply and Close buttons, and the temperature refresh of the CCD Parameters page.
#include "app/AppTypes.h"
#include "framework/PropertySheet.h"
#include "settings/Exposure.h"
#include "settings/Preference.h"
#include "settings/PropParms.h"
#include "settings/PropRegion.h"
#include "settings/PropShutter.h"
#include "settings/PropSpeed.h"
#include "settings/RGBAdjust.h"

#include <vector>

struct ExperimentRecord;

class CCamPropSht : public fw::PropertySheet {
    Q_OBJECT
public:
    enum Page { PageExposure = 0, PageRegion, PageSpeed, PageShutter, PageParms, PageColor, PagePreferences };
    static constexpr int IdApply = 113;
    static constexpr int IdClose = 114;
    static constexpr int TimerTemperature = 111;
    // The temperature refresh's interval; tests shorten it.
    static inline int s_temperatureIntervalMs = 20000;

    explicit CCamPropSht(QWidget* parent = nullptr);

    // Members in the order of the sheet's record.
    CPropRegion m_region;
    CPropSpeed m_speed;
    CPropShutter m_shutter;
    CPropParms m_parms;
    CExposure m_exposure;
    CRGBAdjust m_rgb;
    CPreference m_pref;

    // The half the window shows and names in its caption: Apply and Close work on it.
    SettingsHalf m_nShownHalf = SettingsAcquire;
    void SetShownHalf(SettingsHalf h);

    // The one list of the pages, in tab order (their indexes, the Page values above), each with
    // its step in Apply's order (1 first). Adding a page is its member and its entry here.
    struct PageEntry {
        CCamPage* page;
        int applyStep;
    };
    const std::vector<PageEntry>& Pages() const { return m_pages; }
    // Show: every page made active in turn (made and initialised the first time) and loaded
    // from half h of the experiment, in tab order.
    void LoadPages(ExperimentRecord& exp, SettingsHalf h);

    void OnApply();
    void OnCloseButton();
    // Puts the camera's current temperature on the CCD Parameters page; reads no other field.
    void RefreshTemperature();
    // The camera's temperature in degrees when a camera is open, nothing runs and it can be read.
    static std::optional<double> ReadTemperature();
    void StartTemperatureTimer();
    void EnableApplyButton() { enableButton(IdApply, true); }

protected:
    void onInitSheet() override;
    void onButton(int id) override;
    void onTimer(int id) override;

private:
    std::vector<CCamPage*> PagesInApplyOrder() const;
    bool ReadPages();

    std::vector<PageEntry> m_pages;
};
