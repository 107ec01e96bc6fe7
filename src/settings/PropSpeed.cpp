#include "settings/PropSpeed.h"

#include "framework/DataExchange.h"
#include "resources/templates/SpeedTemplate.h"

CPropSpeed::CPropSpeed() : CCamPage(res::speedTemplate()) {}

bool CPropSpeed::onInitDialog()
{
    LoadSpeeds();
    return true;
}

void CPropSpeed::doDataExchange(fw::DataExchange& dx)
{
    dx.unsignedInt(res::IDC_SPEED_BITS, m_nBits, 1, 32);
    dx.text(res::IDC_SPEED_VALID_GAINS, m_strValidGains);
    if (!dx.saving()) {
        setListIndex(res::IDC_SPEED_SPEED, m_nSpeedIndex);
        setListIndex(res::IDC_SPEED_PORT, m_nPortIndex);
    }
}

void CPropSpeed::LoadSpeeds()
{
    updateData(false);
    m_bInitialized = true;
}
