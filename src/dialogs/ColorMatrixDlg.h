#pragma once
// The modal Color Matrix dialog: the 3 x 3 colour-correction matrix, row r the output channel
// and column c the input channel (red, green, blue), nine doubles in row order.
#include "framework/Dialog.h"

class CColorMatrixDlg : public fw::Dialog {
public:
    static constexpr int IDD = 153;          // "Color Matrix", 212 x 125 units
    static constexpr int IdFirstEntry = 1144;  // 1144 to 1152, row by row

    explicit CColorMatrixDlg(QWidget* parent = nullptr);

    // Framework hooks.
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    bool onInitDialog() override { return OnInitDialog(); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }

    void DoDataExchange(fw::DataExchange& dx);
    bool OnInitDialog();
    void OnOK();
    void OnCancel();

    // --- Members
    double m_matrix[9] = {1.247, -0.055, 0.183, -0.059, 1.135, 0.002, 0.155, -0.331, 1.254};
    double m_backup[9] = {};
};
