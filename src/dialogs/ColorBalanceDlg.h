#pragma once
// The modeless Color Balance window: red, green and blue sliders whose ratios become the
// application's colour-balance ratios; every move re-renders the active colour image. OK keeps
// the ratios, Cancel puts back those in force when the window opened; both only hide it.
#include "framework/ToolWindow.h"

class QWidget;

namespace fw {
class Dialog;
}

class CColorBalanceDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 132;            // "Color Balance", 186 x 95 units
    static constexpr int IdRedSlider = 1007;
    static constexpr int IdGreenSlider = 1008;
    static constexpr int IdBlueSlider = 1009;
    static constexpr int CornerDx = 454;       // placement from the main window's lower right
    static constexpr int CornerDy = 266;

    explicit CColorBalanceDlg(QWidget* parent);
    ~CColorBalanceDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;
    bool onInitDialog() override { return OnInitDialog(); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }

    bool Create();
    bool OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnHScroll();     // a slider moved (by the user)

    // Ctrl+B, as the user sees it: a shown window goes (the ratios stay in force), a hidden
    // one is shown again with positions taken afresh, and without a window one is made.
    void ToggleWindow();

    // The slider positions of the window; 0 without one.
    int Position(int sliderId) const;

    // --- Members
    double m_dSavedRedGreen = 0.0;   // the application's ratios when the window was initialised
    double m_dSavedBlueGreen = 0.0;
    double m_dSavedBlueRed = 0.0;

private:
    // The ratios from the sliders into the application, then the active view re-rendered.
    void StoreRatiosFromSliders();
    void RefreshActiveView();
};
