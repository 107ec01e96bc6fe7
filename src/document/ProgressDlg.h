#pragma once
// The progress window of a long exposure: a bar, a percentage and Cancel. It keeps the main
// window disabled while it is up and gives the wait loop a message pump and a cancel poll.
#include "framework/ToolWindow.h"

#include <cstdint>

class QLabel;
class QProgressBar;
class QWidget;

namespace fw {
class DataExchange;
class Dialog;
class MdiFrame;
}

class CProgressDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 107;                    // dialog template, 186 x 63 units
    static constexpr int IdProgressBar = 1003;
    static constexpr int IdPercentText = 1004;         // initial text " 0 %"
    static constexpr unsigned DefaultCaptionId = 108;  // "Acquiring Image"
    static constexpr int OffsetX = 454;
    static constexpr int OffsetY = 156;

    explicit CProgressDlg(unsigned captionId = 0);     // 0 selects DefaultCaptionId
    ~CProgressDlg() override;                          // destroys the window, re-enabling the owner

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;     // the IDD template
    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }

    bool Create(QWidget* owner = nullptr);   // disables the owner; false: no window
    int SetPos(int position);                // pumps, sets the bar; returns the previous position
    bool CheckCancel();                      // pumps; reports Cancel once and clears it
    void PumpMessages();                     // every waiting message
    bool DestroyWindow();                    // re-enables the owner, then destroys
    void ReenableParent();
    void UpdatePercent(int position);        // "%d%c" with '%'

    void DoDataExchange(fw::DataExchange& dx);  // binds the bar and the percentage text
    bool OnInitDialog();
    void OnOK();                             // does nothing: Enter does not close
    void OnCancel();                         // sets the cancel flag; the window stays

    // --- Members
    QProgressBar* m_progress = nullptr;          // control 1003
    QLabel* m_percentText = nullptr;             // control 1004
    int m_nShownPercent = -1;                    // the percentage the text shows; -1 none yet
    unsigned m_nCaptionId = DefaultCaptionId;    // window title, string-table id
    int m_nLower = 0;                            // lower bound of the bar
    int m_nUpper = 100;                          // upper bound of the bar
    int m_nStep = 5;                             // step of the bar
    int32_t m_bCancel = 0;                       // set by Cancel, cleared by CheckCancel
    int32_t m_bParentDisabled = 0;               // Create disabled the owner window
    fw::MdiFrame* m_pOwner = nullptr;            // the owner whose controls Create disabled
};
