#pragma once
// The Speed/Gain page: its values and their exchange with the controls. Filling the lists from
// the camera's speed table comes with the page's own work; until then the lists stay empty and
// Apply keeps the half's port, speed and gain.
#include "settings/CamPage.h"

#include <string>

class CPropSpeed : public CCamPage {
    Q_OBJECT
public:
    CPropSpeed();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;
    // Fills the lists and selects the page's port, speed and gain.
    void LoadSpeeds();

    int m_nGain = 1;                  // gain number 1 to 16
    unsigned m_nBits = 12;
    std::string m_strValidGains = "1";
    int m_nSpeedIndex = 0;
    int m_nPortIndex = 0;
};
