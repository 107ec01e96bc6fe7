#pragma once
// The Region/Binning page: its values and their exchange with the controls. The presets, the
// fringe rule and the page's handlers come with the page's own work.
#include "settings/CamPage.h"

class CPropRegion : public CCamPage {
    Q_OBJECT
public:
    CPropRegion();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;
    // Checks the preset's radio button and shows the values as they stand.
    void ShowPreset();

    int m_nPreset = 6;            // 0 central .. 5 region of interest, 6 full CCD
    int m_nSizeY = 0;
    int m_nOriginY = 0;
    int m_nOriginX = 0;
    int m_nSizeX = 0;
    unsigned m_nBinY = 1;
    unsigned m_nBinX = 1;
    int m_bEliminateFringe = 0;
};
