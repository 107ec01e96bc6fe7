// The main frame's message map, the commands it handles itself and its private messages.
#include "mainwnd/MainFrame.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "framework/PrivateMessage.h"
#include "document/SequenceDlg.h"

#include <utility>

// Registers every command, update rule and private message of the main frame. The window-command
// table at the end checks hasCommand, so it only sees handlers registered before it and has to
// stay last.
void CMainFrame::RegisterHandlers()
{
    // The run commands capture the application pointer and call it directly, not through the
    // frame.
    AppState* app = m_pApp;
    // Wraps a member-function update handler in a closure over `this`, so each update call below
    // is a single line.
    auto update = [this](int id, void (CMainFrame::*handler)(fw::CommandUi&)) {
        onUpdate(id, [this, handler](fw::CommandUi& ui) { (this->*handler)(ui); });
    };
    RegisterCameraDialogCommands();

    // The run commands are the application's; the main frame decides their state.
    onCommand(cmd::Focus, [app] { app->OnFocus(); });
    onCommand(cmd::Acquire, [app] { app->OnAcquire(); });
    onCommand(cmd::Scan, [app] { app->OnScan(); });
    onCommand(cmd::Video, [app] { app->OnVideo(); });
    update(cmd::Focus, &CMainFrame::OnUpdateFocus);
    update(cmd::Acquire, &CMainFrame::OnUpdateAcquire);
    update(cmd::Scan, &CMainFrame::OnUpdateScan);
    update(cmd::Video, &CMainFrame::OnUpdateVideo);
    update(cmd::Calibrate, &CMainFrame::OnUpdateCalibrate);
    // The camera property window (its pages open as far as they exist).
    onCommand(cmd::PropertiesAcquire, [this] { OnCameraSettingsAcquire(); });
    onCommand(cmd::PropertiesFocus, [this] { OnCameraSettingsFocus(); });
    onCommand(cmd::Exposure, [this] { OnExposure(); });
    onCommand(cmd::BrightnessContrast, [this] { OnBrightnessContrast(); });
    // The private-message handlers ignore wParam and lParam and always return 0.
    fw::onPrivateMessage(this, MsgExperimentChanged, [this](unsigned long, long) {
        OnExperimentChanged();
        return 0L;
    });

    onCommand(cmd::OperatingMode, [this] { OnOperatingMode(); });
    update(cmd::OperatingMode, &CMainFrame::OnUpdateOperatingMode);
    onCommand(cmd::ExperimentSetup, [this] { OnExperimentSetup(); });

    // Every id in the experiment range goes to the same handler, which gets the menu item's id.
    onCommandRange(cmd::FirstExperiment, cmd::LastExperiment,
                   [this](int id) { OnSelectExperiment(id); });
    onUpdateRange(cmd::FirstExperiment, cmd::LastExperiment,
                  [this](fw::CommandUi& ui) { OnUpdateSelectExperiment(ui); });

    onCommand(cmd::ZoomIn, [this] { OnZoomIn(); });
    onCommand(cmd::ZoomOut, [this] { OnZoomOut(); });
    update(cmd::ZoomIn, &CMainFrame::OnUpdateZoomIn);
    update(cmd::ZoomOut, &CMainFrame::OnUpdateZoomOut);
    onCommand(cmd::SetRoi, [this] { OnSetRoi(); });
    onCommand(cmd::SetFullCcd, [this] { OnSetFullCcd(); });
    fw::onPrivateMessage(this, MsgStartBalancePick, [this](unsigned long, long) {
        OnStartBalancePick();
        return 0L;
    });
    fw::onPrivateMessage(this, MsgBalancePointPicked, [this](unsigned long, long) {
        OnBalancePointPicked();
        return 0L;
    });
    onCommand(cmd::Scaling, [this] { OnScaling(); });
    onCommand(cmd::MergeRgb, [this] { OnMergeRgb(); });
    onCommand(cmd::ColorMatrix, [this] { OnColorMatrix(); });
    onCommand(cmd::SequenceControl, [this] { OnSequenceControl(); });
    update(cmd::SequenceControl, &CMainFrame::OnUpdateSequenceControl);

    // The status-bar panes get update rules just like commands, by their pane ids.
    update(PaneLevels, &CMainFrame::OnUpdateLevelsPane);
    update(PanePixel, &CMainFrame::OnUpdatePixelPane);

    // All four help commands lead to the same no-help-file notice.
    for (int id : {cmd::HelpTopics, cmd::HelpIndex, cmd::Help, cmd::ContextHelp})
        onCommand(id, [this] { ShowNoHelpFile(); });

    // The update rules of the commands of windows and modes. Each is taken only where its
    // command has a handler above: the command of a window still to come has none and stays
    // disabled, so that no command looks available that does nothing.
    const std::pair<int, void (CMainFrame::*)(fw::CommandUi&)> windowCommands[] = {
        {cmd::CcdInfo, &CMainFrame::OnUpdateCcdInformation},
        {cmd::PropertiesAcquire, &CMainFrame::OnUpdateCameraSettingsAcquire},
        {cmd::PropertiesFocus, &CMainFrame::OnUpdateCameraSettingsFocus},
        {cmd::SelectCamera, &CMainFrame::OnUpdateSelectCamera},
        {cmd::ExperimentSetup, &CMainFrame::OnUpdateExperimentSetup},
        {cmd::SetRoi, &CMainFrame::OnUpdateSetRoi},
        {cmd::SetFullCcd, &CMainFrame::OnUpdateSetFullCcd},
        {cmd::Exposure, &CMainFrame::OnUpdateExposure},
        {cmd::BrightnessContrast, &CMainFrame::OnUpdateBrightnessContrast},
        {cmd::Scaling, &CMainFrame::OnUpdateScaling},
        {cmd::MergeRgb, &CMainFrame::OnUpdateMergeRgb},
    };
    // For example, cmd::CcdInfo already has its handler from RegisterCameraDialogCommands, so it
    // gets OnUpdateCcdInformation. Moving this loop above the onCommand calls would leave Scaling,
    // Merge RGB and the rest without update rules.
    for (const auto& [id, handler] : windowCommands)
        if (hasCommand(id))
            update(id, handler);
}

// With an image window active, only that view zooms. Otherwise the edited half's experiment zoom
// rises in steps of 0.25 up to 2.0: 1.75 becomes 2.0, and 2.0 stays 2.0.
void CMainFrame::OnZoomIn()
{
    if (ActiveImageFrame()) {
        if (CVantorView* view = ActiveImageView())
            view->ZoomStep(true);
        return;
    }
    // half() returns a reference into the active experiment's zoom array, so the change is written
    // there directly.
    double& zoom = half(m_pApp->m_activeExperiment.zoom, m_pApp->EditedHalf());
    if (zoom < 2.0)
        zoom += 0.25;
}

// Has a floor of 0.25: 0.5 becomes 0.25, and 0.25 stays 0.25.
void CMainFrame::OnZoomOut()
{
    if (ActiveImageFrame()) {
        if (CVantorView* view = ActiveImageView())
            view->ZoomStep(false);
        return;
    }
    double& zoom = half(m_pApp->m_activeExperiment.zoom, m_pApp->EditedHalf());
    if (zoom > 0.25)
        zoom -= 0.25;
}

// Toggles the active document's sequence window, but only for documents with more than one frame.
// m_bSequenceShown follows whether the window was created or destroyed.
void CMainFrame::OnSequenceControl()
{
    CVantorDoc* doc = ActiveImageDocument();
    if (!doc || doc->m_nFrames <= 1 || !doc->m_pSequenceDlg)
        return;
    if (doc->m_pSequenceDlg->hasWindow()) {
        doc->m_pSequenceDlg->DestroyWindow();
        doc->m_bSequenceShown = 0;
    } else {
        doc->m_pSequenceDlg->Create();
        doc->m_bSequenceShown = 1;
    }
}

void CMainFrame::OnViewLevelsChanged() {}

// The Color Control page's preview message: settings/ColorControlMessages.cpp. The balance
// picks: MainFrameRegion.cpp.
