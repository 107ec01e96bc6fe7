#pragma once
// Marks a run command as active for as long as the scope lasts, so that no other run can start
// from a message dispatched inside it.
#include "program/VantorApp.h"

// The toolbar buttons of the commands a run refuses follow the run's begin and end at once.
void updateRunRefusedButtons(CVantorApp& app);

class CVantorApp::RunScope {
public:
    explicit RunScope(CVantorApp& app) : app_(app)
    {
        app_.EnterRunCommand();
        updateRunRefusedButtons(app_);
    }
    ~RunScope()
    {
        app_.LeaveRunCommand();
        updateRunRefusedButtons(app_);
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    CVantorApp& app_;
};
