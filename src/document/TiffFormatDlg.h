#pragma once
// Select TIFF Format: one of the four TIFF formats for Save As.
#include "framework/Dialog.h"

class CVantorDoc;

class CTiffFormatDlg : public fw::Dialog {
public:
    static constexpr int IDD = 152;
    static constexpr int Id8Bit = 1138;
    static constexpr int Id16Bit = 1139;
    static constexpr int Id24Bit = 1140;
    static constexpr int Id48Bit = 1141;

    // With a document the dialog works on it; otherwise on the active image window's.
    explicit CTiffFormatDlg(QWidget* parent = nullptr, CVantorDoc* document = nullptr);

    bool onInitDialog() override { return OnInitDialog(); }
    void onOK() override { OnOK(); }
    bool OnInitDialog();
    void OnOK();
    void On8Bit() { m_nChoice = 1; }
    void On16Bit() { m_nChoice = 2; }
    void On24Bit() { m_nChoice = 3; }
    void On48Bit() { m_nChoice = 4; }

    // --- Members, in declaration order
    int m_nChoice = 0;                  // FileTypeTiff8 1 .. FileTypeTiff48 4
    CVantorDoc* m_pDocument = nullptr;  // the active image window's document

private:
    CVantorDoc* m_pGiven = nullptr;     // the document given to the constructor
};
