// Files dropped on the main window open like File Open's, one after the other; like File Open,
// a drop is refused while a run goes on.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"

void CMainFrame::onDropFiles(const std::vector<std::string>& paths)
{
    auto* app = dynamic_cast<AppState*>(fw::app());
    if (!app)
        return;
    activateWindow();
    for (const std::string& path : paths)
        app->OpenDroppedFile(path);
}

bool CMainFrame::canDropFiles() const
{
    const auto* app = dynamic_cast<const AppState*>(fw::app());
    return app && !app->IsRunInProgress();
}
