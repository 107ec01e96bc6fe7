#pragma once
// The modeless Display Scaling window: the mono levels of the active image typed in, or the
// minima and maxima inside the region of interest. Apply shows them; OK also fixes the mono
// levels in the active experiment for the image's half; Cancel puts back the settings the image
// had when the window opened.
#include "app/DisplaySettings.h"
#include "framework/ToolWindow.h"

#include <QPointer>

class CVantorView;
class QWidget;

namespace fw {
class DataExchange;
class Dialog;
}

class CScalingDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 149;             // "Display Scaling", 114 x 113 units
    static constexpr int IdScaleToRoi = 1117;
    static constexpr int IdMinimum = 1118;
    static constexpr int IdMaximum = 1119;
    static constexpr int IdMinLabel = 1120;
    static constexpr int IdMaxLabel = 1121;
    static constexpr int IdApply = 1122;
    static constexpr int CornerDx = 306;        // placement from the main window's lower right
    static constexpr int CornerDy = 492;

    explicit CScalingDlg(QWidget* parent);
    ~CScalingDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;
    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }

    bool Create();
    void DoDataExchange(fw::DataExchange& dx);
    bool OnInitDialog();
    void OnScaleToRoi();
    // Apply; false when it ended early (bad entry, no image, no ROI).
    bool OnApply();
    void OnOK();
    void OnCancel();

    // --- Members
    int m_bScaleToRoi = 0;        // check box 1117
    unsigned m_nMaximum = 0;      // edit 1119, mono white level
    unsigned m_nMinimum = 0;      // edit 1118, mono black level
    DisplaySettings m_savedSettings{};   // the view's settings when the window was initialised

private:
    void EnableLevels(bool enabled);
    void Close();                 // destroys the window and clears the main frame's flag

    QPointer<CVantorView> m_pSavedView;   // the view the settings were saved from; null: none
    DisplaySettings m_lastBlock{};        // the block the last Apply handed to the view
};
