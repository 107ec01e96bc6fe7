/*
 * Implements the scripted message service. The constructor installs the recorder in place of the
 * service found in force, and the destructor reports unmet expectations before reinstating that
 * service. show() logs each request and takes expectations first in, first out. It compares text,
 * icon and buttons, and on a match runs the optional action, then returns the scripted answer. An
 * unexpected or differing box is reported and answered with safeAnswer.
 */
#include "support/MessageRecorder.h"

namespace fw {
namespace {
const char* iconName(MsgIcon i)
{
    switch (i) {
    case MsgIcon::None: return "no icon";
    case MsgIcon::Information: return "information";
    case MsgIcon::Warning: return "warning";
    case MsgIcon::Error: return "error";
    case MsgIcon::Question: return "question";
    }
    // Reached only when the value matches none of the cases above, since each case returns.
    return "?";
}

const char* buttonsName(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return "OK";
    case MsgButtons::OkCancel: return "OK/Cancel";
    case MsgButtons::YesNo: return "Yes/No";
    case MsgButtons::YesNoCancel: return "Yes/No/Cancel";
    case MsgButtons::RetryCancel: return "Retry/Cancel";
    }
    return "?";
}

// Picks the least committing answer the buttons allow: OK when it is the only button, No for
// Yes/No, and Cancel for every other set, Yes/No/Cancel and Retry/Cancel included.
MsgAnswer safeAnswer(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok: return MsgAnswer::Ok;
    case MsgButtons::YesNo: return MsgAnswer::No;
    default: return MsgAnswer::Cancel;
    }
}
}  // namespace

MessageRecorder::MessageRecorder(FailureReporter report)
    : report_(std::move(report)), previous_(installedMessageService())
{
    setMessageService(this);
}

MessageRecorder::~MessageRecorder()
{
    verify();
    setMessageService(previous_);
}

MessageRecorder& MessageRecorder::expect(const std::string& text, MsgIcon icon, MsgButtons buttons,
                                         MsgAnswer answer)
{
    // The expectation starts with no action; show compares only text, icon and buttons, so the
    // request's empty second member never takes part.
    expected_.push_back({MessageRequest{text, {}, icon, buttons}, answer, {}});
    return *this;
}

MessageRecorder& MessageRecorder::whileShown(std::function<void()> action)
{
    // The action attaches to the most recently added expectation, so call it right after expect;
    // with nothing expected it is dropped.
    if (!expected_.empty())
        expected_.back().action = std::move(action);
    return *this;
}

std::string MessageRecorder::describe(const MessageRequest& r)
{
    return "\"" + r.text + "\" (" + iconName(r.icon) + ", " + buttonsName(r.buttons) + ")";
}

MsgAnswer MessageRecorder::show(const MessageRequest& request)
{
    // Every request is logged, matched or not, so shown() lists all boxes in order.
    shown_.push_back(request);
    if (expected_.empty()) {
        report_("Unexpected message box: " + describe(request));
        return safeAnswer(request.buttons);
    }
    // A mismatch still consumes the expectation, so the next box is compared against the one after
    // it.
    Expected e = std::move(expected_.front());
    expected_.pop_front();
    if (e.request.text != request.text || e.request.icon != request.icon
        || e.request.buttons != request.buttons) {
        report_("Message box differs: expected " + describe(e.request) + ", shown "
                + describe(request));
        return safeAnswer(request.buttons);
    }
    // Runs after the check and before the answer is returned, so the box still counts as open
    // while it runs.
    if (e.action)
        e.action();
    return e.answer;
}

void MessageRecorder::verify()
{
    // Empties the queue, so the destructor's own call reports nothing again after an explicit
    // verify.
    while (!expected_.empty()) {
        report_("Expected message box was not shown: " + describe(expected_.front().request));
        expected_.pop_front();
    }
}

}  // namespace fw
