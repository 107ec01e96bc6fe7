#pragma once
// The Preferences page: initial zoom, sharpening, 5-95 % scaling, automatic balances, window
// reuse, the save question, the colour channels, the circular buffer (Focus half only) and the
// image orientation with its mirrors.
#include "settings/CamPage.h"

class CPreference : public CCamPage {
    Q_OBJECT
public:
    CPreference();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: PreferenceFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;
    // Loads the controls from the members.
    void Refresh();

    void OnOrientation(int index);   // the four orientation buttons: 0 to 3
    void OnPageEdited();             // check boxes and the zoom list

    int m_nOrientation = 0;          // 0, 90, 180, 270 degrees
    int m_bSharpen = 0;
    int m_b5To95Scaling = 0;
    int m_bAutoWhite = 1;
    int m_bAutoBlack = 0;
    int m_bReuseWindow = 0;
    int m_bSaveOnClose = 1;
    int m_bBlue = 1;
    int m_bGreen = 1;
    int m_bRed = 1;
    int m_nZoomIndex = 1;            // 50 %
    int m_bMirrorX = 0;
    int m_bMirrorY = 0;
    int m_bCircularBuffer = 1;
};
