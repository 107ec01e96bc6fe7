// The Region/Binning page and the half: its table and its rules.
#include "settings/PropRegion.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "settings/SheetRules.h"

#include <algorithm>

namespace {

// Binning of at least 1 on Show; on Apply within 1 and the camera record's 16 bits.
struct Binning : fields::AtLeast<1> {
    template <class F, class Page, class M>
    static std::optional<F> store(Page&, M& m)
    {
        m = std::clamp<M>(m, 1, 65535);
        return F(m);
    }
};

using P = CPropRegion;
using R = ExperimentRecord;
const fields::Row<CPropRegion> kRows[] = {
    fields::row<&P::m_nPreset, &R::regionChoice, fields::InList<7, 6>>(),
    fields::row<&P::m_nOriginX, &R::serialOrigin>(),
    fields::row<&P::m_nOriginY, &R::parallelOrigin>(),
    fields::row<&P::m_nSizeX, &R::serialSize>(),
    fields::row<&P::m_nSizeY, &R::parallelSize>(),
    fields::row<&P::m_nBinX, &R::serialBinning, Binning>(),
    fields::row<&P::m_nBinY, &R::parallelBinning, Binning>(),
    fields::row<&P::m_bEliminateFringe, &R::eliminateFringe>(),
};

}  // namespace

void CPropRegion::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::load<CPropRegion>(kRows, *this, exp, h);
}

void CPropRegion::ShowLoaded() { ShowPreset(); }

void CPropRegion::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    AppState& app = theApp();
    // Without a camera there is no region to store: the half keeps its own.
    if (!app.m_bCameraOpen || app.m_camera.ccdWidth == 0 || app.m_camera.ccdHeight == 0)
        return;
    if (sheet::evenCircularBufferSize(half(exp.circularBuffer, h) != 0, m_nSizeX, m_nSizeY)) {
        // A region widened at the chip's right edge moves left, so that it stays on the chip.
        if (m_nOriginX > 0 && m_nOriginX + m_nSizeX > int(app.m_camera.ccdWidth))
            m_nOriginX = int(app.m_camera.ccdWidth) - m_nSizeX;
        updateData(false);
    }
    fields::store<CPropRegion>(kRows, *this, exp, h);
    // A running loop keeps the region its buffer was made for; the next run takes the
    // experiment's region.
    if (app.Mode() == ModeIdle) {
        CameraRegion& cr = app.m_camera.region;
        cr.serialOrigin = uint16_t(m_nOriginX);
        cr.serialSize = uint16_t(m_nSizeX);
        cr.serialBinning = uint16_t(m_nBinX);
        cr.parallelOrigin = uint16_t(m_nOriginY);
        cr.parallelSize = uint16_t(m_nSizeY);
        cr.parallelBinning = uint16_t(m_nBinY);
    }
}

std::vector<fields::Place> CPropRegion::RecordFields(SettingsHalf h) const
{
    return fields::places<CPropRegion>(kRows, h);
}
