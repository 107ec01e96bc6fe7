// The Exposure page and the half: its table and its rules.
#include "settings/Exposure.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "settings/SheetRules.h"

namespace {

using fields::Raise;

// A time loaded into the page's range 0..100000 s; stored as the page has it.
struct PageTime : fields::AsIs {
    template <class M, class F>
    static M load(const F& v) { return M(sheet::timeInPageRange(v)); }
};

// The half's own time: a dark image's time is the application's dark time, not the half's.
struct HalfTimeUnlessDark : PageTime {
    template <class F, class M>
    static std::optional<F> store(CExposure& e, M& m)
    {
        if (e.m_nImageType == ImageDark)
            return std::nullopt;
        return F(m);
    }
};

// The multiplication gain within the camera's range (or the record's 16 bits).
struct MultGainInRange : fields::AsIs {
    template <class F, class M>
    static std::optional<F> store(CExposure& e, M& m)
    {
        m = sheet::clampMultGain(m, e.m_bMultGainAvailable, e.m_nMultGainMin, e.m_nMultGainMax);
        return F(m);
    }
};

using E = CExposure;
using R = ExperimentRecord;
const fields::Row<CExposure> kRows[] = {
    fields::row<&E::m_bAutomatic, &R::autoExposure>(),
    fields::row<&E::m_dUpperLimit, &R::autoExposureLimit, PageTime>(),
    fields::row<&E::m_nImageType, &R::imageType>(),
    fields::row<&E::m_nExposureMode, &R::exposureMode, fields::AsIs, Raise::ExposureChanged>(),
    fields::row<&E::m_dHalfTime, &R::exposureTime, HalfTimeUnlessDark, Raise::ExposureChanged>(),
    fields::row<&E::m_nTarget, &R::intensityTarget, fields::Clamped<0, 65535>>(),
    fields::row<&E::m_nSequenceSize, &R::sequenceFrames, fields::Clamped<1, 65535>>(),
    fields::row<&E::m_nMultGain, &R::multiplicationGain, MultGainInRange, Raise::GainChanged,
                &E::m_nLoadedMultGain>(),
};

}  // namespace

void CExposure::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::load<CExposure>(kRows, *this, exp, h);
    m_dDarkTime = sheet::timeInPageRange(theApp().m_dDarkExposure);
    m_dLoadedDarkTime = m_dDarkTime;
    m_dExposureTime = m_nImageType == ImageDark ? m_dDarkTime : m_dHalfTime;
}

void CExposure::ShowLoaded() { InitControls(); }

void CExposure::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    AppState& app = theApp();
    fields::store<CExposure>(kRows, *this, exp, h);
    // A dark image's time goes to the application's dark time. A dark time left as the page
    // took it is no change: Calibrate or a dark file may have set the application's since.
    if (m_nImageType == ImageDark && m_dDarkTime != m_dLoadedDarkTime) {
        if (m_dDarkTime != app.m_dDarkExposure)
            app.SetExposureChanged(true);
        app.m_dDarkExposure = m_dDarkTime;
    }
    TakeDarkTime(sheet::timeInPageRange(app.m_dDarkExposure));
    updateData(false);
    m_dLoadedTime = m_dExposureTime;
    m_dLoadedLimit = m_dUpperLimit;
    m_nLoadedTarget = m_nTarget;
    m_nLoadedImageType = m_nImageType;
    m_nLoadedExposureMode = m_nExposureMode;
    m_nLoadedSequenceSize = m_nSequenceSize;
    m_nLoadedMultGain = m_nMultGain;
}

std::vector<fields::Place> CExposure::RecordFields(SettingsHalf h) const
{
    return fields::places<CExposure>(kRows, h);
}
