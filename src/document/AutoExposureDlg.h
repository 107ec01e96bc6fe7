#pragma once
// The Auto Exposure window: "Searching..." and the trial exposure while the automatic exposure
// search runs; Cancel ends the search; it reopens where the user last left it.
#include "framework/ToolWindow.h"

#include <cstdint>
#include <string>

class QWidget;

namespace fw {
class DataExchange;
class Dialog;
}

class CAutoExposureDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 137;             // dialog template "Auto Exposure", 92 x 53 units
    static constexpr int IdExposureText = 1024;

    explicit CAutoExposureDlg(QWidget* parent = nullptr);
    ~CAutoExposureDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;  // the IDD template
    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onCancel() override { OnCancel(); }

    bool Create();             // the modeless window; the main window becomes its owner
    bool DestroyWindow();      // sets the cancelled flag, remembers the position, destroys

    void DoDataExchange(fw::DataExchange& dx);  // the exposure text to and from control 1024
    bool OnInitDialog();       // clears the cancelled flag, moves to (left, top)
    void OnCancel();           // sets the cancelled flag, hides the window

    // --- Members
    std::string m_strExposure = "8";  // shown in control 1024
    int m_nLeft = 0;                  // remembered screen position of the top left corner
    int m_nTop = 0;
    int32_t m_bCancelled = 0;         // the window was cancelled or destroyed
};
