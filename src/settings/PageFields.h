#pragma once
// The map between a property page's members and the fields of one half of the experiment: one
// row per field, naming the page member, the experiment field, the conversion or clamp on the
// way in each direction and the change flag Apply raises. Show walks a page's rows record to
// page, Apply page to record; what does not fit a row is the page's own rule beside its table.
//
//     const fields::Row<CPropShutter> kRows[] = {
//         fields::row<&CPropShutter::m_nOpenDelay, &ExperimentRecord::shutterOpenDelay,
//                     fields::AtLeast<0>>(),
//         ...
//     };
#include "app/AppTypes.h"
#include "app/ExperimentRecord.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace fields {

// The application's change flag a row raises when Apply changes its value.
enum class Raise { Nothing, ExposureChanged, GainChanged, SetpointChanged };
void raise(Raise flag);

// Which elements of the field's pair Apply writes: the shown half's, or both (Show reads the
// shown half's).
enum class Halves { Shown, Both };

// Where in the record a row's field lies for a half: its byte offset and size.
struct Place {
    std::size_t offset = 0;
    std::size_t size = 0;
    Halves halves = Halves::Shown;
};

template <class Page>
struct Row {
    void (*load)(Page& page, const ExperimentRecord& exp, SettingsHalf h);
    void (*store)(Page& page, ExperimentRecord& exp, SettingsHalf h);
    Place (*place)(SettingsHalf h);
};

// --- Conversions. load: the stored value as the page member takes it; store: the member as
// the field takes it, or nothing to keep the half's value. A store may bring the member itself
// into range first.

// Taken as it is, each way.
struct AsIs {
    template <class M, class F>
    static M load(const F& v) { return M(v); }
    template <class F, class Page, class M>
    static std::optional<F> store(Page&, M& m) { return F(m); }
};

// Show brings the value into lo..hi; Apply stores the member as it is.
template <int64_t Lo, int64_t Hi>
struct Clamped : AsIs {
    template <class M, class F>
    static M load(const F& v) { return M(std::clamp<int64_t>(int64_t(v), Lo, Hi)); }
};

// Show takes at least lo; Apply stores the member as it is.
template <int64_t Lo>
struct AtLeast : AsIs {
    template <class M, class F>
    static M load(const F& v) { return M(std::max<int64_t>(int64_t(v), Lo)); }
};

// A list position: Show brings it into a list of Count items (out of range gives Fallback);
// Apply stores the member as it is.
template <int Count, int Fallback>
struct InList : AsIs {
    template <class M, class F>
    static M load(const F& v);
};

// A drop-down's position: as InList, but a list without a selection (-1) keeps the half's value.
template <int Count, int Fallback>
struct Selection : InList<Count, Fallback> {
    template <class F, class Page, class M>
    static std::optional<F> store(Page&, M& m)
    {
        if (m < 0)
            return std::nullopt;
        return F(m);
    }
};

// Shown as the page has it; stored by the page's own rule, not by the row.
struct LoadOnly : AsIs {
    template <class F, class Page, class M>
    static std::optional<F> store(Page&, M&) { return std::nullopt; }
};

// --- Rows

namespace detail {
template <class T>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Class = C;
    using Type = T;
};
template <auto Member>
using ClassOf = typename MemberOf<decltype(Member)>::Class;
template <auto Member>
using TypeOf = typename MemberOf<decltype(Member)>::Type;
template <auto Field>
using ElementOf = std::remove_extent_t<TypeOf<Field>>;

int inListPosition(int index, int count, int fallback);

template <auto Field>
Place placeOf(SettingsHalf h, Halves halves)
{
    static const ExperimentRecord probe{};
    const auto* base = reinterpret_cast<const std::byte*>(&probe);
    const auto* at = reinterpret_cast<const std::byte*>(&half(probe.*Field, h));
    return {std::size_t(at - base), sizeof(ElementOf<Field>), halves};
}

template <auto Member, auto Field, class Conv, Raise Flag, auto Baseline, Halves H>
constexpr Row<ClassOf<Member>> makeRow()
{
    using Page = ClassOf<Member>;
    using M = TypeOf<Member>;
    using F = ElementOf<Field>;
    static_assert(std::is_same_v<TypeOf<Field>, F[2]>, "an experiment field is a pair of halves");
    Row<Page> r{};
    r.load = [](Page& p, const ExperimentRecord& e, SettingsHalf h) {
        p.*Member = Conv::template load<M>(half(e.*Field, h));
    };
    r.store = [](Page& p, ExperimentRecord& e, SettingsHalf h) {
        const std::optional<F> v = Conv::template store<F>(p, p.*Member);
        if (!v)
            return;
        F& target = half(e.*Field, h);
        if constexpr (Flag != Raise::Nothing) {
            bool changed;
            if constexpr (std::is_null_pointer_v<decltype(Baseline)>)
                changed = !(target == *v);   // against the value it replaces
            else
                changed = p.*Member != p.*Baseline;   // against the page's starting value
            if (changed)
                raise(Flag);
        }
        if constexpr (H == Halves::Both)
            (e.*Field)[0] = (e.*Field)[1] = *v;
        else
            target = *v;
    };
    r.place = [](SettingsHalf h) { return placeOf<Field>(h, H); };
    return r;
}
}  // namespace detail

template <int Count, int Fallback>
template <class M, class F>
M InList<Count, Fallback>::load(const F& v)
{
    return M(detail::inListPosition(int(v), Count, Fallback));
}

// A field of the shown half. With a flag: Apply raises it when the value it stores differs
// from the one it replaces, or, with a baseline member, when the member differs from it.
template <auto Member, auto Field, class Conv = AsIs, Raise Flag = Raise::Nothing,
          auto Baseline = nullptr>
constexpr auto row()
{
    return detail::makeRow<Member, Field, Conv, Flag, Baseline, Halves::Shown>();
}

// A field Show reads from the shown half and Apply writes into both.
template <auto Member, auto Field, class Conv = AsIs>
constexpr auto bothHalves()
{
    return detail::makeRow<Member, Field, Conv, Raise::Nothing, nullptr, Halves::Both>();
}

template <class Page>
void load(std::span<const Row<Page>> rows, Page& page, const ExperimentRecord& exp, SettingsHalf h)
{
    for (const Row<Page>& r : rows)
        r.load(page, exp, h);
}

template <class Page>
void store(std::span<const Row<Page>> rows, Page& page, ExperimentRecord& exp, SettingsHalf h)
{
    for (const Row<Page>& r : rows)
        r.store(page, exp, h);
}

template <class Page>
std::vector<Place> places(std::span<const Row<Page>> rows, SettingsHalf h)
{
    std::vector<Place> out;
    for (const Row<Page>& r : rows)
        out.push_back(r.place(h));
    return out;
}

}  // namespace fields
