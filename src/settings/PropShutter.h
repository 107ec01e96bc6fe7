#pragma once
// The Shutter page: the open and close delays and the open mode of the half, and two buttons
// that open and close the camera's shutter at once. Its starting values come from the camera
// when the page is made and at a camera switch, and from each Apply.
#include "settings/CamPage.h"

class CPropShutter : public CCamPage {
    Q_OBJECT
public:
    CPropShutter();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: ShutterFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;

    // Takes the camera's shutter settings as the values and starting values and closes the
    // shutter (with an open camera and nothing running).
    void LoadShutter();
    // Opens (5) or closes (2) the shutter when a camera is open and nothing runs; a failure is
    // reported. Otherwise nothing is done.
    static void SetShutterState(int state);

    // Handlers.
    void OnOpenShutter();
    void OnCloseShutter();
    void OnKillFocusOpenDelay();
    void OnKillFocusCloseDelay();
    void OnSelChangeOpenMode();
    void OnEditChange();

    int m_nStartOpenDelay = 0;
    int m_nStartCloseDelay = 0;
    int m_nStartOpenMode = 1;
    unsigned m_nOpenDelay = 0;       // milliseconds
    unsigned m_nCloseDelay = 0;      // milliseconds
    int m_nOpenMode = 1;             // list position, 1 Pre-exposure
};
