// The Speed/Gain page and the half: its table. Apply takes the lists' own selections.
#include "settings/PropSpeed.h"

#include "app/ExperimentRecord.h"
#include "framework/DataExchange.h"
#include "resources/templates/SpeedTemplate.h"

namespace {

// The position selected in a list; a list without a selection keeps the half's value.
template <int ListId>
struct SelectedIn : fields::AsIs {
    template <class F, class M>
    static std::optional<F> store(CPropSpeed& s, M&)
    {
        const int i = s.listIndex(ListId);
        if (i < 0)
            return std::nullopt;
        return F(i);
    }
};

// The gain number in the selected gain item's text, 1 to 16.
struct SelectedGain : fields::AsIs {
    template <class F, class M>
    static std::optional<F> store(CPropSpeed& s, M&)
    {
        const int g = s.listIndex(res::IDC_SPEED_GAIN);
        int gain = 0;
        if (g < 0 || !fw::parseInt(s.listItemText(res::IDC_SPEED_GAIN, g), gain) || gain < 1 ||
            gain > 16)
            return std::nullopt;
        return F(gain);
    }
};

using S = CPropSpeed;
using R = ExperimentRecord;
const fields::Row<CPropSpeed> kRows[] = {
    fields::row<&S::m_nPortIndex, &R::readoutPort, SelectedIn<res::IDC_SPEED_PORT>>(),
    fields::row<&S::m_nSpeedIndex, &R::speedIndex, SelectedIn<res::IDC_SPEED_SPEED>>(),
    fields::row<&S::m_nGain, &R::gainIndex, SelectedGain>(),
};

}  // namespace

void CPropSpeed::LoadFromHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::load<CPropSpeed>(kRows, *this, exp, h);
}

void CPropSpeed::ShowLoaded() { LoadSpeeds(); }

void CPropSpeed::StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h)
{
    fields::store<CPropSpeed>(kRows, *this, exp, h);
}

std::vector<fields::Place> CPropSpeed::RecordFields(SettingsHalf h) const
{
    return fields::places<CPropSpeed>(kRows, h);
}
