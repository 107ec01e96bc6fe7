#pragma once
// The Exposure page: image type, exposure mode, automatic or manual exposure with the intensity
// target and upper limit, the manual time with its up-down steps, the sequence size and the
// multiplication gain with its slider. It never talks to the camera.
#include "settings/CamPage.h"

class CExposure : public CCamPage {
    Q_OBJECT
public:
    CExposure();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    // The page and the half (its table of fields: ExposureFields.cpp).
    void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) override;
    void ShowLoaded() override;
    void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) override;
    std::vector<fields::Place> RecordFields(SettingsHalf h) const override;

    // Loads the controls from the members (the sheet sets the members first).
    void InitControls();
    void SetAutomatic();
    void SetManual();
    // Enables the exposure controls that suit the image type, then shows the members.
    void EnableByImageType();

    // Handlers.
    void OnAutomatic();
    void OnManual();
    void OnEditChange();
    void OnSelChangeImageType();
    void OnKillFocusTime();
    void OnKillFocusLimit();
    void OnKillFocusTarget();
    void OnKillFocusSequence();
    void OnKillFocusGain();
    void OnDeltaPosTime(int delta);
    void OnHScroll();

    double m_dExposureTime = 0.1;    // seconds, the time the box shows
    double m_dUpperLimit = 2.0;      // seconds
    int m_nImageType = ImageRaw;
    int m_nTarget = 0;
    unsigned m_nSequenceSize = 1;
    int m_nExposureMode = 0;         // Timed
    unsigned m_nMultGain = 0;
    int m_bAutomatic = 1;
    // The two times the box can show: the half's own and the application's dark time. A change
    // of image type to or from ImageDark swaps them, so a dark time never reaches the half.
    double m_dHalfTime = 0.1;
    double m_dDarkTime = 0.0;
    // The application's dark time as the page last took it (show or Apply).
    double m_dLoadedDarkTime = 0.0;

    double m_dLoadedTime = 0.1;
    int m_nLoadedTarget = 0;
    double m_dLoadedLimit = 2.0;
    int m_nLoadedImageType = ImageRaw;
    int m_nLoadedExposureMode = 0;
    unsigned m_nLoadedSequenceSize = 1;
    unsigned m_nLoadedMultGain = 0;
    unsigned m_nMultGainMin = 0;
    unsigned m_nMultGainMax = 65535;
    bool m_bMultGainAvailable = false;

    // Keeps the time of the type shown in its copy (the sheet calls it before storing).
    void KeepShownTime();
    // Takes the application's dark time as the page's (shown when the box shows a dark time).
    void TakeDarkTime(double seconds);

private:
    void ShowTimeOfType(int type);
    int m_nShownType = ImageRaw;     // the type whose time the box shows
};
