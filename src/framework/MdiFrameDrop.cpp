// Files dropped on the main window.
#include "framework/MdiFrame.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace fw {

namespace {

std::vector<std::string> localFiles(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    return paths;
}

}  // namespace

void MdiFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
}

void MdiFrame::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = localFiles(event->mimeData());
    if (paths.empty())
        return;
    event->acceptProposedAction();
    onDropFiles(paths);
}

}  // namespace fw
