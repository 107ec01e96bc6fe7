#pragma once
// Select Active Camera: the attached cameras in camera order; OK gives the chosen number.
#include "framework/Dialog.h"

class CSelectCameraDlg : public fw::Dialog {
public:
    explicit CSelectCameraDlg(QWidget* parent = nullptr);

    bool onInitDialog() override { return OnInitDialog(); }
    void onOK() override { OnOK(); }
    bool OnInitDialog();
    // The selection (0 when none) and close with OK.
    void OnOK();

    int m_nSelection = 0;   // a camera number, read by the caller after OK
};
