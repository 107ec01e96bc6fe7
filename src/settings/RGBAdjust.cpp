#include "settings/RGBAdjust.h"

#include "resources/templates/ColorControlTemplate.h"

CRGBAdjust::CRGBAdjust() : CCamPage(res::colorControlTemplate())
{
    m_settings = DisplaySettings{{0, 0, 0}, {4095, 4095, 4095}, 50, 50, 45, 0, 0, 4095, 7};
    m_loadedSettings = m_settings;
}

bool CRGBAdjust::onInitDialog()
{
    Refresh();
    return true;
}

void CRGBAdjust::Refresh()
{
    m_loadedSettings = m_settings;
    m_bInitialized = true;
}

void CRGBAdjust::StoreValues() {}

void CRGBAdjust::SetSliders() {}
