#include "settings/PropParms.h"

#include "app/VantorApp.h"
#include "framework/DataExchange.h"
#include "resources/templates/ParmsTemplate.h"

#include <cstdio>

CPropParms::CPropParms() : CCamPage(res::parmsTemplate()) {}

bool CPropParms::onInitDialog()
{
    // The starting values: what the camera holds now.
    const CameraState& cam = theApp().m_camera;
    m_nStartAdcOffset = cam.adcOffset;
    m_nStartClearCount = cam.clearCount;
    m_nStartClearingMode = cam.clearingMode;
    m_nStartClockingMode = cam.clockingMode;
    m_dStartSetpoint = cam.setpoint * 0.01;
    updateData(false);
    m_bInitialized = true;
    return true;
}

void CPropParms::doDataExchange(fw::DataExchange& dx)
{
    dx.integer(res::IDC_PARMS_ADC_OFFSET, m_nAdcOffset);
    dx.unsignedInt(res::IDC_PARMS_CLEAR_COUNT, m_nClearCount);
    dx.listIndex(res::IDC_PARMS_CLEARING, m_nClearingMode);
    dx.listIndex(res::IDC_PARMS_CLOCKING, m_nClockingMode);
    if (!dx.saving())   // display only: never read back
        ShowTemperature(m_dTemperature);
    dx.text(res::IDC_PARMS_RANGE, m_strRange);
    dx.number(res::IDC_PARMS_SETPOINT, m_dSetpoint);
}

void CPropParms::ShowTemperature(std::optional<double> degrees)
{
    m_dTemperature = degrees;
    setItemText(res::IDC_PARMS_TEMPERATURE, degrees ? fw::formatDouble(*degrees) : std::string());
}
