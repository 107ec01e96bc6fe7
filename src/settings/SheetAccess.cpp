#include "settings/SheetAccess.h"

#include "app/VantorApp.h"
#include "mainwnd/MainFrame.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "settings/SheetRules.h"

namespace {
CCamPropSht* sheetWindow()
{
    auto* frame = dynamic_cast<CMainFrame*>(theApp().mainWindow());
    return frame && frame->m_pCamPropFrm ? frame->m_pCamPropFrm->m_pSheet : nullptr;
}
}  // namespace

double sheetSetpoint(double fallback)
{
    CCamPropSht* s = sheetWindow();
    return s && s->m_parms.m_bInitialized ? s->m_parms.m_dSetpoint : fallback;
}

uint16_t sheetMultGain(uint16_t fallback)
{
    CCamPropSht* s = sheetWindow();
    if (!s || !s->m_exposure.m_bInitialized)
        return fallback;
    const CExposure& e = s->m_exposure;
    return sheet::clampMultGain(e.m_nMultGain, e.m_bMultGainAvailable, e.m_nMultGainMin,
                                e.m_nMultGainMax);
}
