#pragma once
// The About box of the Help menu.
#include "framework/Dialog.h"

class CAboutDlg : public fw::Dialog {
public:
    static constexpr int IDD = 100;   // "About QV Image", 217 x 55 units
    static constexpr int IdProductText = 1001;   // "QV Image" and the version
    static constexpr int IdNoticeText = 1002;    // the second line

    CAboutDlg();                      // lays out the template
};
