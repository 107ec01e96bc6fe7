#include "settings/PropRegion.h"

#include "framework/DataExchange.h"
#include "resources/templates/RegionTemplate.h"

CPropRegion::CPropRegion() : CCamPage(res::regionTemplate()) {}

bool CPropRegion::onInitDialog()
{
    ShowPreset();
    m_bInitialized = true;
    return true;
}

void CPropRegion::doDataExchange(fw::DataExchange& dx)
{
    dx.integer(res::IDC_REGION_SIZE_Y, m_nSizeY);
    dx.integer(res::IDC_REGION_ORIGIN_Y, m_nOriginY);
    dx.integer(res::IDC_REGION_ORIGIN_X, m_nOriginX);
    dx.integer(res::IDC_REGION_SIZE_X, m_nSizeX);
    dx.unsignedInt(res::IDC_REGION_BIN_Y, m_nBinY);
    dx.unsignedInt(res::IDC_REGION_BIN_X, m_nBinX);
    dx.check(res::IDC_REGION_FRINGE, m_bEliminateFringe);
}

void CPropRegion::ShowPreset()
{
    setRadioChoice({res::IDC_REGION_CENTRAL, res::IDC_REGION_TOP_LEFT, res::IDC_REGION_TOP_RIGHT,
                    res::IDC_REGION_BOTTOM_LEFT, res::IDC_REGION_BOTTOM_RIGHT, res::IDC_REGION_ROI,
                    res::IDC_REGION_FULL},
                   m_nPreset);
    updateData(false);
}
