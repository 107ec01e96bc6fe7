#pragma once
// A message service for tests: every box must have been expected, in order, with its exact
// text, icon and buttons; it is answered as scripted. A box nobody expected, or a mismatch, is
// reported through the failure reporter (and answered with Cancel, No or OK, in that order of
// preference). Installs itself for its lifetime; at destruction every expected box must have
// been shown.
#include "framework/MessageBox.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fw {

class MessageRecorder : public MessageService {
public:
    using FailureReporter = std::function<void(const std::string&)>;
    explicit MessageRecorder(FailureReporter report);
    ~MessageRecorder() override;
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    MessageRecorder& expect(const std::string& text, MsgIcon icon = MsgIcon::Warning,
                            MsgButtons buttons = MsgButtons::Ok, MsgAnswer answer = MsgAnswer::Ok);
    // Runs while the next expected box is "open" (after it was checked, before it answers).
    MessageRecorder& whileShown(std::function<void()> action);

    MsgAnswer show(const MessageRequest& request) override;

    const std::vector<MessageRequest>& shown() const { return shown_; }
    size_t pending() const { return expected_.size(); }
    // Reports every expected box not yet shown and forgets them.
    void verify();

    static std::string describe(const MessageRequest& request);

private:
    struct Expected {
        MessageRequest request;
        MsgAnswer answer;
        std::function<void()> action;
    };
    FailureReporter report_;
    MessageService* previous_;
    std::deque<Expected> expected_;
    std::vector<MessageRequest> shown_;
};

}  // namespace fw
