#pragma once
// The operating-mode tool window: Focus, Acquire, Scan and Video toggle buttons that start and
// stop the application's runs and mirror the operating mode.
#include "framework/ToolWindow.h"

class CMainFrame;
class AppState;
class QPushButton;

namespace fw {
class DataExchange;
class Dialog;
}

class COpModeDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 139;                 // dialog template, 54 x 66 units
    static constexpr int IdFocusButton = 1046;      // "&Focus"
    static constexpr int IdAcquireButton = 32773;   // "&Acquire"
    static constexpr int IdScanButton = 1047;       // "&Scan"
    static constexpr int IdVideoButton = 32802;     // "&Video"
    // Offset of the window's top left corner from the main window's lower right corner.
    static constexpr int OffsetX = 108;
    static constexpr int OffsetY = 156;

    explicit COpModeDlg(CMainFrame* parent);        // creates no window
    ~COpModeDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;  // the IDD template, buttons not auto-default
    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onClose() override { OnClose(); }
    void onDestroyWindow() override;   // forgets the buttons of the window going away

    bool Create();                 // the modeless window; the main window becomes its owner
    void SetMode(unsigned mode);   // buttons for an OperatingMode; other values change nothing
    // While a run that has no button of its own goes on (Calibrate) every button is disabled
    // and SetMode changes nothing; the release shows again the mode shown before the hold.
    void HoldButtons();
    void ReleaseButtons();

    void DoDataExchange(fw::DataExchange& dx);  // binds the four buttons, no values
    bool OnInitDialog();
    void OnAcquire();              // click of 32773
    void OnFocus();                // click of 1046
    void OnScan();                 // click of 1047
    void OnVideo();                // click of 32802
    void OnClose();                // clears CMainFrame::m_bOpModeShown, destroys the window

    // --- Members
    QPushButton* m_btnVideo = nullptr;    // control 32802
    QPushButton* m_btnScan = nullptr;     // control 1047
    QPushButton* m_btnFocus = nullptr;    // control 1046
    QPushButton* m_btnAcquire = nullptr;  // control 32773
    CMainFrame* m_pParent = nullptr;      // the main frame
    AppState* m_pApp = nullptr;         // taken in OnInitDialog
    unsigned m_nShownMode = 0;            // the mode the buttons show
    int m_nHolds = 0;                     // nested holds in force

private:
    void ShowHeld();
    // A press that the application would refuse now: the button is released, nothing else.
    bool RefusedPress(QPushButton* button);
};
