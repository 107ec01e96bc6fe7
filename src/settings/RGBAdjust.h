#pragma once
// The Color Control page: the display settings it edits and their loaded copy. The sliders,
// boxes, balance picks and previews come with the page's own work; until then Apply stores the
// settings back as they were loaded.
#include "display/DisplaySettings.h"
#include "settings/CamPage.h"

class CRGBAdjust : public CCamPage {
    Q_OBJECT
public:
    CRGBAdjust();

    bool onInitDialog() override;
    // Re-initialises the page from m_settings and takes the loaded copy.
    void Refresh();
    // Turns the page's percentages into the stored form.
    void StoreValues();
    // Shows m_settings in the sliders.
    void SetSliders();

    DisplaySettings m_settings{};
    DisplaySettings m_loadedSettings{};
};
