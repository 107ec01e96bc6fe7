#include "settings/PropShutter.h"

#include "framework/DataExchange.h"
#include "resources/templates/ShutterTemplate.h"

CPropShutter::CPropShutter() : CCamPage(res::shutterTemplate()) {}

bool CPropShutter::onInitDialog()
{
    updateData(false);
    m_bInitialized = true;
    return true;
}

void CPropShutter::doDataExchange(fw::DataExchange& dx)
{
    dx.unsignedInt(res::IDC_SHUTTER_OPEN_DELAY, m_nOpenDelay, 0, 65535);
    dx.unsignedInt(res::IDC_SHUTTER_CLOSE_DELAY, m_nCloseDelay, 0, 65535);
    dx.listIndex(res::IDC_SHUTTER_OPEN_MODE, m_nOpenMode);
}
