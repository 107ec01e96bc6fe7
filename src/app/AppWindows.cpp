// The main window as the application object reaches it for the documents, views and windows.
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"

#include "framework/MdiFrame.h"

// Returns the main window as a MainWindowLink, or null when there is no application object or its
// main window is not one. Each AppState method below goes through this, so without it the setters
// do nothing and the queries answer false.
MainWindowLink* mainWindowLink()
{
    fw::Application* a = fw::app();
    return a ? dynamic_cast<MainWindowLink*>(a->mainWindow()) : nullptr;
}

void AppState::SetToolbarEnabled(int id, bool enabled)
{
    if (MainWindowLink* main = mainWindowLink())
        main->SetRunButtonEnabled(id, enabled);
}

void AppState::SetToolbarChecked(int id, bool checked)
{
    if (MainWindowLink* main = mainWindowLink())
        main->SetRunButtonChecked(id, checked);
}

void AppState::SetOpModeWindow(OperatingMode mode)
{
    if (MainWindowLink* main = mainWindowLink())
        main->ShowOperatingMode(mode);
}

void AppState::HoldOpModeWindow(bool hold)
{
    if (MainWindowLink* main = mainWindowLink())
        main->HoldOperatingModeButtons(hold);
}

void AppState::SetLevelsPane(const std::string& text)
{
    if (MainWindowLink* main = mainWindowLink())
        main->SetLevelsPaneText(text);
}

// With no link, this, HasColorCamera and IsRoiMode all return false, so a missing window reads as
// no sheet, no colour camera and no ROI mode.
bool AppState::HasCameraPropertySheet() const
{
    const MainWindowLink* main = mainWindowLink();
    return main && main->HasCameraPropertyWindow();
}

bool AppState::HasColorCamera() const
{
    const MainWindowLink* main = mainWindowLink();
    return main && main->IsColorCamera();
}

bool AppState::IsRoiMode() const
{
    const MainWindowLink* main = mainWindowLink();
    return main && main->IsRoiMode();
}

void AppState::CursorLeftImage()
{
    if (MainWindowLink* main = mainWindowLink())
        main->CursorLeftImage();
}

void AppState::PostViewLevelsChanged()
{
    if (MainWindowLink* main = mainWindowLink())
        main->PostViewLevelsChanged();
}

void AppState::PostBalancePointPicked()
{
    if (MainWindowLink* main = mainWindowLink())
        main->PostBalancePointPicked();
}

void AppState::ToggleColorBalanceWindow()
{
    if (MainWindowLink* main = mainWindowLink())
        main->ToggleColorBalanceWindow();
}

void AppState::BringMainWindowToTop()
{
    if (MainWindowLink* main = mainWindowLink())
        main->BringToTop();
}
