#pragma once
// The application object: start-up and shut-down, File Open and the recent images, the
// acquisition commands (Acquire, Focus, Scan, Video, Calibrate) and the bias and dark frames
// they take, over the application's state (app/VantorApp.h) that every other part reads.
#include "app/VantorApp.h"

#include "framework/Command.h"

#include <cstdint>
#include <cstdio>
#include <string>

class QEvent;
class QObject;
class CMainFrame;
class CVantorDoc;

class CVantorApp : public AppState {
public:
    CVantorApp();
    ~CVantorApp() override;

    // Framework hooks.
    bool initInstance() override { return InitInstance(); }
    int exitInstance() override { return ExitInstance(); }
    bool preTranslateMessage(QObject* target, QEvent* event) override
    {
        return PreTranslateMessage(target, event);
    }

    // --- Start-up, shut-down, message pre-translation
    bool InitInstance();                                   // false: end the program at once
    int ExitInstance();                                    // the exit code: 1 when a library call failed
    bool PreTranslateMessage(QObject* target, QEvent* event);  // true: the message was consumed

    // --- File Open, recent images, file-type probe, Close All
    void OnFileOpen();
    void OnOpenRecentFile1();
    void OnOpenRecentFile2();
    void OnOpenRecentFile3();
    void OnOpenRecentFile4();
    void OnUpdateRecentFileMenu(fw::CommandUi& ui);
    // File Open and the recent entries after the first: no document is opened during a run.
    void OnUpdateOpenDocument(fw::CommandUi& ui);
    void OpenRecentFile(int index);                        // entry 0 to 3
    bool ProbeImageFile(const std::string& path);          // refines m_nOpenFileType, sets the image size
    void ShowProbeRefusal() const;  // why the last probe refused the file
    std::string m_strProbeRefusal;   // the reader's message for a file the probe refused
    void OnCloseAll();
    void OpenDroppedFile(const std::string& path) override;  // typed by its path, then probed

    // --- Acquire command
    void OnAcquire() override;

    // --- Focus, Scan, Video and the new-image command
    void OnFocus() override;
    void OnScan() override;
    void OnVideo() override;
    void NewImage(int32_t width, int32_t height) override;  // blank image for RGB Merge

    // --- Bias and dark frames
    void CheckCamera();                                    // silent camera check: a fresh bias frame
    bool LoadDarkFrame();                                  // true: dark and bias frames are in place
    // Opens a dark file of the program folder and checks that it covers the half's region; on
    // success the file is left open at the display high level and pixelCount holds width x height.
    bool CheckDarkFile(const std::string& name, std::FILE*& file, int64_t& pixelCount);
    bool OnCalibrate();                                    // the command path ignores the result

    // --- About box
    void OnAppAbout();

    // The main window; null before InitInstance made it.
    CMainFrame* MainFrame() const;

private:
    // Marks a run command as active while it lasts (program/AppRunScope.h).
    class RunScope;

    // Helpers shared by the run commands.
    // Programs the camera with half h unless it holds that half already, then records h as the
    // current half; false (the failure reported) ends the command.
    bool ProgramHalf(SettingsHalf h);
    // Programs the camera with half h when needed, copies its region into the camera record
    // and makes sure that a corrected run has bias and dark frames; false ends the command.
    bool PrepareHalf(SettingsHalf h);
    // Start of a Focus (ModeFocus) or Scan (ModeScan) run with half h: the camera prepared, the
    // run flags and counter set, the other mode buttons disabled, the status text written and
    // the mode set. False when the preparation failed; the run has then ended.
    bool StartLoopRun(OperatingMode mode, SettingsHalf h);
    // End of a Focus or Scan run: its flag cleared, ready, its button enabled, the
    // operating-mode window idle.
    void FinishLoopRun(OperatingMode mode);
    // The active image window's document when the reuse test of the command passes, else null.
    CVantorDoc* FindReusableDocument(SettingsHalf h, bool acquireCommand);
    // "Exposure aborted by user." with the flags and buttons reset.
    void ReportAbort();
    // Sets the document of a temporary window DocIdle and closes its window.
    void CloseTemporaryDocument(CVantorDoc* doc);
    // "Warning!  One or more colors are in saturation..." when the document is saturated.
    void WarnIfSaturated(const CVantorDoc* doc);
    // The shared path of Focus and Scan: the loop in the reusable active window, or in a new
    // window whose first activation runs it; then the saturation warning, the title (when one is
    // given) and the end of the run.
    void RunLoop(OperatingMode mode, SettingsHalf h, const std::string& title);
    // A new image window for a run: waits until its image is shown, warns on saturation and
    // gives it the title when one is given. The document, or null when it is gone.
    CVantorDoc* OpenRunWindow(const std::string& title);
    // While the document waits to be shown, dispatches waiting messages.
    void WaitWhileAcquired(CVantorDoc* doc);
    // Internal work of the Calibrate command path.
    void OnCalibrateCommand();
};
