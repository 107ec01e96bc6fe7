#pragma once
// Image Information: the user and description texts an image carries into its files.
#include "framework/Dialog.h"

#include <string>

class CImageInfoDlg : public fw::Dialog {
public:
    static constexpr int IDD = 130;
    static constexpr int IdUser = 1012;
    static constexpr int IdDescription = 1010;
    static constexpr int kUserMax = 100;
    static constexpr int kDescriptionMax = 250;

    explicit CImageInfoDlg(QWidget* parent = nullptr);

    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void DoDataExchange(fw::DataExchange& dx);

    // --- Members, in declaration order
    std::string m_strUser;
    std::string m_strDescription;
};
