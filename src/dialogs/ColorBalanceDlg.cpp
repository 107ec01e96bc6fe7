#include "dialogs/ColorBalanceDlg.h"

#include "app/VantorApp.h"
#include "dialogs/BalanceRatios.h"
#include "dialogs/DialogTable.h"
#include "display/VantorView.h"
#include "framework/Dialog.h"
#include "mainwnd/MainFrame.h"
#include "resources/ImageDialogStringIds.h"

#include <QSlider>

namespace {

using dlgtable::Kind;

// Template 132.
constexpr dlgtable::Control kControls[] = {
    {Kind::Label, -1, "Red", 7, 18, 24, 8},
    {Kind::HSlider, CColorBalanceDlg::IdRedSlider, "", 34, 15, 145, 15},
    {Kind::Label, -1, "Green", 7, 37, 24, 8},
    {Kind::HSlider, CColorBalanceDlg::IdGreenSlider, "", 34, 34, 145, 15},
    {Kind::Label, -1, "Blue", 7, 56, 24, 8},
    {Kind::HSlider, CColorBalanceDlg::IdBlueSlider, "", 34, 53, 145, 15},
    {Kind::DefaultButton, fw::IdOk, "OK", 7, 74, 50, 14},
    {Kind::Button, fw::IdCancel, "Cancel", 129, 74, 50, 14},
};
constexpr dlgtable::Template kTemplate = {186, 95, res::IDS_COLOR_BALANCE_TITLE, kControls,
                                          std::size(kControls)};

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
    dlgtable::build(window, kTemplate);
    for (int id : kSliders) {
        auto* slider = window.controlAs<QSlider>(id);
        // Every move, also while the thumb is dragged; never for a position set by code.
        QObject::connect(slider, &QSlider::valueChanged, slider, [this] { OnHScroll(); });
    }
}

bool CColorBalanceDlg::Create() { return create(); }

bool CColorBalanceDlg::OnInitDialog()
{
    fw::ToolWindow::onInitDialog();   // placement at the main window's lower right
    const CVantorApp& app = theApp();
    m_dSavedRedGreen = app.m_dRedGreenRatio;
    m_dSavedBlueGreen = app.m_dBlueGreenRatio;
    m_dSavedBlueRed = app.m_dBlueRedRatio;
    fw::Dialog& w = *window();
    for (int id : kSliders)
        dlgtable::setSliderRange(w, id, balance::kSliderMin, balance::kSliderMax,
                                 balance::kSliderPage);
    const balance::SliderPositions p =
        balance::positionsFromRatios(app.m_dRedGreenRatio, app.m_dBlueGreenRatio);
    dlgtable::setSliderPosition(w, IdRedSlider, p.red);
    dlgtable::setSliderPosition(w, IdGreenSlider, p.green);
    dlgtable::setSliderPosition(w, IdBlueSlider, p.blue);
    w.raise();
    return true;
}

int CColorBalanceDlg::Position(int sliderId) const
{
    return window() ? dlgtable::sliderPosition(*window(), sliderId) : 0;
}

void CColorBalanceDlg::RefreshActiveView()
{
    auto* frame = dynamic_cast<CMainFrame*>(theApp().mainWindow());
    if (CVantorView* view = frame ? frame->ActiveImageView() : nullptr)
        view->RefreshColorDisplay();
}

void CColorBalanceDlg::StoreRatiosFromSliders()
{
    if (!window())
        return;
    const balance::Ratios r = balance::ratiosFromPositions(
        Position(IdRedSlider), Position(IdGreenSlider), Position(IdBlueSlider));
    CVantorApp& app = theApp();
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
    CVantorApp& app = theApp();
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
