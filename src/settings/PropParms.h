#pragma once
// The CCD Parameters page: its values, their starting copies and their exchange with the
// controls. The range text and the change handlers come with the page's own work.
#include "settings/CamPage.h"

#include <optional>
#include <string>

class CPropParms : public CCamPage {
    Q_OBJECT
public:
    CPropParms();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;
    // Shows the temperature alone (no other field is read or written); an unknown temperature
    // shows an empty box.
    void ShowTemperature(std::optional<double> degrees);

    int m_nStartAdcOffset = 0;
    int m_nStartClearCount = 0;
    int m_nStartClearingMode = 1;
    int m_nStartClockingMode = 1;
    double m_dStartSetpoint = 0.0;
    double m_dSetpointMax = 0.0;
    double m_dSetpointMin = 0.0;
    int m_nAdcOffset = 0;
    unsigned m_nClearCount = 0;
    int m_nClearingMode = 1;
    int m_nClockingMode = 1;
    std::optional<double> m_dTemperature;   // degrees; empty when it could not be read
    std::string m_strRange;
    double m_dSetpoint = 0.0;
};
