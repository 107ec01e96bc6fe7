// The Preferences page and the half: its table and its rules.
#include "settings/Preference.h"

#include "app/ExperimentRecord.h"
#include "settings/SheetRules.h"

namespace {

// The Initial Zoom list's position for the half's zoom factor, and back.
struct ZoomIndex : fields::AsIs {
    template <class M, class F>
    static M load(const F& v) { return M(sheet::zoomIndexFromFactor(v)); }
    template <class F, class Page, class M>
    static std::optional<F> store(Page&, M& m) { return F(sheet::zoomFactorFromIndex(m)); }
};

using P = CPreference;
using R = ExperimentRecord;
const fields::Row<CPreference> kRows[] = {
    fields::row<&P::m_nZoomIndex, &R::zoom, ZoomIndex>(),
    fields::row<&P::m_bSharpen, &R::sharpen>(),
    fields::row<&P::m_b5To95Scaling, &R::scaling5To95>(),
    // Stored by the balance rule below.
    fields::row<&P::m_bAutoWhite, &R::autoWhiteBalance, fields::LoadOnly>(),
    fields::row<&P::m_bAutoBlack, &R::autoBlackBalance, fields::LoadOnly>(),
    fields::row<&P::m_bReuseWindow, &R::reuseWindow>(),
    fields::row<&P::m_bSaveOnClose, &R::saveOnClose>(),
    fields::row<&P::m_bRed, &R::redChannel>(),
    fields::row<&P::m_bGreen, &R::greenChannel>(),
    fields::row<&P::m_bBlue, &R::blueChannel>(),
    fields::bothHalves<&P::m_nOrientation, &R::rotation>(),
    fields::bothHalves<&P::m_bMirrorX, &R::mirrorX>(),
    fields::bothHalves<&P::m_bMirrorY, &R::mirrorY>(),
    fields::row<&P::m_bCircularBuffer, &R::circularBuffer>(),
};

}  // namespace

void CPreference::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::load<CPreference>(kRows, *this, exp, h);
}

void CPreference::ShowLoaded() { Refresh(); }

void CPreference::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    // An automatic balance the page changed is stored, and when switched on frees the fixed
    // level; one left as it was is switched off while the level is fixed.
    bool showAgain = false;
    auto balance = [&](int& page, int32_t& stored, int32_t& fixed) {
        if (page != stored) {
            stored = page;
            if (page)
                fixed = 0;
        } else if (fixed) {
            page = 0;
            stored = 0;
            showAgain = true;
        }
    };
    balance(m_bAutoBlack, half(exp.autoBlackBalance, h), half(exp.fixedDisplayMin, h));
    balance(m_bAutoWhite, half(exp.autoWhiteBalance, h), half(exp.fixedDisplayMax, h));
    if (showAgain)
        updateData(false);
    fields::store<CPreference>(kRows, *this, exp, h);
}

std::vector<fields::Place> CPreference::RecordFields(SettingsHalf h) const
{
    return fields::places<CPreference>(kRows, h);
}
