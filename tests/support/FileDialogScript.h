#pragma once
// A file-dialog service for tests: answers as scripted, keeps the requests, and reports a
// dialog nobody expected through the failure reporter. Installs itself for its lifetime.
#include "framework/FileDialog.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace fw {

class FileDialogScript : public FileDialogService {
public:
    using FailureReporter = std::function<void(const std::string&)>;
    explicit FileDialogScript(FailureReporter report);
    ~FileDialogScript() override;

    // The next dialog is accepted with `path` and filter `filterIndex`.
    void choose(const std::string& path, int filterIndex = 1);
    // The next dialog is cancelled.
    void cancel();

    FileDialogAnswer run(const FileDialogRequest& request) override;
    const std::vector<FileDialogRequest>& requests() const { return requests_; }
    size_t pending() const { return answers_.size(); }

private:
    FailureReporter report_;
    FileDialogService* previous_ = nullptr;
    std::deque<FileDialogAnswer> answers_;
    std::vector<FileDialogRequest> requests_;
};

}  // namespace fw
