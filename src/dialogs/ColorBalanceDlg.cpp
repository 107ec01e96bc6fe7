/*
 * Drives the Color Balance window. OnInitDialog saves the application's three ratios and sets the
 * sliders from them. Each scroll recomputes the ratios from all three positions, writes them into
 * the application state and re-renders the active view. Cancel writes the saved values back.
 * Because the ratios are live while the window is open, OK only reads the sliders once more before
 * hiding. ToggleWindow destroys and recreates the window, so the saved values and positions are
 * taken afresh each time it is shown.
 */
#include "dialogs/ColorBalanceDlg.h"

#include "app/VantorApp.h"
#include "dialogs/BalanceRatios.h"
#include "dialogs/CaptionFrame.h"
#include "display/ActiveImageView.h"
#include "display/VantorView.h"
#include "framework/Dialog.h"
#include "resources/ImageDialogTemplates.h"

#include <QSlider>

namespace {

// The three sliders share one range, one page step and one scroll handler.
constexpr int kSliders[] = {CColorBalanceDlg::IdRedSlider, CColorBalanceDlg::IdGreenSlider,
                            CColorBalanceDlg::IdBlueSlider};

}  // namespace

CColorBalanceDlg::CColorBalanceDlg(QWidget* parent) : fw::ToolWindow(parent)
{
    setCornerOffset(CornerDx, CornerDy);
}

CColorBalanceDlg::~CColorBalanceDlg() = default;

void CColorBalanceDlg::buildWindow(fw::Dialog& window)
{
    window.createFromTemplate(res::colorBalanceTemplate());
    dlgframe::captionWithCloseBox(window);
    // Every move, also while the thumb is dragged; never for a position set by code.
    for (int id : kSliders)
        window.onScroll(id, [this] { OnHScroll(); });
}

bool CColorBalanceDlg::Create() { return create(); }

bool CColorBalanceDlg::OnInitDialog()
{
    fw::ToolWindow::onInitDialog();   // placement at the main window's lower right
    const AppState& app = theApp();
    // Saved before any slider can move, so Cancel can undo every scroll.
    m_dSavedRedGreen = app.m_dRedGreenRatio;
    m_dSavedBlueGreen = app.m_dBlueGreenRatio;
    m_dSavedBlueRed = app.m_dBlueRedRatio;
    fw::Dialog& w = *window();
    for (int id : kSliders) {
        w.setSliderRange(id, balance::kSliderMin, balance::kSliderMax);
        // Page step and ticks need the QSlider itself; a control not found as one is left as
        // built.
        if (auto* slider = w.controlAs<QSlider>(id)) {
            slider->setPageStep(balance::kSliderPage);
            slider->setTickInterval(balance::kSliderPage);
        }
    }
    const balance::SliderPositions p =
        balance::positionsFromRatios(app.m_dRedGreenRatio, app.m_dBlueGreenRatio);
    w.setSliderPos(IdRedSlider, p.red);
    w.setSliderPos(IdGreenSlider, p.green);
    w.setSliderPos(IdBlueSlider, p.blue);
    w.raise();
    return true;
}

int CColorBalanceDlg::Position(int sliderId) const
{
    return window() ? window()->sliderPos(sliderId) : 0;
}

void CColorBalanceDlg::RefreshActiveView()
{
    if (CVantorView* view = activeImageView())
        view->RefreshColorDisplay();
}

void CColorBalanceDlg::StoreRatiosFromSliders()
{
    if (!window())
        return;
    // Green's position divides red and blue, and red's divides blue: positions 600, 500 and 400
    // give 1.2, 0.8 and about 0.667.
    const balance::Ratios r = balance::ratiosFromPositions(
        Position(IdRedSlider), Position(IdGreenSlider), Position(IdBlueSlider));
    AppState& app = theApp();
    app.m_dRedGreenRatio = r.redGreen;
    app.m_dBlueGreenRatio = r.blueGreen;
    app.m_dBlueRedRatio = r.blueRed;
    RefreshActiveView();
}

void CColorBalanceDlg::OnHScroll() { StoreRatiosFromSliders(); }

void CColorBalanceDlg::OnOK()
{
    StoreRatiosFromSliders();
    hide();
}

void CColorBalanceDlg::OnCancel()
{
    AppState& app = theApp();
    app.m_dRedGreenRatio = m_dSavedRedGreen;
    app.m_dBlueGreenRatio = m_dSavedBlueGreen;
    app.m_dBlueRedRatio = m_dSavedBlueRed;
    RefreshActiveView();
    hide();
}

void CColorBalanceDlg::ToggleWindow()
{
    if (hasWindow() && isVisible()) {
        destroyWindow();
        return;
    }
    if (hasWindow())
        destroyWindow();   // made again, so that it starts from the ratios in force
    Create();
}
