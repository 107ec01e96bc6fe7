/*
 * Sets the application change flag named by a row's Raise value, and gives the header's InList
 * template the sheet's list-position clamp through detail::inListPosition.
 */
#include "settings/PageFields.h"

#include "app/VantorApp.h"
#include "settings/SheetRules.h"

namespace fields {

void raise(Raise flag)
{
    AppState& app = theApp();
    switch (flag) {
    case Raise::ExposureChanged:
        app.SetExposureChanged(true);
        break;
    case Raise::GainChanged:
        app.SetGainChanged(true);
        break;
    case Raise::SetpointChanged:
        app.SetSetpointChanged(true);
        break;
    case Raise::Nothing:
        break;
    }
}

int detail::inListPosition(int index, int count, int fallback)
{
    return sheet::positionInList(index, count, fallback);
}

}  // namespace fields
