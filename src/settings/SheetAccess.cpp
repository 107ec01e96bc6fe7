/*
 * Reads values straight from the sheet's pages; each value needs its page's m_bInitialized, so a
 * page that is not yet loaded gives the fallback.
 */
#include "settings/SheetAccess.h"

#include "settings/CamPropSht.h"
#include "settings/SheetRules.h"

double pageSetpoint(const CCamPropSht* s, double fallback)
{
    return s && s->m_parms.m_bInitialized ? s->m_parms.m_dSetpoint : fallback;
}

uint16_t pageMultGain(const CCamPropSht* s, uint16_t fallback)
{
    if (!s || !s->m_exposure.m_bInitialized)
        return fallback;
    const CExposure& e = s->m_exposure;
    // The gain is brought into the page's range in the same way as when it is stored.
    return sheet::clampMultGain(e.m_nMultGain, e.m_bMultGainAvailable, e.m_nMultGainMin,
                                e.m_nMultGainMax);
}
