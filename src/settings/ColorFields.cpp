// The Color Control page and the half: its table and its rules.
#include "settings/RGBAdjust.h"

#include "app/ExperimentRecord.h"
#include "document/ActiveImageDocument.h"
#include "document/DocumentDisplay.h"
#include "document/VantorDoc.h"

namespace {

using C = CRGBAdjust;
using R = ExperimentRecord;
const fields::Row<CRGBAdjust> kRows[] = {
    fields::row<&C::m_settings, &R::display>(),   // the display settings, copied whole
};

// The document is shown in colour: only then does it have channel levels. A grey image's are
// zero, and as the half's colour levels they would show every colour image of the half white
// once Display Scaling fixes its levels.
bool shownInColour(CVantorDoc& doc)
{
    for (fw::View* v : doc.views())
        if (const DocumentDisplay* d = documentDisplay(v); d && d->ShowsColour())
            return true;
    return false;
}

// Before the page is loaded, the half's automatic and unfixed levels are taken from the active
// image, whatever half or camera it was acquired with; its channel levels only from an image
// shown in colour.
void takeLevelsFromImage(ExperimentRecord& exp, SettingsHalf h, CVantorDoc& doc)
{
    DisplaySettings& d = half(exp.display, h);
    const bool colour = shownInColour(doc);
    if (colour && half(exp.autoBlackBalance, h))
        for (int c = 0; c < 3; ++c)
            d.black[c] = doc.m_wChannelLow[c];
    if (colour && half(exp.autoWhiteBalance, h))
        for (int c = 0; c < 3; ++c)
            d.white[c] = doc.m_wChannelHigh[c];
    if (!half(exp.fixedDisplayMax, h))
        d.monoWhite = uint16_t(doc.m_nHighLevel);
    if (!half(exp.fixedDisplayMin, h))
        d.monoBlack = uint16_t(doc.m_nLowLevel);
}

}  // namespace

void CRGBAdjust::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    if (CVantorDoc* doc = activeImageDocument())
        takeLevelsFromImage(exp, h, *doc);
    fields::load<CRGBAdjust>(kRows, *this, exp, h);
}

// The page's first activation has shown the settings already; Refresh takes the loaded copy.
void CRGBAdjust::ShowLoaded()
{
    if (m_bInitialized)
        Refresh();
}

void CRGBAdjust::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    StoreValues();
    fields::store<CRGBAdjust>(kRows, *this, exp, h);
    m_loadedSettings = m_settings;
}

std::vector<fields::Place> CRGBAdjust::RecordFields(SettingsHalf h) const
{
    return fields::places<CRGBAdjust>(kRows, h);
}
