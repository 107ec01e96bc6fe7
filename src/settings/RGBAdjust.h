#pragma once
// The Color Control page: brightness, contrast, saturation and tint with their vertical sliders
// and boxes, the white and black levels picked from the image, and Reset. Every change is
// previewed on the active image through the main frame; Apply stores the page's settings into
// the half the sheet edits.
#include "app/DisplaySettings.h"
#include "settings/ColorControlLink.h"
#include "settings/CamPage.h"
#include "settings/ColorControlRules.h"

#include <string>

class MainWindowLink;

class CRGBAdjust : public CCamPage, public ColorControlLink {
    Q_OBJECT
public:
    CRGBAdjust();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: ColorFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;
    // Its first activation shows m_settings: the page is loaded before it.
    bool LoadsBeforeActivation() const override { return true; }

    // Re-initialises the page from m_settings and takes the loaded copy.
    void Refresh();
    // Shows m_settings in the sliders and the percentage members (the caller shows the members).
    void SetSliders();
    // Turns the page's percentages into the stored form; Apply is enabled when the settings
    // then differ from the loaded ones.
    void StoreValues();
    // The main frame when its active view shows an image of the open camera, else null.
    bool FindTarget();
    // Saturation and tint are offered for colour only.
    void EnableColorControls();
    // A balance point picked in the image: red, green, blue and mono levels.
    void SetBalancePoint(uint16_t red, uint16_t green, uint16_t blue, uint16_t mono) override;
    // The main frame's balance picks reach the page while it has a window.
    bool ColorControlHasWindow() const override { return hasWindow(); }

    // Handlers.
    void OnVScroll();
    void OnChangeBrightness();
    void OnChangeContrast();
    void OnChangeSaturation();
    void OnChangeTint();
    void OnWhiteBalance();
    void OnBlackBalance();
    void OnReset();

    std::string m_strPrompt;
    int m_nBrightness = 50;   // percentages shown in the boxes
    int m_nContrast = 50;
    int m_nSaturation = 45;
    int m_nTint = 0;          // degrees
    bool m_bPickBlack = false;
    bool m_bPickWhite = false;
    DisplaySettings m_settings{};
    DisplaySettings m_loadedSettings{};
    MainWindowLink* m_pTarget = nullptr;  // the main window the page posts to, while it shows an image of the open camera

private:
    enum class Field { Brightness, Contrast, Saturation, Tint };
    void OnChangeBox(Field f);
    void SetUpSliders();
    void ShowMembers();
    void PostApplyColorSettings();
    void SetStored(Field f, int value);
    bool m_bShowing = false;     // our own writing into the boxes is no typing
    bool m_bRefreshing = false;  // but a new text that Refresh writes is a change
};
