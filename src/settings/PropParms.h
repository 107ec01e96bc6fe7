#pragma once
// The CCD Parameters page: clear count, clearing and clocking modes and the temperature set
// point of the half, the half's ADC offset (shown only), and the CCD's temperature and the
// camera's set-point range. A set point typed outside the range is pulled back to the nearer
// limit when its box is left.
#include "settings/CamPage.h"

#include <optional>
#include <string>

class CPropParms : public CCamPage {
    Q_OBJECT
public:
    CPropParms();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: ParmsFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;
    void onSetActive() override;
    // Takes the camera record's present settings as the values and starting values. At the
    // page's creation and at a camera switch.
    void Refresh();
    // Shows the temperature alone (no other field is read or written); an unknown temperature
    // shows an empty box.
    void ShowTemperature(std::optional<double> degrees);

    // Handlers.
    void OnKillFocusSetpoint();
    void OnSelChangeClearingMode();
    void OnSelChangeClockingMode();
    void OnKillFocusClearCount();
    void OnKillFocusAdcOffset();
    void OnEditChange();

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
