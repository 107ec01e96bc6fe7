// The CCD Parameters page and the half: its table and its rules.
#include "settings/PropParms.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "settings/CamPropSht.h"
#include "settings/SheetRules.h"

#include <algorithm>

namespace {

using fields::Raise;

// The clear count: up to 65535 on Show, within the record's positive 32 bits on Apply.
struct ClearCount : fields::Clamped<0, 65535> {
    template <class F, class Page, class M>
    static std::optional<F> store(Page&, M& m) { return F(std::min<M>(m, 0x7fffffffu)); }
};

// The set point within the open camera's range; the box shows what is stored.
struct SetpointInCameraRange : fields::AsIs {
    template <class F, class M>
    static std::optional<F> store(CPropParms& p, M& m)
    {
        if (theApp().m_bCameraOpen) {
            const M typed = m;
            m = sheet::clampSetpoint(m, p.m_dSetpointMin, p.m_dSetpointMax);
            if (m != typed)
                p.updateData(false);
        }
        return F(m);
    }
};

using P = CPropParms;
using R = ExperimentRecord;
const fields::Row<CPropParms> kRows[] = {
    fields::row<&P::m_nClearCount, &R::clearCount, ClearCount>(),
    fields::row<&P::m_nClearingMode, &R::clearingMode, fields::Selection<6, 1>>(),
    fields::row<&P::m_nClockingMode, &R::clockingMode, fields::Selection<8, 1>>(),
    fields::row<&P::m_nAdcOffset, &R::adcOffset>(),
    fields::row<&P::m_dSetpoint, &R::setPoint, SetpointInCameraRange, Raise::SetpointChanged,
                &P::m_dStartSetpoint>(),
};

}  // namespace

void CPropParms::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    const AppState& app = theApp();
    m_dTemperature = CCamPropSht::ReadTemperature();
    m_dSetpointMin = app.m_camera.setpointLower * 0.01;
    m_dSetpointMax = app.m_camera.setpointUpper * 0.01;
    fields::load<CPropParms>(kRows, *this, exp, h);
}

// The starting values and the range text stay as they were.
void CPropParms::ShowLoaded() { updateData(false); }

void CPropParms::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::store<CPropParms>(kRows, *this, exp, h);
    m_nStartClearCount = int(m_nClearCount);
    m_nStartAdcOffset = m_nAdcOffset;
    m_nStartClearingMode = m_nClearingMode;
    m_dStartSetpoint = m_dSetpoint;
    m_nStartClockingMode = m_nClockingMode;
}

std::vector<fields::Place> CPropParms::RecordFields(SettingsHalf h) const
{
    return fields::places<CPropParms>(kRows, h);
}
