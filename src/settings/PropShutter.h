#pragma once
// The Shutter page: its values, their starting copies and their exchange with the controls.
// The shutter buttons and the change handlers come with the page's own work.
#include "settings/CamPage.h"

class CPropShutter : public CCamPage {
    Q_OBJECT
public:
    CPropShutter();

    bool onInitDialog() override;
    void doDataExchange(fw::DataExchange& dx) override;

    int m_nStartOpenDelay = 0;
    int m_nStartCloseDelay = 0;
    int m_nStartOpenMode = 1;
    unsigned m_nOpenDelay = 0;       // milliseconds
    unsigned m_nCloseDelay = 0;      // milliseconds
    int m_nOpenMode = 1;             // list position, 1 Pre-exposure
};
