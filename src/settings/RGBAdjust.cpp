/*
 * The page keeps each setting in two forms: the percentages and tint degrees in the m_n members,
 * which the boxes exchange, and the stored form in m_settings, which the sliders show.
 * percentFromStored and storedFromPercent convert between the two. Slider moves, finished box
 * entries, balance picks and Reset each update m_settings, and each posts PostApplyColorSettings
 * to preview the change when FindTarget finds the main window showing an image of the open camera.
 * Refresh copies m_settings into m_loadedSettings, and StoreValues enables Apply only when the two
 * differ. The Showing guard marks text the page writes into its own boxes, so OnChangeBox does not
 * read it as typing.
 */
#include "settings/RGBAdjust.h"

#include "app/ExperimentRecord.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "display/ActiveImageView.h"
#include "display/VantorView.h"
#include "document/ActiveImageDocument.h"
#include "document/VantorDoc.h"
#include "framework/DataExchange.h"
#include "framework/StringTable.h"
#include "resources/SettingsStringIds.h"
#include "resources/templates/ColorControlTemplate.h"

#include <QSlider>
#include <cstring>

using namespace res;
using colorctl::percentFromStored;
using colorctl::storedFromPercent;

namespace {

// The active view when it shows an image made while the open camera was open.
CVantorView* viewOfOpenCamera()
{
    // Both checks come before activeImageView, so that call is made only while an image window is
    // active.
    if (!mainWindowLink() || !hasActiveImageWindow())
        return nullptr;
    CVantorView* view = activeImageView();
    // The view counts only when its chip name equals the text made from the app's current camera
    // record; a view from any other camera gives null.
    return view && view->m_strChipName == chipNameText(theApp().m_camera) ? view : nullptr;
}

// Sets a flag for its lifetime when `on`; the flag's value before is given back at the end.
struct Showing {
    bool& flag;
    bool before;
    // A flag that is already set stays set even when `on` is false, and the destructor puts back
    // the earlier value, so nested guards unwind in order.
    Showing(bool& f, bool on) : flag(f), before(f) { flag = flag || on; }
    ~Showing() { flag = before; }
};

}  // namespace

CRGBAdjust::CRGBAdjust() : CCamPage(colorControlTemplate())
{
    m_settings = DisplaySettings{{0, 0, 0}, {4095, 4095, 4095}, 50, 50, 45, 0, 0, 4095, 7};
    // The loaded copy starts equal to the settings, so StoreValues keeps Apply disabled until a
    // value really differs.
    m_loadedSettings = m_settings;
}

bool CRGBAdjust::onInitDialog()
{
    // All four sliders share one handler, which reads every slider on each event.
    for (int id : {IDC_COLOR_BRIGHTNESS_SLIDER, IDC_COLOR_CONTRAST_SLIDER,
                   IDC_COLOR_SATURATION_SLIDER, IDC_COLOR_TINT_SLIDER})
        onScroll(id, [this] { OnVScroll(); });
    onChange(IDC_COLOR_BRIGHTNESS, [this] { OnChangeBrightness(); });
    onChange(IDC_COLOR_CONTRAST, [this] { OnChangeContrast(); });
    onChange(IDC_COLOR_SATURATION, [this] { OnChangeSaturation(); });
    onChange(IDC_COLOR_TINT, [this] { OnChangeTint(); });
    // A box is checked when it loses the focus (and at Apply), not at every keystroke.
    for (int id : {IDC_COLOR_BRIGHTNESS, IDC_COLOR_CONTRAST, IDC_COLOR_SATURATION, IDC_COLOR_TINT})
        onKillFocus(id, [this] { ReadPage(); });
    onClicked(IDC_COLOR_WHITE_BALANCE, [this] { OnWhiteBalance(); });
    onClicked(IDC_COLOR_BLACK_BALANCE, [this] { OnBlackBalance(); });
    onClicked(IDC_COLOR_RESET, [this] { OnReset(); });
    // Refresh fills the members and sliders and sets m_bInitialized, which OnChangeBox needs
    // before it reacts to anything.
    Refresh();
    return true;
}

void CRGBAdjust::doDataExchange(fw::DataExchange& dx)
{
    // Loading writes the boxes one by one: that is no typing, and must not read the boxes not
    // yet written.
    Showing showing(m_bShowing, !dx.saving());
    if (!dx.saving())
        setItemText(IDC_COLOR_PROMPT, m_strPrompt);
    // Brightness, contrast and saturation are exchanged as percentages in 0..PercentMax, and tint
    // in -TintMax..TintMax degrees.
    dx.integer(IDC_COLOR_BRIGHTNESS, m_nBrightness, 0, colorctl::PercentMax);
    dx.integer(IDC_COLOR_CONTRAST, m_nContrast, 0, colorctl::PercentMax);
    dx.integer(IDC_COLOR_SATURATION, m_nSaturation, 0, colorctl::PercentMax);
    dx.integer(IDC_COLOR_TINT, m_nTint, -colorctl::TintMax, colorctl::TintMax);
}

// The Field value picks the member here, and in OnChangeBox it also picks the box and the slider.
void CRGBAdjust::SetStored(Field f, int value)
{
    // The block is packed: no reference to its fields.
    switch (f) {
    case Field::Brightness: m_settings.brightness = value; break;
    case Field::Contrast: m_settings.contrast = value; break;
    case Field::Saturation: m_settings.saturation = value; break;
    case Field::Tint: m_settings.tint = value; break;
    }
}

// updateData(false) runs doDataExchange in load mode, which sets m_bShowing while the boxes are
// written.
void CRGBAdjust::ShowMembers() { updateData(false); }

void CRGBAdjust::PostApplyColorSettings()
{
    // Without a target the preview is skipped and nothing is reported.
    if (FindTarget())
        m_pTarget->PostApplyColorSettings();
}

void CRGBAdjust::SetUpSliders()
{
    // The slider positions are set and compared in the stored form, not as the percentages the
    // boxes show.
    for (int id : {IDC_COLOR_BRIGHTNESS_SLIDER, IDC_COLOR_CONTRAST_SLIDER,
                   IDC_COLOR_SATURATION_SLIDER}) {
        setSliderRange(id, 0, colorctl::PercentMax);
        // When the control is not a QSlider, the styling is skipped, but the range and position
        // are still set.
        if (auto* s = controlAs<QSlider>(id)) {
            s->setPageStep(10);
            s->setTickInterval(5);
            s->setTickPosition(QSlider::TicksRight);
        }
    }
    setSliderPos(IDC_COLOR_BRIGHTNESS_SLIDER, m_settings.brightness);
    setSliderPos(IDC_COLOR_CONTRAST_SLIDER, m_settings.contrast);
    setSliderPos(IDC_COLOR_SATURATION_SLIDER, m_settings.saturation);
    setSliderRange(IDC_COLOR_TINT_SLIDER, 0, colorctl::TintSliderMax);
    if (auto* s = controlAs<QSlider>(IDC_COLOR_TINT_SLIDER)) {
        s->setPageStep(20);
        s->setTickInterval(20);
        s->setTickPosition(QSlider::TicksRight);
    }
    // The tint can be negative while its slider range starts at 0, so the degrees go through
    // tintSliderPos.
    setSliderPos(IDC_COLOR_TINT_SLIDER, colorctl::tintSliderPos(m_settings.tint));
}

void CRGBAdjust::Refresh()
{
    // This flag is held for the whole refresh, so OnChangeBox counts the texts ShowMembers writes
    // as a change and enables Apply.
    Showing refreshing(m_bRefreshing, true);
    // The copy is taken before anything is shown, so later StoreValues calls compare against what
    // this refresh loaded.
    m_loadedSettings = m_settings;
    m_nBrightness = percentFromStored(m_settings.brightness);
    m_nContrast = percentFromStored(m_settings.contrast);
    m_nSaturation = percentFromStored(m_settings.saturation);
    m_nTint = m_settings.tint;
    SetUpSliders();
    // Pending picks are dropped, and SetBalancePoint then ignores any point that still arrives
    // from the view.
    m_bPickBlack = m_bPickWhite = false;
    m_strPrompt.clear();
    // The balance buttons are enabled only when there is a target to post the pick to.
    const bool target = FindTarget();
    enableItem(IDC_COLOR_WHITE_BALANCE, target);
    enableItem(IDC_COLOR_BLACK_BALANCE, target);
    EnableColorControls();
    ShowMembers();
    // This is set after ShowMembers, so the first refresh's box writes return early in OnChangeBox
    // and do not enable Apply, while later refreshes do.
    m_bInitialized = true;
}

void CRGBAdjust::SetSliders()
{
    m_nBrightness = percentFromStored(m_settings.brightness);
    m_nContrast = percentFromStored(m_settings.contrast);
    m_nSaturation = percentFromStored(m_settings.saturation);
    m_nTint = m_settings.tint;
    setSliderPos(IDC_COLOR_BRIGHTNESS_SLIDER, m_settings.brightness);
    setSliderPos(IDC_COLOR_CONTRAST_SLIDER, m_settings.contrast);
    setSliderPos(IDC_COLOR_SATURATION_SLIDER, m_settings.saturation);
    setSliderPos(IDC_COLOR_TINT_SLIDER, colorctl::tintSliderPos(m_settings.tint));
}

void CRGBAdjust::StoreValues()
{
    m_settings.brightness = storedFromPercent(m_nBrightness);
    m_settings.contrast = storedFromPercent(m_nContrast);
    m_settings.saturation = storedFromPercent(m_nSaturation);
    m_settings.tint = m_nTint;
    // Apply is only ever enabled here; changing back to the loaded values leaves it enabled.
    if (CVantorView::DisplaySettingsDiffer(m_settings, m_loadedSettings))
        EnableApply();
}

bool CRGBAdjust::FindTarget()
{
    // The target is found again on every call, so no window pointer is kept once the active view
    // no longer shows the open camera.
    m_pTarget = viewOfOpenCamera() ? mainWindowLink() : nullptr;
    return m_pTarget != nullptr;
}

void CRGBAdjust::EnableColorControls()
{
    // A colour-mosaic camera (mode 2); a monochrome one reports another mode, 1 included.
    bool colour = theApp().m_camera.colorMode == 2;
    // When the active view shows an image of the open camera, its own colour flag overrides the
    // camera's mode.
    if (const CVantorView* view = viewOfOpenCamera())
        colour = view->m_bColor != 0;
    for (int id : {IDC_COLOR_SATURATION_SLIDER, IDC_COLOR_SATURATION, IDC_COLOR_SATURATION_LABEL,
                   IDC_COLOR_TINT_SLIDER, IDC_COLOR_TINT, IDC_COLOR_TINT_LABEL})
        enableItem(id, colour);
    // Each pass ends by showing the members and posting a preview, so Refresh and Reset both
    // finish with one.
    ShowMembers();
    PostApplyColorSettings();
}

void CRGBAdjust::OnVScroll()
{
    const int b = sliderPos(IDC_COLOR_BRIGHTNESS_SLIDER);
    const int c = sliderPos(IDC_COLOR_CONTRAST_SLIDER);
    const int s = sliderPos(IDC_COLOR_SATURATION_SLIDER);
    // The tint slider's position is mapped back to degrees before it is compared with the stored
    // tint.
    const int t = colorctl::tintFromSliderPos(sliderPos(IDC_COLOR_TINT_SLIDER));
    // The target is found before the early return, so m_pTarget stays current even when no value
    // has changed.
    FindTarget();
    // An event that leaves all four stored values as they are, such as a click at the current
    // position, posts nothing.
    if (b == m_settings.brightness && c == m_settings.contrast && s == m_settings.saturation &&
        t == m_settings.tint)
        return;
    m_nBrightness = percentFromStored(b);
    m_nContrast = percentFromStored(c);
    m_nSaturation = percentFromStored(s);
    m_nTint = t;
    StoreValues();
    // The boxes are written under m_bShowing, so their change handlers do not push the values back
    // into the sliders.
    ShowMembers();
    if (m_pTarget)
        m_pTarget->PostApplyColorSettings();
}

void CRGBAdjust::OnChangeBox(Field f)
{
    // Changes before the first Refresh are ignored.
    if (!m_bInitialized)
        return;
    // Our own writing into a box reads nothing (the boxes after it are not written yet); the
    // new text a show writes is a change all the same.
    if (m_bShowing) {
        // During Refresh the text still counts as a change and enables Apply.
        if (m_bRefreshing)
            EnableApply();
        return;
    }
    static constexpr int boxes[] = {IDC_COLOR_BRIGHTNESS, IDC_COLOR_CONTRAST, IDC_COLOR_SATURATION,
                                    IDC_COLOR_TINT};
    static constexpr int sliders[] = {IDC_COLOR_BRIGHTNESS_SLIDER, IDC_COLOR_CONTRAST_SLIDER,
                                      IDC_COLOR_SATURATION_SLIDER, IDC_COLOR_TINT_SLIDER};
    // Field's order (brightness, contrast, saturation, tint) matches both arrays, so its value
    // indexes them directly.
    const int i = int(f);
    const std::string text = itemText(boxes[i]);
    // A number still being typed raises no message; a finished one is checked at once.
    if (!colorctl::isIncompleteNumber(text.c_str())) {
        // This runs the same check as losing the focus does.
        ReadPage();
        int value = 0;
        const bool tint = f == Field::Tint;
        const int min = tint ? -colorctl::TintMax : 0;
        const int max = tint ? colorctl::TintMax : colorctl::PercentMax;
        // Text that does not parse or is out of range, such as "-5" in the brightness box, changes
        // no slider or setting, but Apply is still enabled below.
        if (fw::parseInt(text, value) && value >= min && value <= max) {
            const int pos = tint ? colorctl::tintSliderPos(value) : storedFromPercent(value);
            setSliderPos(sliders[i], pos);
            // The member that the box exchanges is set as well, so the next ShowMembers writes the
            // same value back.
            SetStored(f, tint ? value : storedFromPercent(value));
            (tint ? m_nTint : f == Field::Brightness ? m_nBrightness
                              : f == Field::Contrast ? m_nContrast
                                                     : m_nSaturation) = value;
            ShowMembers();
            PostApplyColorSettings();
        }
    }
    // This is also reached for a number still being typed, so a partial entry enables Apply.
    EnableApply();
}

void CRGBAdjust::OnChangeBrightness() { OnChangeBox(Field::Brightness); }
void CRGBAdjust::OnChangeContrast() { OnChangeBox(Field::Contrast); }
void CRGBAdjust::OnChangeSaturation() { OnChangeBox(Field::Saturation); }
void CRGBAdjust::OnChangeTint() { OnChangeBox(Field::Tint); }

void CRGBAdjust::OnBlackBalance()
{
    // A second click while a black pick is pending does nothing.
    if (m_bPickBlack)
        return;
    m_bPickBlack = true;
    // The two picks exclude each other: the other button stays disabled until the point arrives.
    m_bPickWhite = false;
    enableItem(IDC_COLOR_WHITE_BALANCE, false);
    m_strPrompt = fw::loadString(IDS_COLOR_PICK_BLACK);
    // Without a target the prompt is shown, but no pick is started on the view.
    if (FindTarget())
        m_pTarget->PostStartBalancePick();
    ShowMembers();
}

void CRGBAdjust::OnWhiteBalance()
{
    if (m_bPickWhite)
        return;
    m_bPickWhite = true;
    m_bPickBlack = false;
    enableItem(IDC_COLOR_BLACK_BALANCE, false);
    m_strPrompt = fw::loadString(IDS_COLOR_PICK_WHITE);
    if (FindTarget())
        m_pTarget->PostStartBalancePick();
    ShowMembers();
}

void CRGBAdjust::SetBalancePoint(uint16_t red, uint16_t green, uint16_t blue, uint16_t mono)
{
    // A point with no pick pending (the view still in pick mode after a Refresh) is ignored.
    const colorctl::Pick pending = m_bPickBlack   ? colorctl::Pick::Black
                                   : m_bPickWhite ? colorctl::Pick::White
                                                  : colorctl::Pick::None;
    // When the point is refused, the pick stays pending and nothing else changes.
    if (!colorctl::applyBalancePoint(m_settings, pending, red, green, blue, mono))
        return;
    ExperimentRecord& exp = theApp().m_activeExperiment;
    if (pending == colorctl::Pick::Black) {
        m_bPickBlack = false;
        enableItem(IDC_COLOR_WHITE_BALANCE, true);
        // This marks the fixed display minimum in the page's half of the active experiment right
        // away, without waiting for Apply.
        half(exp.fixedDisplayMin, m_nHalf) = 1;
    } else {
        m_bPickWhite = false;
        enableItem(IDC_COLOR_BLACK_BALANCE, true);
        half(exp.fixedDisplayMax, m_nHalf) = 1;
    }
    m_strPrompt.clear();
    ShowMembers();
    // Apply is enabled without comparing against the loaded copy.
    EnableApply();
    PostApplyColorSettings();
}

void CRGBAdjust::OnReset()
{
    // Unlike viewOfOpenCamera, this takes any active image view.
    CVantorView* view = mainWindowLink() && hasActiveImageWindow() ? activeImageView() : nullptr;
    // Levels come from the active view's automatic levels, whichever camera made the image;
    // without automatic levels worked out for it they stay as they are.
    const DisplaySettings* autoLevels = nullptr;
    if (view) {
        if (colorctl::hasAutoLevels(view->m_autoSettings))
            autoLevels = &view->m_autoSettings;
        // Pick mode is ended on the view too, so it matches the page clearing its pending picks.
        view->m_bPickMode = 0;
        if (view->m_pDoc)
            half(theApp().m_activeExperiment.autoWhiteBalance, view->m_pDoc->m_nHalf) = 1;
    }
    m_settings = colorctl::resetSettings(m_settings, autoLevels);
    m_strPrompt.clear();
    SetSliders();
    // SetUpSliders runs after SetSliders and sets the ranges again before it places the reset
    // positions.
    SetUpSliders();
    m_bPickBlack = m_bPickWhite = false;
    const bool target = FindTarget();
    enableItem(IDC_COLOR_WHITE_BALANCE, target);
    enableItem(IDC_COLOR_BLACK_BALANCE, target);
    ShowMembers();
    EnableColorControls();
    // Apply is enabled unconditionally, even when the reset gives back the loaded values.
    EnableApply();
}
