/*
 * Keeps the scripts a test gives the simulated library, and the log of its calls. Every simulated
 * call goes through enter, which counts the call, logs it when the log is on and returns the
 * scripted failure code; markFailed then flags the logged entry when a call fails. clearFaults
 * resets every script but leaves the log and the call count alone.
 */
#include "cameralib/SimHarness.h"

#include <stdexcept>

namespace camlib {

void SimHarness::failCall(const std::string& name, int16_t code, int nth)
{
    // faults_ is a multimap, so a second failCall for the same name adds a fault beside the first
    // instead of replacing it. Each fault counts calls from when it was added.
    faults_.emplace(name, Fault{code, nth});
}

void SimHarness::failParam(uint32_t id, int16_t kind, int16_t code)
{
    paramFaults_[{id, kind}] = code;
}

void SimHarness::overrideValue(const std::string& name, int64_t value)
{
    overrides_[name] = value;
}

void SimHarness::overrideParam(uint32_t id, int16_t kind, int64_t value)
{
    paramOverrides_[{id, kind}] = value;
}

void SimHarness::clearFaults()
{
    faults_.clear();
    paramFaults_.clear();
    overrides_.clear();
    paramOverrides_.clear();
    pollingHangs_ = false;
    finalStatusFails_ = false;
}

int16_t SimHarness::enter(const char* name, const int64_t* args, size_t count, const char* text)
{
    ++callsEntered_;
    if (logLimit_ > 0) {
        if (log_.size() < logLimit_)
            log_.push_back(SimCall{name, std::vector<int64_t>(args, args + count), text ? text : "", true});
        else
            logOverflowed_ = true;
    }
    if (faults_.empty())
        return 0;
    int16_t code = 0;
    auto [first, last] = faults_.equal_range(name);
    for (auto it = first; it != last; ++it) {
        Fault& f = it->second;
        ++f.calls;
        // With nth 0 every call fails; with nth 3 only the third call since failCall fails. When
        // several faults match the same call, the last match in the range decides the code.
        if (f.nth == 0 || f.calls == f.nth)
            code = f.code;
    }
    if (code != 0)
        markFailed();
    return code;
}

void SimHarness::markFailed()
{
    // Past the limit the last entry is an older call, so it is left alone.
    if (!log_.empty() && !logOverflowed_)
        log_.back().ok = false;
}

std::optional<int64_t> SimHarness::valueFor(const char* name) const
{
    if (overrides_.empty())
        return std::nullopt;
    auto it = overrides_.find(name);
    if (it == overrides_.end())
        return std::nullopt;
    return it->second;
}

std::optional<int64_t> SimHarness::paramValueFor(uint32_t id, int16_t kind) const
{
    auto it = paramOverrides_.find({id, kind});
    if (it == paramOverrides_.end())
        return std::nullopt;
    return it->second;
}

int16_t SimHarness::paramFaultFor(uint32_t id, int16_t kind) const
{
    auto it = paramFaults_.find({id, kind});
    return it == paramFaults_.end() ? int16_t(0) : it->second;
}

void SimHarness::setCallLogLimit(size_t limit)
{
    logLimit_ = limit;
    if (limit == 0) {
        log_.clear();
        log_.shrink_to_fit();
    }
    // Lowering the limit below the number of entries already held marks the log overflowed, so
    // reading it throws until clearCallLog.
    logOverflowed_ = log_.size() > limit;
}

void SimHarness::checkReadable() const
{
    if (logLimit_ == 0)
        throw std::logic_error("the simulated library's call log is off: switch it on first");
    if (logOverflowed_)
        throw std::logic_error("the simulated library's call log lost calls past its limit of " +
                               std::to_string(logLimit_));
}

const std::vector<SimCall>& SimHarness::callLog() const
{
    checkReadable();
    return log_;
}

void SimHarness::clearCallLog()
{
    log_.clear();
    logOverflowed_ = false;
}

}  // namespace camlib
