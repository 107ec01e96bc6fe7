// The main window as the application object reaches it for the documents, views and windows.
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"

#include "framework/MdiFrame.h"

MainWindowLink* mainWindowLink()
{
    fw::Application* a = fw::app();
    return a ? dynamic_cast<MainWindowLink*>(a->mainWindow()) : nullptr;
}

void CVantorApp::SetToolbarEnabled(int id, bool enabled)
{
    if (MainWindowLink* main = mainWindowLink())
        main->SetRunButtonEnabled(id, enabled);
}

void CVantorApp::SetToolbarChecked(int id, bool checked)
{
    if (MainWindowLink* main = mainWindowLink())
        main->SetRunButtonChecked(id, checked);
}

void CVantorApp::SetOpModeWindow(OperatingMode mode)
{
    if (MainWindowLink* main = mainWindowLink())
        main->ShowOperatingMode(mode);
}

void CVantorApp::HoldOpModeWindow(bool hold)
{
    if (MainWindowLink* main = mainWindowLink())
        main->HoldOperatingModeButtons(hold);
}

void CVantorApp::SetLevelsPane(const std::string& text)
{
    if (MainWindowLink* main = mainWindowLink())
        main->SetLevelsPaneText(text);
}

bool CVantorApp::HasCameraPropertySheet() const
{
    const MainWindowLink* main = mainWindowLink();
    return main && main->HasCameraPropertyWindow();
}

bool CVantorApp::HasColorCamera() const
{
    const MainWindowLink* main = mainWindowLink();
    return main && main->IsColorCamera();
}

bool CVantorApp::IsRoiMode() const
{
    const MainWindowLink* main = mainWindowLink();
    return main && main->IsRoiMode();
}

void CVantorApp::PostViewLevelsChanged()
{
    if (MainWindowLink* main = mainWindowLink())
        main->PostViewLevelsChanged();
}

void CVantorApp::PostBalancePointPicked()
{
    if (MainWindowLink* main = mainWindowLink())
        main->PostBalancePointPicked();
}

void CVantorApp::ToggleColorBalanceWindow()
{
    if (MainWindowLink* main = mainWindowLink())
        main->ToggleColorBalanceWindow();
}

void CVantorApp::BringMainWindowToTop()
{
    if (MainWindowLink* main = mainWindowLink())
        main->BringToTop();
}
