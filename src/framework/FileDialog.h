#pragma once
// File dialogs for opening and saving. Filters are given as "Desc (*.x)|*.x|...||"; the filter
// index counts from 1 (0: the first). Tests install a scripted service instead.
#include <string>
#include <utility>
#include <vector>

#include <QStringList>

class QFileDialog;

namespace fw {

struct FileDialogRequest {
    bool open = true;
    std::string defaultExtension;   // e.g. ".tif" or "tif"; added to a name typed without one
    std::string fileName;           // initial file name
    std::string filter;
    int filterIndex = 0;
    bool overwritePrompt = false;
};

struct FileDialogAnswer {
    bool accepted = false;
    std::string path;
    int filterIndex = 0;   // the filter chosen, from 1
};

class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual FileDialogAnswer run(const FileDialogRequest& request) = 0;
};

FileDialogService& fileDialogService();
// Installs a service (nullptr restores the production one). Not owned.
void setFileDialogService(FileDialogService* service);
// The service installed, null when the production one is in force.
FileDialogService* installedFileDialogService();
FileDialogAnswer runFileDialog(const FileDialogRequest& request);

// Sets up a Qt file dialog for a request; its filters are returned in the order given. A name
// typed without an extension gets the extension of the filter chosen at that moment ("*.jpg"
// gives "jpg"), or the default extension while the filter names no single one ("*.*").
QStringList prepareFileDialog(QFileDialog& dialog, const FileDialogRequest& request);

// The (description, patterns) pairs of a filter string; patterns separated by ';'.
std::vector<std::pair<std::string, std::string>> parseFileFilter(const std::string& filter);

}  // namespace fw
