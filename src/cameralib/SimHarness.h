#pragma once
// The test harness of the simulated library: scripted failures, forced values and the call log.
// A library nobody scripts costs one empty look-up per call; the log is off until a test
// switches it on, and then holds at most the number of calls it was given.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace camlib {

// One call as the log keeps it: the operation's name, its numeric inputs in order (handle, ids,
// values; outputs are not logged), a text input (camera name) and whether it succeeded.
struct SimCall {
    std::string name;
    std::vector<int64_t> args;
    std::string text;
    bool ok = true;
};

// A log limit for test fixtures: more calls than any test reads, few enough to keep a long run's
// log small (each call costs about 200 bytes).
constexpr size_t kTestCallLogLimit = 100000;

class SimHarness {
public:
    // Makes calls of `name` fail with `code`: every call (nth 0) or only the nth from now on.
    void failCall(const std::string& name, int16_t code, int nth = 0);
    // Makes GetParam of (id, kind) fail with `code`.
    void failParam(uint32_t id, int16_t kind, int16_t code);
    // Makes a single-value read report `value`.
    void overrideValue(const std::string& name, int64_t value);
    // Makes GetParam of (id, kind) report `value`.
    void overrideParam(uint32_t id, int16_t kind, int64_t value);
    void clearFaults();
    void setPollingHangs(bool hang) { pollingHangs_ = hang; }
    void setFinalStatusFails(bool fail) { finalStatusFails_ = fail; }
    bool pollingHangs() const { return pollingHangs_; }
    bool finalStatusFails() const { return finalStatusFails_; }

    // A call comes in: logged when the log is on; returns the scripted failure code, or 0.
    int16_t enter(const char* name, const int64_t* args, size_t count, const char* text);
    // The call that came in last failed.
    void markFailed();
    std::optional<int64_t> valueFor(const char* name) const;
    std::optional<int64_t> paramValueFor(uint32_t id, int16_t kind) const;
    int16_t paramFaultFor(uint32_t id, int16_t kind) const;

    // The call log keeps at most `limit` calls; 0 switches it off (the default) and empties it.
    // Reading a log that is off, or that lost calls past its limit, throws std::logic_error:
    // a test must not draw conclusions from calls that were never kept.
    void setCallLogLimit(size_t limit);
    size_t callLogLimit() const { return logLimit_; }
    const std::vector<SimCall>& callLog() const;
    void clearCallLog();
    // Calls logged now (no check; for measuring the log itself).
    size_t callLogSize() const { return log_.size(); }
    // Calls that came in since the library was made, logged or not.
    uint64_t callsEntered() const { return callsEntered_; }

private:
    void checkReadable() const;

    bool pollingHangs_ = false;
    bool finalStatusFails_ = false;
    struct Fault {
        int16_t code;
        int nth;
        int calls = 0;
    };
    std::multimap<std::string, Fault> faults_;
    std::map<std::string, int64_t> overrides_;
    std::map<std::pair<uint32_t, int16_t>, int64_t> paramOverrides_;
    std::map<std::pair<uint32_t, int16_t>, int16_t> paramFaults_;
    size_t logLimit_ = 0;
    bool logOverflowed_ = false;
    uint64_t callsEntered_ = 0;
    std::vector<SimCall> log_;
};

}  // namespace camlib
