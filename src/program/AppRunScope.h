#pragma once
// Marks a run command as active for as long as the scope lasts, so that no other run can start
// from a message dispatched inside it.
#include "program/VantorApp.h"

class RunScope {
public:
    explicit RunScope(CVantorApp& app) : app_(app) { ++app_.m_nRunDepth; }
    ~RunScope() { --app_.m_nRunDepth; }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    CVantorApp& app_;
};
