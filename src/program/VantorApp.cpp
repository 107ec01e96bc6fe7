// The application object: construction, start-up, shut-down, the profile, the experiments and
// the helpers the run commands share.
#include "program/VantorApp.h"

#include "program/AppRunScope.h"
#include "app/DefaultExperiments.h"
#include "app/ProfileSettings.h"
#include "app/ProgramFolder.h"
#include "camera/CameraAccess.h"
#include "camera/CameraClock.h"
#include "cameralib/CameraLibrary.h"
#include "display/VantorView.h"
#include "document/VantorDoc.h"
#include "files/TemporaryFiles.h"
#include "framework/DocTemplate.h"
#include "framework/MessageBox.h"
#include "framework/Profile.h"
#include "framework/Pump.h"
#include "framework/StringTable.h"
#include "mainwnd/AboutDlg.h"
#include "mainwnd/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "mainwnd/OpModeDlg.h"
#include "mainwnd/SplashWnd.h"
#include "resources/AppStringIds.h"
#include "resources/CommandIds.h"

#include <QCoreApplication>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include <cstdio>

// Each command or update id is bound to a lambda that captures this, so the handlers act on this
// application object.
CVantorApp::CVantorApp()
{
    // In the order of the application's message map; the first entry for an id wins.
    onCommand(cmd::About, [this] { OnAppAbout(); });
    onCommand(cmd::Acquire, [this] { OnAcquire(); });
    onCommand(cmd::RecentFile1, [this] { OnOpenRecentFile1(); });
    onCommand(cmd::RecentFile2, [this] { OnOpenRecentFile2(); });
    onCommand(cmd::RecentFile3, [this] { OnOpenRecentFile3(); });
    onCommand(cmd::RecentFile4, [this] { OnOpenRecentFile4(); });
    // Recent entry 1 has its own update handler, while entries 2 to 4 share OnUpdateOpenDocument
    // with File Open.
    onUpdate(cmd::RecentFile1, [this](fw::CommandUi& ui) { OnUpdateRecentFileMenu(ui); });
    for (int id : {cmd::RecentFile2, cmd::RecentFile3, cmd::RecentFile4})
        onUpdate(id, [this](fw::CommandUi& ui) { OnUpdateOpenDocument(ui); });
    onCommand(cmd::FileOpen, [this] { OnFileOpen(); });
    onUpdate(cmd::FileOpen, [this](fw::CommandUi& ui) { OnUpdateOpenDocument(ui); });
    onCommand(cmd::Focus, [this] { OnFocus(); });
    onCommand(cmd::Scan, [this] { OnScan(); });
    onCommand(cmd::CloseAll, [this] { OnCloseAll(); });
    onCommand(cmd::Calibrate, [this] { OnCalibrateCommand(); });
    onCommand(cmd::Video, [this] { OnVideo(); });
}

CVantorApp::~CVantorApp() = default;

// Null when there is no main window yet, after ExitInstance cleared it, or when the main window is
// not a CMainFrame.
CMainFrame* CVantorApp::MainFrame() const { return dynamic_cast<CMainFrame*>(mainWindow()); }

bool CVantorApp::InitInstance()
{
    // The camera library takes its time from the program's clock.
    installCameraLibraryClock();

    // Command line: "--no-splash" starts without the splash window.
    const QStringList args = QCoreApplication::arguments();
    // The argument must match exactly, so any other spelling or case still shows the splash.
    CSplashWnd::EnableSplash(!args.contains(QStringLiteral("--no-splash")));

    SetMode(ModeIdle);
    m_strProgramDir = ProgramFolder();
    // Temporary files that killed saves left in the program folder.
    removeAbandonedTemporaryFilesIn(m_strProgramDir);
    // Set before the recent-image list and ProfileSettings are read, so those reads use this key.
    fw::Profile::setRegistryKey(kProfileRegistryKey);

    m_pImageMRU = std::make_unique<RecentImageList>();
    m_pImageMRU->Read();

    ProfileSettings::Read();
    // The message is formatted into a fixed 1024-byte buffer, and snprintf cuts a longer text at
    // that size.
    if (fw::Profile::fileRefused()) {
        char text[1024];
        std::snprintf(text, sizeof text, fw::loadString(res::IDS_PROFILE_TOO_LARGE).c_str(),
                      fw::Profile::filePath().c_str());
        fw::messageBox(text, fw::MsgIcon::Warning);
    }
    // Start-up holds no bias or dark frames, so a corrected run must take or load them first.
    ForgetCalibrationFrames();

    setDocTemplate(fw::DocTemplate::make<CVantorDoc, CChildFrame, CVantorView>("Image"));

    auto* frame = new CMainFrame();
    // Falls back to 1024 x 768 when there is no primary screen.
    QSize screen(1024, 768);
    if (QScreen* s = QGuiApplication::primaryScreen())
        screen = s->size();
    const QRect place = CMainFrame::PreCreateWindow(screen);
    frame->move(place.topLeft());
    frame->resize(place.size());
    setMainWindow(frame);
    // A nonzero OnCreate means failure: the main-window pointer is cleared before the frame is
    // deleted, and false ends the program.
    if (frame->OnCreate() != 0) {
        setMainWindow(nullptr);
        delete frame;
        return false;
    }

    frame->setAcceptDroppedFiles(true);

    // ExitInstance saves the experiments under m_nLastCamera and m_cExperimentLetter, so these
    // values decide what is written back at exit.
    m_cExperimentLetter = 'A';
    LoadExperiments(m_nLastCamera, 'A');
    frame->RebuildExperimentMenu();

    // Run flags and change markers start cleared, and SetReady(true) comes last, once the rest is
    // in place.
    SetQuitRequest(false);
    SetScanning(false);
    SetFocusing(false);
    SetVideo(false);
    ForgetLastPeak();
    m_bSeveralCameras = 0;
    m_bPrinting = 0;
    SetExposureChanged(false);
    SetGainChanged(false);
    SetSetpointChanged(false);
    SetReady(true);
    m_dDarkExposure = 10.0;
    ForgetSettingsHalf();
    return true;
}

int CVantorApp::ExitInstance()
{
    int exitCode = 0;
    CameraLibrary& lib = cameraLibrary();
    // Both uninitialise calls are always made; each failure shows its error and sets the exit code
    // to 1, but shut-down continues.
    if (!lib.UninitExposure()) {
        CamShowError(lib.GetLastErrorCode(),
                     fw::loadString(res::IDS_UNINIT_EXPOSURE_FAILED).c_str());
        exitCode = 1;
    }
    if (!lib.UninitLibrary()) {
        CamShowError(lib.GetLastErrorCode(), fw::loadString(res::IDS_UNINIT_LIBRARY_FAILED).c_str());
        exitCode = 1;
    }

    // The list is checked because it only exists once InitInstance has made it.
    if (m_pImageMRU)
        m_pImageMRU->Write();

    ProfileSettings::Write();

    SaveExperiments(m_nLastCamera, m_cExperimentLetter);

    ForgetCalibrationFrames();
    m_pImageMRU.reset();
    // Documents are closed and deferred destruction is run while the frame still exists; the frame
    // pointer is cleared before the frame is deleted.
    if (fw::MdiFrame* frame = mainWindow()) {
        // No document outlives the windows it is shown in.
        closeAllDocuments();
        fw::runPendingDestruction();
        setMainWindow(nullptr);
        delete frame;
    }
    return exitCode;
}

bool CVantorApp::PreTranslateMessage(QObject* target, QEvent* event)
{
    // The splash window sees each event first; when it consumes one, the framework's own
    // pre-translation is skipped.
    if (CSplashWnd::PreTranslateAppMessage(event))
        return true;
    return fw::Application::preTranslateMessage(target, event);
}

// --- About box

void CVantorApp::OnAppAbout()
{
    CAboutDlg about;
    about.runModal();
}

void CVantorApp::WarnIfSaturated(const CVantorDoc* doc)
{
    // A null or unsaturated document shows nothing.
    if (doc && doc->m_bSaturated)
        fw::messageBox(res::IDS_SATURATION_WARNING);
}

CVantorDoc* CVantorApp::OpenRunWindow(const std::string& title)
{
    // QPointer turns null if the document is deleted while WaitWhileAcquired dispatches messages,
    // so the checks below and the return value give null instead of a dangling pointer.
    QPointer<CVantorDoc> doc = static_cast<CVantorDoc*>(newDocument());
    if (doc) {
        WaitWhileAcquired(doc);
        WarnIfSaturated(doc);
        // Checked again because the document can be deleted during the waits above; an empty title
        // keeps the document's own title.
        if (doc && !title.empty())
            doc->setTitle(title);
    }
    return doc;
}

void CVantorApp::WaitWhileAcquired(CVantorDoc* doc)
{
    // The first activation shows the image; dispatch what it left waiting until it has.
    // Stops when nothing more is waiting, so that an image that stays unrendered (a stopped
    // exposure) cannot hold the command forever.
    QPointer<CVantorDoc> guard(doc);
    // Ends when the document leaves DocAcquired, is deleted (the guard turns null), or pumpOne
    // finds nothing to dispatch.
    while (guard && guard->m_nState == DocAcquired) {
        if (!fw::pumpOne())
            break;
    }
}
