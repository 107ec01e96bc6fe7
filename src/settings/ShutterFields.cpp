// The Shutter page and the half: its table and its rules.
#include "settings/PropShutter.h"

#include "app/ExperimentRecord.h"

namespace {

using S = CPropShutter;
using R = ExperimentRecord;
const fields::Row<CPropShutter> kRows[] = {
    fields::row<&S::m_nOpenDelay, &R::shutterOpenDelay, fields::AtLeast<0>>(),
    fields::row<&S::m_nCloseDelay, &R::shutterCloseDelay, fields::AtLeast<0>>(),
    fields::row<&S::m_nOpenMode, &R::shutterOpenMode, fields::Selection<5, 1>>(),
};

}  // namespace

void CPropShutter::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::load<CPropShutter>(kRows, *this, exp, h);
}

// The starting values stay as the camera gave them.
void CPropShutter::ShowLoaded() { updateData(false); }

void CPropShutter::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    m_nStartOpenDelay = int(m_nOpenDelay);
    m_nStartCloseDelay = int(m_nCloseDelay);
    m_nStartOpenMode = m_nOpenMode;
    fields::store<CPropShutter>(kRows, *this, exp, h);
    half(exp.shutterFlag, h) = 0;   // the shutter-open flag is stored as 0, never shown
}

std::vector<fields::Place> CPropShutter::RecordFields(SettingsHalf h) const
{
    return fields::places<CPropShutter>(kRows, h);
}
