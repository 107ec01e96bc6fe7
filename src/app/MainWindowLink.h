#pragma once
// What the application object and the windows below the main frame ask of the main window.
// The main frame implements it; the others find it as the framework's main window.
#include "app/AppTypes.h"

#include <string>

struct ExperimentRecord;

class MainWindowLink {
public:
    // The levels pane's text, shown at once.
    virtual void SetLevelsPaneText(const std::string& text) = 0;
    // The cursor left an image: the pixel pane follows at once, also while a run pumps and no
    // idle time comes.
    virtual void CursorLeftImage() = 0;
    // A run button of the toolbar (Acquire, Focus, Scan, Video).
    virtual void SetRunButtonEnabled(int id, bool enabled) = 0;
    virtual void SetRunButtonChecked(int id, bool checked) = 0;
    virtual void BringToTop() = 0;
    // The operating-mode window's buttons, when it has a window.
    virtual void ShowOperatingMode(OperatingMode mode) = 0;
    // Every operating-mode button off (hold), or back.
    virtual void HoldOperatingModeButtons(bool hold) = 0;
    virtual bool HasCameraPropertyWindow() const = 0;
    virtual bool IsColorCamera() const = 0;
    virtual bool IsRoiMode() const = 0;
    // Handled later from the event loop, when the main window still exists then.
    virtual void PostViewLevelsChanged() = 0;
    virtual void PostBalancePointPicked() = 0;
    virtual void PostApplyColorSettings() = 0;
    virtual void PostStartBalancePick() = 0;
    virtual void ToggleColorBalanceWindow() = 0;
    // The experiment menu from the experiment table.
    virtual void RebuildExperimentMenu() = 0;
    // The record's camera fields from the open camera.
    virtual void SetExperimentCameraDefaults(ExperimentRecord& record) = 0;
    // The working copy changed: the camera is programmed again before the next run.
    virtual void ForgetProgrammedHalf() = 0;
    // The Display Scaling window closed itself; the camera property window closed.
    virtual void ScalingWindowClosed() = 0;
    virtual void CameraWindowClosed() = 0;

protected:
    ~MainWindowLink() = default;
};

// The main window, when it is the program's main frame; else null.
MainWindowLink* mainWindowLink();
