#pragma once
// The Speed/Gain page: the readout port, the speed of that port and a gain the speed accepts,
// all from the speed tables of the camera record, with the speed's bit depth and the list of
// its gains. The page never talks to the camera.
#include "settings/CamPage.h"

#include <string>

struct SpeedEntry;

class CPropSpeed : public CCamPage {
    Q_OBJECT
public:
    CPropSpeed();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: SpeedFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;
    // Fills the lists and selects the page's port, speed and gain (brought into the lists).
    void LoadSpeeds();

    // Handlers.
    void OnSelChangePort();
    void OnSelChangeSpeed();
    void OnSelChangeGain();

    int m_nGain = 1;                  // gain number 1 to 16 the page wants selected
    unsigned m_nBits = 12;
    std::string m_strValidGains = "1";
    int m_nSpeedIndex = 0;
    int m_nPortIndex = 0;

private:
    // The camera record's ports and speeds, counts within the record's limits.
    static int PortCount();
    static int SpeedCount(int port);
    // Refills the speed list for the page's port and selects m_nSpeedIndex (brought in).
    void FillSpeeds();
    // Bits, the gain list and the valid-gains text for the page's speed.
    void ShowSpeedEntry();
    const SpeedEntry* Entry() const;
};
