/*
 * Runs the Exposure property page. Its handlers read the controls back into the members, compare
 * them with the m_nLoaded* baselines and enable Apply on a difference. InitControls builds the
 * lists, clamps the gain, records the baselines and only then marks the page initialised. The edit
 * box shows one of two times, the half's or the dark time: m_nShownType tracks which one,
 * ShowTimeOfType swaps them, and KeepShownTime files the shown time back into its own copy.
 */
#include "settings/Exposure.h"

#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "framework/UpDown.h"
#include "resources/SettingsStringIds.h"
#include "resources/templates/ExposureTemplate.h"
#include "settings/SheetRules.h"

#include "framework/StringTable.h"

using namespace res;

namespace {
// The item count of the exposure mode list; a mode outside 0..5 falls back to 0.
constexpr int ExposureModes = 6;
}

CExposure::CExposure() : CCamPage(exposureTemplate()) {}

bool CExposure::onInitDialog()
{
    onClicked(IDC_EXP_AUTOMATIC, [this] { OnAutomatic(); });
    onClicked(IDC_EXP_MANUAL, [this] { OnManual(); });
    // Every edit box and the mode list share one handler that only enables Apply.
    for (int id : {IDC_EXP_TIME, IDC_EXP_LIMIT, IDC_EXP_TARGET, IDC_EXP_SEQUENCE, IDC_EXP_GAIN})
        onChange(id, [this] { OnEditChange(); });
    onSelChange(IDC_EXP_MODE, [this] { OnEditChange(); });
    onSelChange(IDC_EXP_IMAGE_TYPE, [this] { OnSelChangeImageType(); });
    onKillFocus(IDC_EXP_TIME, [this] { OnKillFocusTime(); });
    onKillFocus(IDC_EXP_LIMIT, [this] { OnKillFocusLimit(); });
    onKillFocus(IDC_EXP_TARGET, [this] { OnKillFocusTarget(); });
    onKillFocus(IDC_EXP_SEQUENCE, [this] { OnKillFocusSequence(); });
    onKillFocus(IDC_EXP_GAIN, [this] { OnKillFocusGain(); });
    onStep(IDC_EXP_TIME_SPIN, [this](int delta) { OnDeltaPosTime(delta); });
    onScroll(IDC_EXP_GAIN_SLIDER, [this] { OnHScroll(); });
    InitControls();
    return true;
}

void CExposure::doDataExchange(fw::DataExchange& dx)
{
    // Lists: a list without a selection keeps the value.
    if (dx.saving()) {
        // A list with no selection returns -1 and leaves the member as it was.
        if (listIndex(IDC_EXP_IMAGE_TYPE) >= 0)
            m_nImageType = listIndex(IDC_EXP_IMAGE_TYPE);
        if (listIndex(IDC_EXP_MODE) >= 0)
            m_nExposureMode = listIndex(IDC_EXP_MODE);
    } else {
        setListIndex(IDC_EXP_IMAGE_TYPE, m_nImageType);
        setListIndex(IDC_EXP_MODE, m_nExposureMode);
    }
    // The gain box has no range here: it is clamped when it loses the focus, and again by its row
    // on Apply.
    dx.integer(IDC_EXP_TARGET, m_nTarget, 0, 65535);
    dx.number(IDC_EXP_LIMIT, m_dUpperLimit, 0, 100000);
    dx.number(IDC_EXP_TIME, m_dExposureTime, 0, 100000);
    dx.unsignedInt(IDC_EXP_SEQUENCE, m_nSequenceSize, 1, 65535);
    dx.unsignedInt(IDC_EXP_GAIN, m_nMultGain);
}

void CExposure::InitControls()
{
    AppState& app = theApp();
    // The focus half has no sequence size and no Dark or Bias types.
    const bool focus = m_nHalf == SettingsFocus;
    enableItem(IDC_EXP_SEQUENCE, !focus);
    enableItem(IDC_EXP_SEQUENCE_LABEL, !focus);

    if (auto* spin = controlAs<fw::UpDown>(IDC_EXP_TIME_SPIN)) {
        spin->setRange(0, 10000);
        spin->setPosition(5000);
    }

    // The list order gives the type's index: Normal, Raw, then Dark and Bias outside the focus
    // half.
    std::vector<std::string> types = {fw::loadString(IDS_IMAGE_TYPE_NORMAL),
                                      fw::loadString(IDS_IMAGE_TYPE_RAW)};
    if (!focus) {
        types.push_back(fw::loadString(IDS_IMAGE_TYPE_DARK));
        types.push_back(fw::loadString(IDS_IMAGE_TYPE_BIAS));
    }
    setListItems(IDC_EXP_IMAGE_TYPE, types);
    // Values from a record are brought into the lists.
    const int typeBefore = m_nImageType;
    // A stored type outside the list as built falls back to ImageRaw.
    m_nImageType = sheet::positionInList(m_nImageType, int(types.size()), ImageRaw);
    // If the fallback moved the type into or out of ImageDark, the box must show the other time:
    // the dark time for a dark type, otherwise the half's.
    if ((typeBefore == ImageDark) != (m_nImageType == ImageDark))
        m_dExposureTime = m_nImageType == ImageDark ? m_dDarkTime : m_dHalfTime;
    // Records whose time the box now shows, so a later ShowTimeOfType swaps from the right side.
    m_nShownType = m_nImageType;
    m_nExposureMode = sheet::positionInList(m_nExposureMode, ExposureModes, 0);

    EnableByImageType();

    // These baselines are what the handlers compare against before enabling Apply.
    m_dLoadedTime = m_dExposureTime;
    m_nLoadedTarget = m_nTarget;
    m_dLoadedLimit = m_dUpperLimit;
    m_nLoadedImageType = m_nImageType;
    m_nLoadedExposureMode = m_nExposureMode;
    m_nLoadedSequenceSize = m_nSequenceSize;

    const CameraState& cam = app.m_camera;
    m_bMultGainAvailable = cam.multGainAvailable != 0;
    if (m_bMultGainAvailable) {
        m_nMultGainMin = cam.multGainMin;
        m_nMultGainMax = cam.multGainMax;
        // Brings the member into the camera's range before the slider is given that same range.
        m_nMultGain = sheet::clampMultGain(m_nMultGain, true, m_nMultGainMin, m_nMultGainMax);
        for (int id : {IDC_EXP_GAIN, IDC_EXP_GAIN_SLIDER, IDC_EXP_GAIN_LABEL})
            enableItem(id, true);
        setSliderRange(IDC_EXP_GAIN_SLIDER, int(m_nMultGainMin), int(m_nMultGainMax));
        setSliderPos(IDC_EXP_GAIN_SLIDER, int(m_nMultGain));
    } else {
        // Without gain, the slider sits at 0 and the controls are disabled, but the member keeps
        // its value.
        setSliderPos(IDC_EXP_GAIN_SLIDER, 0);
        for (int id : {IDC_EXP_GAIN, IDC_EXP_GAIN_SLIDER, IDC_EXP_GAIN_LABEL})
            enableItem(id, false);
    }
    m_nLoadedMultGain = m_nMultGain;

    // Set only after the controls are filled, so notifications raised while loading do not enable
    // Apply in the handlers that check m_bInitialized.
    updateData(false);
    m_bInitialized = true;
}

void CExposure::SetAutomatic()
{
    // Radio index 0 is Automatic: the manual time is disabled, and the target and limit are
    // enabled.
    setRadioChoice({IDC_EXP_AUTOMATIC, IDC_EXP_MANUAL}, 0);
    for (int id : {IDC_EXP_TIME, IDC_EXP_TIME_SECONDS, IDC_EXP_TIME_SPIN})
        enableItem(id, false);
    for (int id : {IDC_EXP_TARGET_LABEL, IDC_EXP_LIMIT_LABEL, IDC_EXP_LIMIT_SECONDS, IDC_EXP_TARGET,
                   IDC_EXP_LIMIT})
        enableItem(id, true);
    // Remembers the choice so EnableByImageType can restore it after a Dark or Bias type.
    m_bAutomatic = 1;
}

void CExposure::SetManual()
{
    setRadioChoice({IDC_EXP_AUTOMATIC, IDC_EXP_MANUAL}, 1);
    for (int id : {IDC_EXP_TIME, IDC_EXP_TIME_SECONDS, IDC_EXP_TIME_SPIN})
        enableItem(id, true);
    for (int id : {IDC_EXP_TARGET_LABEL, IDC_EXP_LIMIT_LABEL, IDC_EXP_LIMIT_SECONDS, IDC_EXP_TARGET,
                   IDC_EXP_LIMIT})
        enableItem(id, false);
    m_bAutomatic = 0;
}

void CExposure::EnableByImageType()
{
    // Dark and Bias images have no automatic exposure; Dark keeps the time editable and Bias has
    // none. m_bAutomatic is left alone.
    if (m_nImageType == ImageDark || m_nImageType == ImageBias) {
        const bool dark = m_nImageType == ImageDark;
        for (int id : {IDC_EXP_TIME, IDC_EXP_TIME_SECONDS, IDC_EXP_TIME_SPIN})
            enableItem(id, dark);
        for (int id : {IDC_EXP_TARGET, IDC_EXP_LIMIT, IDC_EXP_TARGET_LABEL, IDC_EXP_LIMIT_LABEL,
                       IDC_EXP_LIMIT_SECONDS, IDC_EXP_AUTOMATIC, IDC_EXP_MANUAL})
            enableItem(id, false);
    } else {
        // The radio buttons come back, and the saved automatic or manual choice sets which
        // controls are enabled.
        enableItem(IDC_EXP_AUTOMATIC, true);
        enableItem(IDC_EXP_MANUAL, true);
        if (m_bAutomatic)
            SetAutomatic();
        else
            SetManual();
    }
    updateData(false);
}

void CExposure::ShowTimeOfType(int type)
{
    // Both types are on the same side of ImageDark, so the box's time stays; Normal to Raw, for
    // example, swaps nothing.
    if ((m_nShownType == ImageDark) == (type == ImageDark)) {
        m_nShownType = type;
        return;
    }
    // Must run before m_nShownType changes, because it files the box's time under the old type.
    KeepShownTime();
    m_nShownType = type;
    m_dExposureTime = type == ImageDark ? m_dDarkTime : m_dHalfTime;
}

void CExposure::KeepShownTime()
{
    if (m_nShownType == ImageDark)
        m_dDarkTime = m_dExposureTime;
    else
        m_dHalfTime = m_dExposureTime;
}

void CExposure::TakeDarkTime(double seconds)
{
    // Setting the baseline as well means StoreIntoHalf sees no change to the dark time just taken.
    m_dDarkTime = m_dLoadedDarkTime = seconds;
    if (m_nShownType == ImageDark)
        m_dExposureTime = seconds;
}

void CExposure::OnAutomatic()
{
    SetAutomatic();
    // Before initialisation, setting the radio changes the controls but does not enable Apply.
    if (m_bInitialized)
        EnableApply();
}

void CExposure::OnManual()
{
    SetManual();
    if (m_bInitialized)
        EnableApply();
}

void CExposure::OnEditChange()
{
    if (m_bInitialized)
        EnableApply();
}

void CExposure::OnSelChangeImageType()
{
    // ReadPage runs first so the swap and the comparison use the page's current values.
    ReadPage();
    ShowTimeOfType(m_nImageType);
    EnableByImageType();
    // Compared with the baseline, so switching back to the loaded type does not enable Apply.
    if (m_nImageType != m_nLoadedImageType)
        EnableApply();
}

void CExposure::OnKillFocusTime()
{
    ReadPage();
    // A focus loss that leaves the time as loaded does not enable Apply.
    if (m_dExposureTime != m_dLoadedTime)
        EnableApply();
}

void CExposure::OnKillFocusLimit()
{
    ReadPage();
    if (m_dUpperLimit != m_dLoadedLimit)
        EnableApply();
}

void CExposure::OnKillFocusTarget()
{
    ReadPage();
    if (m_nTarget != m_nLoadedTarget)
        EnableApply();
}

void CExposure::OnKillFocusSequence()
{
    ReadPage();
    if (m_nSequenceSize != m_nLoadedSequenceSize)
        EnableApply();
}

void CExposure::OnKillFocusGain()
{
    ReadPage();
    // The clamp applies only when the camera has gain; updateData(false) then shows the clamped
    // value.
    if (m_bMultGainAvailable)
        m_nMultGain = sheet::clampMultGain(m_nMultGain, true, m_nMultGainMin, m_nMultGainMax);
    updateData(false);
    if (m_nMultGain != m_nLoadedMultGain)
        EnableApply();
}

void CExposure::OnDeltaPosTime(int delta)
{
    ReadPage();
    // A spin step always enables Apply, even when the stepped time ends where it started.
    m_dExposureTime = sheet::stepExposureTime(m_dExposureTime, delta);
    updateData(false);
    EnableApply();
}

void CExposure::OnHScroll()
{
    ReadPage();
    // The slider's range was set to the camera's gain range in InitControls.
    m_nMultGain = unsigned(sliderPos(IDC_EXP_GAIN_SLIDER));
    updateData(false);
    if (m_nMultGain != m_nLoadedMultGain)
        EnableApply();
}
