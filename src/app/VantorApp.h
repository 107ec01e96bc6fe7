#pragma once
// The application's state, the part of the application object that every folder reads: the run
// state, the profile settings, the experiment table of the open camera, the camera record, the
// bias and dark frames, and the ways to the main window. The application object, CVantorApp
// (program/VantorApp.h), extends it with the commands; every other part reaches the state
// through theApp().
#include "app/AppCommands.h"
#include "app/AppTypes.h"
#include "app/ExperimentFile.h"
#include "app/ExperimentRecord.h"
#include "app/ProfileSettings.h"
#include "app/RecentImageList.h"
#include "camera/CalibrationPixels.h"
#include "camera/CameraRegion.h"
#include "camera/CorrectionAmounts.h"
#include "camera/Pixels.h"
#include "camera/CameraState.h"
#include "framework/Application.h"
#include "framework/Command.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

class CVantorDoc;


// The profile's members (m_nOpenFileType, m_nBadPixelCount, the ratios, m_nLastCamera,
// m_nSubtractType, m_strSubtractFile, m_nCurrentExperiment, m_nLastDarkNumber, m_nSaveFileType)
// are the application's own, held in its ProfileSettings.
class AppState : public fw::Application, public AppCommands, public ProfileSettings {
public:
    AppState();
    ~AppState() override;

    AppState(const AppState&) = delete;
    AppState& operator=(const AppState&) = delete;

    // --- Experiments and the experiment file
    void LoadExperiments(int cameraNumber, char firstLetter);
    void SaveExperiments(int cameraNumber, char letter);

    // --- Bias and dark frames
    bool IsBiasValid() const;                              // the bias frame covers the camera region
    bool IsDarkValid() const;                              // the dark frame covers the camera region
    void DropDarkFrame();                                  // no dark frame; its memory given back
    // Another camera, or the end: neither frame nor their regions, the memory given back.
    void ForgetCalibrationFrames();
    // Subtracts the bias frame and the dark frame times darkScale from a frame of rowLength x
    // rows pixels taken with region (calib::subtractCalibration, through the amounts kept for
    // a run's frames). False, the frame left as it is, when the frames do not serve it.
    bool SubtractCalibrationFrames(MonoPixel* frame, int64_t rowLength, int64_t rows,
                                   const StoredRegion& region, double darkScale, int levels);
    // What the last SubtractCalibrationFrames did, and the amounts' buffer (tests, benchmarks).
    const calib::CorrectionAmounts& CorrectionAmounts() const { return m_correctionAmounts; }

    // --- The image about to be opened or created, which its new window is sized for
    int32_t ImageWidth() const { return m_nImageWidth; }
    int32_t ImageHeight() const { return m_nImageHeight; }
    void SetImageSize(int32_t width, int32_t height);

    // --- The peak of the image measured or shown last, which the automatic exposure starts from
    bool LastPeakValid() const { return m_bLastPeakValid != 0; }
    int32_t LastPeak() const { return m_nLastPeak; }
    void RecordLastPeak(int32_t peak);
    void ForgetLastPeak();

    // A run or an acquisition command is in progress: no other run may start and no document
    // may be created (the running mode's own command still stops it).
    bool IsRunInProgress() const;
    // The run events of the windows and documents, each the run state's whole change (the mode
    // is ModeIdle after each; a loop or wait that reads the mode sees it). The commands set the
    // mode through SetMode.
    // An acquisition has its image, or a window was activated outside Focus and Scan: ready,
    // and the operating-mode window idle.
    void EndAcquisition();
    // A Focus or Scan loop failed: ready, neither flag, the operating-mode window idle.
    void AbandonRun();
    // An exposure of the automatic search could not be set up (the failure shown): the
    // operating-mode window idle; the command ends the rest.
    void AbandonExposure();
    // The new image of RGB Merge is made: ModeNewImage ends (another mode stays).
    void EndNewImage();
    // A second press of the running mode's button: Acquire, Focus and Scan raise the stop
    // request; Video's loop reads the mode alone.
    void StopRun();
    void StopVideo();
    // An image window closes during a run: neither Focus nor Scan goes on.
    void CloseDuringRun();
    // The main window closes during a run: the quit request raised, ready, neither Focus nor
    // Scan goes on.
    void QuitDuringRun();
    // The run state as everyone reads it: the operating mode, the run flags and requests (0 or
    // 1), and the change flags the property sheet raises and the loops take.
    OperatingMode Mode() const { return m_nMode; }
    int32_t Ready() const { return m_bReady; }
    int32_t StopRequest() const { return m_bStopRequest; }
    int32_t QuitRequest() const { return m_bQuitRequest; }
    int32_t Focusing() const { return m_bFocusing; }
    int32_t Scanning() const { return m_bScanning; }
    int32_t Video() const { return m_bVideo; }
    uint8_t ExposureChanged() const { return m_bExposureChanged; }
    uint8_t GainChanged() const { return m_bGainChanged; }
    uint8_t SetpointChanged() const { return m_bSetpointChanged; }
    // ... and changed, here only (app/RunState.cpp).
    void SetReady(bool ready);
    void SetStopRequest(bool on);
    void SetQuitRequest(bool on);
    void SetFocusing(bool on);
    void SetScanning(bool on);
    void SetVideo(bool on);
    void SetExposureChanged(bool on);
    void SetGainChanged(bool on);
    void SetSetpointChanged(bool on);
    // The recorded half: the half the property sheet edits, recorded by the runs and the camera
    // window (SettingsNone: none since the working copy changed); and the half that edits then,
    // Acquire unless it is Focus.
    SettingsHalf SettingsMode() const { return m_nSettingsMode; }
    SettingsHalf EditedHalf() const;
    // A run programs the camera with half h, or the camera window shows half h: h is recorded.
    void RecordSettingsHalf(SettingsHalf h);
    // The working copy changed (Apply while idle, another experiment, Experiment Setup's OK):
    // no half is recorded.
    void ForgetSettingsHalf();
    // The camera record's exposure time := the half's; its exposure mode := the half's.
    void CopyHalfExposureTime(SettingsHalf h);
    void CopyHalfExposureMode(SettingsHalf h);

    // --- The main window, as the documents and views reach it
    void SetLevelsPane(const std::string& text);   // a run text in the levels pane, shown at once
    void SetOpModeWindow(OperatingMode mode);      // the operating-mode buttons, when it has a window
    void HoldOpModeWindow(bool hold);              // every operating-mode button off, or back
    bool HasCameraPropertySheet() const;           // the camera property window exists
    bool HasColorCamera() const;                   // the open camera has a colour mosaic
    bool IsRoiMode() const;                        // Set ROI is on: a drag in an image sets the region
    void CursorLeftImage();                        // the pixel pane follows the cursor off an image
    // Tell the main frame from the event loop that a view's colour levels were worked out, or
    // that a balance point was picked.
    void PostViewLevelsChanged();
    void PostBalancePointPicked();
    // Shows the main frame's Color Balance window, or takes it away when it is shown.
    void ToggleColorBalanceWindow();

    // --- Members
    double m_dDarkExposure = 0.0;       // exposure of the dark frame, seconds
    int32_t m_bAutoExposureOk = 0;      // result of the last automatic-exposure search
    int32_t m_bApplyCorrection = 0;     // the last Acquire, Focus or Scan used ImageNormal
    int32_t m_bSeveralCameras = 0;      // more than one camera is attached
    char m_cExperimentLetter = 0;       // letter of the current experiment file
    int32_t m_nImageCounter = 0;        // frame number shown by a running Focus, Scan or Video loop
    CameraState m_camera{};             // the open camera's record
    std::unique_ptr<RecentImageList> m_pImageMRU;    // the application's own recent-image list
    int32_t m_bCameraOpen = 0;          // a camera is open
    int32_t m_bLibraryReady = 0;        // InitLibrary succeeded
    int32_t m_bExposureReady = 0;       // InitExposure succeeded
    int32_t m_bPrinting = 0;            // printing is in progress
    calib::CalibrationPixels m_pBias;   // bias frame; empty: none
    calib::CalibrationPixels m_pDark;   // bias-subtracted dark frame; empty: none
    StoredRegion m_biasRegion{};        // region the bias frame covers
    StoredRegion m_darkRegion{};        // region the dark frame covers
    ExperimentSlots m_experiments{};    // the experiment table, slots 0 to 25
    ExperimentRecord m_activeExperiment{};  // the working copy every part reads
    int32_t m_nExperiments = 0;         // slots in use, 0 to 26
    std::string m_strProgramDir;        // program folder: experiment and dark files

protected:
    // Every change of the operating mode of the commands (app/RunState.cpp).
    void SetMode(OperatingMode mode);
    // Start and end of every run: the stop and quit requests are cleared; the end also
    // returns to ModeIdle with the ready flag set, the operating-mode window idle and the
    // four mode buttons enabled and released.
    void BeginRun();
    void EndRun();
    // A run command begins or ends on the stack (the outer command and any nested stop press);
    // while one is active, IsRunInProgress holds.
    void EnterRunCommand();
    void LeaveRunCommand();
    // The main window's toolbar.
    void SetToolbarEnabled(int id, bool enabled);
    void SetToolbarChecked(int id, bool checked);
    void BringMainWindowToTop();
    // The camera record's region := the half's region, each value taken as 16 bits.
    void CopyHalfRegion(SettingsHalf h);

private:
    friend struct RunStateTestAccess;   // tests that start in a mode (tests/support)

    // The run state, written only in app/RunState.cpp.
    OperatingMode m_nMode = ModeIdle;   // what the program is doing (uint8)
    int32_t m_bScanning = 0;            // a Scan run goes on
    int32_t m_bFocusing = 0;            // a Focus run goes on
    int32_t m_bReady = 0;               // no acquisition command in progress
    int32_t m_bStopRequest = 0;         // a running acquisition is to stop
    int32_t m_bVideo = 0;               // the video loop runs
    int32_t m_bQuitRequest = 0;         // the main window closes during an acquisition
    uint8_t m_bExposureChanged = 0;     // the sheet's Apply changed the exposure
    uint8_t m_bGainChanged = 0;         // ... the multiplication gain
    uint8_t m_bSetpointChanged = 0;     // ... the set point

    // Run commands active on the stack (the outer command and any nested stop press).
    int m_nRunDepth = 0;

    // The recorded half (app/HalfToCamera.cpp).
    SettingsHalf m_nSettingsMode = SettingsAcquire;  // half the sheet edits; recorded by the runs

    int32_t m_nImageWidth = 0;          // size of the image about to be opened or created
    int32_t m_nImageHeight = 0;
    int32_t m_bLastPeakValid = 0;       // m_nLastPeak holds a measured peak
    int32_t m_nLastPeak = 0;            // peak of the image measured or shown last

    // The amounts the frames of a run lose, made from m_pBias and m_pDark and keyed by them.
    calib::CorrectionAmounts m_correctionAmounts;
};

// The application's state of the one application object (the framework's current application).
inline AppState& theApp() { return *static_cast<AppState*>(fw::app()); }
