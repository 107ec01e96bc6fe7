/*
 * Edits the camera's CCD parameters. Refresh copies the camera record's clear count, clearing and
 * clocking modes, ADC offset and set point into the members and keeps a copy of each as its
 * starting value. doDataExchange moves the members to and from the controls. Each kill-focus or
 * selection handler reads the page back and enables Apply only when its field now differs from its
 * starting value, while any keystroke in an edit box enables Apply at once. m_bInitialized, set at
 * the end of Refresh, keeps onSetActive from reading the temperature before the page is filled.
 */
#include "settings/PropParms.h"

#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "resources/templates/ParmsTemplate.h"
#include "settings/CamPropSht.h"
#include "settings/SheetRules.h"

using namespace res;

namespace {
constexpr int ClearingModes = 6;
constexpr int ClockingModes = 8;
}  // namespace

CPropParms::CPropParms() : CCamPage(parmsTemplate()) {}

bool CPropParms::onInitDialog()
{
    // Leaving a box compares it with its starting value, while the change handlers below enable
    // Apply on every keystroke whatever the value.
    onKillFocus(IDC_PARMS_SETPOINT, [this] { OnKillFocusSetpoint(); });
    onSelChange(IDC_PARMS_CLEARING, [this] { OnSelChangeClearingMode(); });
    onSelChange(IDC_PARMS_CLOCKING, [this] { OnSelChangeClockingMode(); });
    onKillFocus(IDC_PARMS_CLEAR_COUNT, [this] { OnKillFocusClearCount(); });
    onKillFocus(IDC_PARMS_ADC_OFFSET, [this] { OnKillFocusAdcOffset(); });
    for (int id : {IDC_PARMS_ADC_OFFSET, IDC_PARMS_CLEAR_COUNT, IDC_PARMS_SETPOINT})
        onChange(id, [this] { OnEditChange(); });
    updateData(false);
    Refresh();
    return true;
}

void CPropParms::doDataExchange(fw::DataExchange& dx)
{
    dx.integer(IDC_PARMS_ADC_OFFSET, m_nAdcOffset);
    // The camera takes a 16-bit count: a larger one is refused rather than cut.
    dx.unsignedInt(IDC_PARMS_CLEAR_COUNT, m_nClearCount, 0, 65535);
    // A list without a selection keeps the value.
    if (dx.saving()) {
        if (int mode = listIndex(IDC_PARMS_CLEARING); mode >= 0)
            m_nClearingMode = mode;
        if (int mode = listIndex(IDC_PARMS_CLOCKING); mode >= 0)
            m_nClockingMode = mode;
    } else {
        setListIndex(IDC_PARMS_CLEARING, m_nClearingMode);
        setListIndex(IDC_PARMS_CLOCKING, m_nClockingMode);
        ShowTemperature(m_dTemperature);   // display only: never read back
    }
    dx.text(IDC_PARMS_RANGE, m_strRange);
    dx.number(IDC_PARMS_SETPOINT, m_dSetpoint);
}

void CPropParms::Refresh()
{
    const CameraState& cam = theApp().m_camera;
    // The record holds set points in hundredths, so a stored -5000 becomes -50 on the page; the
    // same scaling applies to the upper limit and the set point.
    m_dSetpointMin = cam.setpointLower * 0.01;
    m_dSetpointMax = cam.setpointUpper * 0.01;
    m_strRange = sheet::setpointRangeText(m_dSetpointMin, m_dSetpointMax);
    m_nClearCount = cam.clearCount;
    m_nClearingMode = sheet::positionInList(cam.clearingMode, ClearingModes, 1);
    m_dSetpoint = cam.setpoint * 0.01;
    m_dTemperature = CCamPropSht::ReadTemperature();
    m_nAdcOffset = cam.adcOffset;
    m_nClockingMode = sheet::positionInList(cam.clockingMode, ClockingModes, 1);
    // Taken after the members are filled, so the starting values match what is shown and the
    // handlers compare against them.
    m_nStartClearingMode = m_nClearingMode;
    m_nStartClearCount = int(m_nClearCount);
    m_dStartSetpoint = m_dSetpoint;
    m_nStartAdcOffset = m_nAdcOffset;
    m_nStartClockingMode = m_nClockingMode;
    updateData(false);
    // Set last, so onSetActive does nothing until a first Refresh has run.
    m_bInitialized = true;
}

void CPropParms::onSetActive()
{
    // The temperature alone is refreshed: what is being typed stays as it is.
    if (!m_bInitialized)
        return;
    // An empty result leaves the shown temperature as it was rather than blanking the box.
    if (auto t = CCamPropSht::ReadTemperature())
        ShowTemperature(t);
}

void CPropParms::ShowTemperature(std::optional<double> degrees)
{
    m_dTemperature = degrees;
    setItemText(IDC_PARMS_TEMPERATURE, degrees ? fw::formatDouble(*degrees) : std::string());
}

void CPropParms::OnKillFocusSetpoint()
{
    // If the page cannot be read back, nothing changes and Apply is not enabled.
    if (!ReadPage())
        return;
    // An unchanged set point is neither limited nor marks the page changed, even if it lies
    // outside the range.
    if (m_dSetpoint == m_dStartSetpoint)
        return;
    const double limited = sheet::limitSetpoint(m_dSetpoint, m_dSetpointMin, m_dSetpointMax);
    // The controls are rewritten only when limiting moved the value, so the box then shows the
    // limit instead of what was typed.
    if (limited != m_dSetpoint) {
        m_dSetpoint = limited;
        updateData(false);
    }
    EnableApply();
}

void CPropParms::OnSelChangeClearingMode()
{
    if (ReadPage() && m_nClearingMode != m_nStartClearingMode)
        EnableApply();
}

void CPropParms::OnSelChangeClockingMode()
{
    if (ReadPage() && m_nClockingMode != m_nStartClockingMode)
        EnableApply();
}

void CPropParms::OnKillFocusClearCount()
{
    if (ReadPage() && int(m_nClearCount) != m_nStartClearCount)
        EnableApply();
}

void CPropParms::OnKillFocusAdcOffset()
{
    if (ReadPage() && m_nAdcOffset != m_nStartAdcOffset)
        EnableApply();
}

void CPropParms::OnEditChange() { EnableApply(); }
