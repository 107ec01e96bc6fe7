#pragma once
// The main window: menus, toolbar and status bar, the start-up timer that brings up the camera
// library and the camera, the experiment menu, camera selection, programming the camera from the
// current experiment, the command and update handlers that are not the application's or an
// image's own, and the private messages.
#include "app/AppTypes.h"
#include "app/MainWindowLink.h"
#include "document/LiveCameraSettings.h"
#include "framework/Command.h"
#include "framework/MdiFrame.h"
#include "resources/CommandIds.h"
#include "settings/CameraWindowLink.h"

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>
#include <string>

class CCamPropFrm;
class CChildFrame;
class CColorBalanceDlg;
class ColorControlLink;
class CExperimentSetupDlg;
class COpModeDlg;
class CScalingDlg;
class AppState;
class CVantorDoc;
class CVantorView;
struct ExperimentRecord;

namespace fw {
class StatusBar;
class ToolBar;
}

// An object the main frame owns whose class comes with another part of the program: the deleter
// is given where the object is made, so this header needs no complete type.
template <class T>
using OwnedObject = std::unique_ptr<T, void (*)(T*)>;

// The start-up timer: fires once, 1.5 s after creation.
inline constexpr int TimerStartup = 110;
inline constexpr int TimerStartupMs = 1500;

// The main frame implements the interfaces the lower parts declare (MainFrameLinks.cpp).
class CMainFrame : public fw::MdiFrame,
                   public MainWindowLink,
                   public CameraWindowLink,
                   public LiveCameraSettings {
public:
    CMainFrame();
    ~CMainFrame() override;

    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Framework hooks.
    void onTimer(int id) override { OnTimer(id); }
    void onClose() override { OnClose(); }
    void onDropFiles(const std::vector<std::string>& paths) override;  // opened through the probe
    bool canDropFiles() const override;  // as File Open: not while a run goes on

    // --- Creation, camera bring-up, camera selection, closing
    // Initial window rectangle for a screen of that size: x 100, y 50, 4/5 by 5/6 of it.
    static QRect PreCreateWindow(const QSize& screenSize);
    // Splash, window place, menus, bars, experiment items, start-up timer; 0, or -1 when a bar
    // cannot be made. The creator calls it once, right after construction.
    int OnCreate();
    void OnTimer(int id);
    void OnOperatingMode();
    void OnSelectCamera();
    // Select Camera after the dialog's OK: switches to camera `chosen` (0 to 7).
    void SelectCamera(int chosen);
    // The colour-camera flag from the open camera record, wherever a camera is opened.
    void FollowOpenCameraColour();
    void OnClose();

    // --- Programming the camera and the experiment menu
    bool ApplyCameraSettings(SettingsHalf half);  // true: the camera holds the half (or nothing to do)
    void RebuildExperimentMenu() override;
    void OnSelectExperiment(int id);              // an experiment item; also 0 or a stored id
    void OnUpdateSelectExperiment(fw::CommandUi& ui);
    void SetExperimentCameraDefaults(ExperimentRecord& record) override;

    // --- Camera property window
    void ShowCameraSheet(SettingsHalf half, int page) override;  // page 0 to 6
    void OnCameraSettingsAcquire();
    void OnCameraSettingsFocus();

    // --- Commands
    void OnCcdInformation();
    void OnExperimentSetup();
    // Closes an open Experiment Setup window as its Cancel does (Definition window first).
    void CloseExperimentSetup();
    bool ExperimentSetupOpen() const;
    void OnZoomIn();
    void OnZoomOut();
    void OnSetRoi();
    void OnSetFullCcd();
    void OnExposure();
    void OnBrightnessContrast();
    void OnScaling();
    void OnMergeRgb();
    void OnSequenceControl();
    void OnAdcOffset();                           // Ctrl+A
    void OnColorMatrix();                         // Ctrl+M

    // --- Update handlers
    void OnUpdateFocus(fw::CommandUi& ui);
    void OnUpdateAcquire(fw::CommandUi& ui);
    void OnUpdateScan(fw::CommandUi& ui);
    void OnUpdateVideo(fw::CommandUi& ui);
    void OnUpdateCalibrate(fw::CommandUi& ui);
    void OnUpdateCcdInformation(fw::CommandUi& ui);
    void OnUpdateCameraSettingsAcquire(fw::CommandUi& ui);
    void OnUpdateCameraSettingsFocus(fw::CommandUi& ui);
    void OnUpdateOperatingMode(fw::CommandUi& ui);
    void OnUpdateSelectCamera(fw::CommandUi& ui);
    void OnUpdateExperimentSetup(fw::CommandUi& ui);
    void OnUpdateZoomIn(fw::CommandUi& ui);
    void OnUpdateZoomOut(fw::CommandUi& ui);
    void OnUpdateSetRoi(fw::CommandUi& ui);
    void OnUpdateSetFullCcd(fw::CommandUi& ui);
    void OnUpdateExposure(fw::CommandUi& ui);
    void OnUpdateBrightnessContrast(fw::CommandUi& ui);
    void OnUpdateScaling(fw::CommandUi& ui);
    void OnUpdateMergeRgb(fw::CommandUi& ui);
    void OnUpdateSequenceControl(fw::CommandUi& ui);
    void OnUpdateLevelsPane(fw::CommandUi& ui);
    void OnUpdatePixelPane(fw::CommandUi& ui);
    // The toolbar buttons of the commands a run refuses, from their update handlers; called
    // when a run begins and ends, since no idle update runs while a run pumps.
    void UpdateRunRefusedButtons();

    // --- Private messages, delivered from the event loop
    void OnApplyColorSettings();   // Color Control page changes, image window focus
    void OnViewLevelsChanged();    // new automatic colour levels (ignored)
    void OnStartBalancePick();     // White Balance / Black Balance buttons
    void OnBalancePointPicked();   // the view picked a balance point
    void OnExperimentChanged();    // the camera property sheet's Apply

    // --- Helpers for the other parts
    // The active image window (the MDI area's current sub-window), its view and its document;
    // null when there is none.
    CChildFrame* ActiveImageFrame() const;
    CVantorView* ActiveImageView() const;
    CVantorDoc* ActiveImageDocument() const;
    // Writes a run text into PaneLevels (enabled) and repaints the pane at once.
    void SetLevelsPaneText(const std::string& text) override;

    // --- What the lower parts ask of the main window (MainFrameLinks.cpp)
    void SetRunButtonEnabled(int id, bool enabled) override;
    void SetRunButtonChecked(int id, bool checked) override;
    void BringToTop() override;
    void ShowOperatingMode(OperatingMode mode) override;
    void HoldOperatingModeButtons(bool hold) override;
    bool HasCameraPropertyWindow() const override;
    bool IsColorCamera() const override;
    bool IsRoiMode() const override;
    void CursorLeftImage() override;
    void PostViewLevelsChanged() override;
    void PostBalancePointPicked() override;
    void PostApplyColorSettings() override;
    void PostStartBalancePick() override;
    void ToggleColorBalanceWindow() override;
    void ForgetProgrammedHalf() override;
    void ScalingWindowClosed() override;
    void CameraWindowClosed() override;
    CCamPropFrm* CameraPropertyWindow() const override;
    double SheetSetpoint(double fallback) const override;
    uint16_t SheetMultGain(uint16_t fallback) const override;

    // --- Members
    AppState* m_pApp = nullptr;              // the application object
    std::unique_ptr<COpModeDlg> m_pOpModeDlg;  // Operating mode window object; its window on demand
    int32_t m_bExposureShown = 0;              // check state of Exposure
    int32_t m_bColorCamera = 0;                // the open camera has a colour mosaic
    int32_t m_bOpModeShown = 0;                // the Operating mode window is shown
    int32_t m_bRoiMode = 0;                    // ROI mode
    int32_t m_bFullCcdMode = 0;                // full-CCD mode
    int32_t m_bScalingShown = 0;               // the Display Scaling window is shown
    int32_t m_bColorControlShown = 0;          // check state of Brightness, Contrast
    int32_t m_bMergeOpen = 0;                  // the RGB Merge dialog is open
    int32_t m_nImageWindows = 0;               // open image windows, kept by the child frames
    OwnedObject<CColorBalanceDlg> m_pColorBalanceDlg{nullptr, nullptr};        // Color Balance dialog object
    CCamPropFrm* m_pCamPropFrm = nullptr;      // camera property window; not owned here
    ColorControlLink* m_pColorControl = nullptr;  // its Color Control page, for balance picks; not owned
    OwnedObject<CExperimentSetupDlg> m_pExperimentSetupDlg{nullptr, nullptr};  // Experiment Setup dialog object
    OwnedObject<CScalingDlg> m_pScalingDlg{nullptr, nullptr};                  // Display Scaling dialog object
    fw::StatusBar* m_wndStatusBar = nullptr;   // the frame's status bar (owned by the window)
    fw::ToolBar* m_wndToolBar = nullptr;       // the frame's toolbar (owned by the window)
    // The half the camera was last programmed with; SettingsNone when the camera has to be
    // programmed again. Kept apart from CVantorApp::m_nSettingsMode, the half the property sheet
    // edits: opening the sheet never spares the camera its programming. Set by a successful
    // ApplyCameraSettings, cleared by an experiment selection, a camera switch and by whoever
    // changes the current experiment's camera settings.
    SettingsHalf m_nProgrammedHalf = SettingsNone;
    // True when the camera holds half h already (the run commands then skip the programming).
    bool CameraHoldsHalf(SettingsHalf h) const { return h != SettingsNone && m_nProgrammedHalf == h; }

private:
    // The message map: every command and update handler of the main frame.
    void RegisterHandlers();
    // CCD Information, ADC Offset and Select Camera (MainFrameCameraDlgs.cpp).
    void RegisterCameraDialogCommands();
    // The help commands: no help file is installed.
    void ShowNoHelpFile();
    // The remembered camera's number for indexing: "LAST CAMERA" when it is 0 to 7, else 0.
    int RememberedCamera() const;

    // Region choice, origins and sizes of both halves back from the current experiment's slot.
    void RestoreRegion();
    // Switches ROI mode off and removes every document's region tracker.
    void RemoveRegionTrackers();
};
