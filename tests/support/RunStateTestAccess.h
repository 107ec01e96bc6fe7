#pragma once
// Tests that need the program in a given operating mode without running its command set it
// here, through the application's own SetMode.
#include "app/VantorApp.h"

struct RunStateTestAccess {
    static void SetMode(AppState& app, OperatingMode mode) { app.SetMode(mode); }
};

namespace qvtest {
inline void setMode(AppState& app, OperatingMode mode) { RunStateTestAccess::SetMode(app, mode); }
}  // namespace qvtest
