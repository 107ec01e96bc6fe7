#pragma once
// ADC Offset (Ctrl+A): the current readout speed and gain, and a new ADC offset written straight
// to the camera.
#include "framework/Dialog.h"

#include <string>

class AppState;

class CAdcOffsetDlg : public fw::Dialog {
public:
    explicit CAdcOffsetDlg(QWidget* parent = nullptr);

    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }
    bool OnInitDialog();
    void DoDataExchange(fw::DataExchange& dx);
    // Writes the offset to the open camera and closes with OK; a bad entry keeps it open.
    void OnOK();
    void OnCancel() { fw::Dialog::onCancel(); }

    unsigned m_nOffset = 0;            // 0 to 65535
    std::string m_strSpeed;            // kHz
    std::string m_strGain;
    AppState* m_pApp = nullptr;
    // The camera took the offset (or answered with the ignored code 2014): only then does the
    // caller store it in the camera record.
    bool m_bAccepted = false;
};
