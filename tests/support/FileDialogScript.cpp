/*
 * Scripts the file-dialog service for as long as an object lives. The constructor saves the
 * installed service and installs this one; the destructor reports any unused answers and
 * reinstalls the saved service. choose and cancel queue answers, and run logs each request and
 * returns the answers first in, first out.
 */
#include "support/FileDialogScript.h"

namespace fw {

FileDialogScript::FileDialogScript(FailureReporter report)
    : report_(std::move(report)), previous_(installedFileDialogService())
{
    setFileDialogService(this);
}

FileDialogScript::~FileDialogScript()
{
    if (!answers_.empty())
        report_("Expected file dialog was not shown (" + std::to_string(answers_.size())
                + " scripted answers left)");
    setFileDialogService(previous_);
}

void FileDialogScript::choose(const std::string& path, int filterIndex)
{
    answers_.push_back({true, path, filterIndex});
}

void FileDialogScript::cancel() { answers_.push_back({false, {}, 0}); }

FileDialogAnswer FileDialogScript::run(const FileDialogRequest& request)
{
    requests_.push_back(request);
    if (answers_.empty()) {
        report_(std::string("Unexpected ") + (request.open ? "open" : "save")
                + " file dialog (file name \"" + request.fileName + "\")");
        // A dialog with no answer queued is reported and treated as cancelled, keeping the
        // request's filter index.
        return {false, {}, request.filterIndex};
    }
    FileDialogAnswer a = answers_.front();
    answers_.pop_front();
    return a;
}

}  // namespace fw
