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

// A drag of local files is taken while the window takes drops; otherwise it is left ignored,
// which shows the no-drop cursor.
void takeDragWhenDroppable(QDragMoveEvent* event, bool droppable)
{
    if (droppable && !localFiles(event->mimeData()).empty())
        event->acceptProposedAction();
    else
        event->ignore();
}

}  // namespace

void MdiFrame::dragEnterEvent(QDragEnterEvent* event)
{
    takeDragWhenDroppable(event, canDropFiles());
}

// Asked again at every move: a run that starts or ends under a held drag changes the answer.
void MdiFrame::dragMoveEvent(QDragMoveEvent* event)
{
    takeDragWhenDroppable(event, canDropFiles());
}

void MdiFrame::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> paths = localFiles(event->mimeData());
    if (paths.empty() || !canDropFiles()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    onDropFiles(paths);
}

}  // namespace fw
