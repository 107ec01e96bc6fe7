// Focus, Scan and Video: the commands that start and stop the continuous runs, and the
// new-image command.
#include "program/VantorApp.h"

#include "program/AppRunScope.h"
#include "app/LoopDocument.h"
#include "document/VantorDoc.h"
#include "framework/StringTable.h"
#include "framework/WaitCursor.h"
#include "mainwnd/ChildFrame.h"
#include "mainwnd/MainFrame.h"
#include "resources/AppStringIds.h"
#include "resources/CommandIds.h"

#include <QPointer>

#include <cstdio>

namespace {

std::string runText(int id, long counter)
{
    char text[128];
    std::snprintf(text, sizeof text, fw::loadString(id).c_str(), counter);
    return text;
}

}  // namespace

bool CVantorApp::ProgramHalf(SettingsHalf h)
{
    // Decided by what the camera holds, not by the half the property sheet edits.
    CMainFrame* frame = MainFrame();
    if (!frame)
        return false;
    if (!frame->CameraHoldsHalf(h) && !frame->ApplyCameraSettings(h))
        return false;
    RecordSettingsHalf(h);
    return true;
}

bool CVantorApp::PrepareHalf(SettingsHalf h)
{
    if (!ProgramHalf(h)) {
        SetMode(ModeIdle);
        SetOpModeWindow(ModeIdle);
        return false;
    }
    CopyHalfRegion(h);
    if (half(m_activeExperiment.imageType, h) == ImageNormal) {
        if (!IsBiasValid())
            CheckCamera();
        if (!IsDarkValid() && !LoadDarkFrame()) {
            SetMode(ModeIdle);
            SetOpModeWindow(ModeIdle);
            return false;
        }
    }
    return true;
}

bool CVantorApp::StartLoopRun(OperatingMode mode, SettingsHalf h)
{
    BeginRun();
    if (!PrepareHalf(h)) {
        EndRun();
        return false;
    }
    const int own = mode == ModeFocus ? cmd::Focus : cmd::Scan;
    if (mode == ModeFocus)
        SetFocusing(true);
    else
        SetScanning(true);
    m_nImageCounter = 1;
    SetReady(false);
    SetStopRequest(false);
    m_bAutoExposureOk = 0;
    for (int button : {cmd::Acquire, cmd::Focus, cmd::Scan, cmd::Video})
        if (button != own)
            SetToolbarEnabled(button, false);
    SetToolbarChecked(own, true);
    SetLevelsPane(runText(mode == ModeFocus ? res::IDS_FOCUS_MODE_IMAGE : res::IDS_SCAN_MODE_IMAGE,
                          m_nImageCounter));
    SetOpModeWindow(mode);
    SetMode(mode);
    m_bApplyCorrection = half(m_activeExperiment.imageType, h) == ImageNormal ? 1 : 0;
    return true;
}

void CVantorApp::FinishLoopRun(OperatingMode mode)
{
    if (mode == ModeFocus)
        SetFocusing(false);
    else
        SetScanning(false);
    SetReady(true);
    SetToolbarEnabled(mode == ModeFocus ? cmd::Focus : cmd::Scan, true);
    SetOpModeWindow(ModeIdle);
}

void CVantorApp::RunLoop(OperatingMode mode, SettingsHalf h, const std::string& title)
{
    if (QPointer<CVantorDoc> doc = FindReusableDocument(h, false)) {
        CopyHalfExposureTime(h);
        doc->m_bUnsaved = 1;
        // A Focus loop follows the window's buffer: three frames are a circular buffer.
        {
            LoopDocumentMark looping(doc);
            if (mode == ModeFocus && doc->m_nFrames > 1)
                doc->RunFocusCircular();
            else
                doc->RunContinuous();
        }
        FinishLoopRun(mode);
        WarnIfSaturated(doc);
        if (doc && !title.empty())
            doc->setTitle(title);
        EndRun();
        return;
    }

    // A new window: its first activation shows the first image and runs the loop.
    OpenRunWindow(title);
    FinishLoopRun(mode);
    EndRun();
}

void CVantorApp::OnFocus()
{
    fw::WaitCursor wait;
    BringMainWindowToTop();

    // Given while Focus or Video runs: stop it.
    if (Mode() == ModeFocus || Mode() == ModeVideo) {
        SetToolbarEnabled(cmd::Focus, false);
        SetMode(ModeIdle);
        SetStopRequest(true);
        SetVideo(false);
        return;
    }
    if (IsRunInProgress())
        return;

    RunScope run(*this);
    if (!StartLoopRun(ModeFocus, SettingsFocus))
        return;

    RunLoop(ModeFocus, SettingsFocus, fw::loadString(res::IDS_FOCUS_TITLE));
}

void CVantorApp::OnScan()
{
    fw::WaitCursor wait;
    BringMainWindowToTop();

    if (Mode() == ModeScan) {
        SetToolbarEnabled(cmd::Scan, false);
        SetMode(ModeIdle);
        SetStopRequest(true);
        return;
    }
    if (IsRunInProgress())
        return;

    RunScope run(*this);
    if (!StartLoopRun(ModeScan, SettingsAcquire))
        return;

    RunLoop(ModeScan, SettingsAcquire, std::string());
}

void CVantorApp::OnVideo()
{
    BringMainWindowToTop();

    // Given while the video run goes on: stop it.
    if (Video() || Mode() == ModeVideo) {
        SetVideo(false);
        SetReady(true);
        SetToolbarEnabled(cmd::Video, false);
        SetMode(ModeIdle);
        return;
    }
    // Given while a Focus or Scan run goes on: only the mode returns to idle, which ends the
    // loop at its next check. The run keeps its ready flag, so that nothing else starts before
    // it ends. An acquisition's wait does not read the mode; its mode stays, so that its own
    // command can still stop it.
    if (IsRunInProgress()) {
        if (Mode() == ModeFocus || Mode() == ModeScan) {
            SetToolbarEnabled(cmd::Video, false);
            SetMode(ModeIdle);
        }
        return;
    }

    RunScope run(*this);
    BeginRun();
    SetVideo(true);
    SetReady(false);
    m_nImageCounter = 0;
    SetMode(ModeVideo);
    SetLevelsPane(runText(res::IDS_VIDEO_MODE_IMAGE, m_nImageCounter));
    SetToolbarEnabled(cmd::Scan, false);
    SetToolbarEnabled(cmd::Focus, false);
    SetToolbarEnabled(cmd::Acquire, false);
    SetToolbarChecked(cmd::Video, true);
    SetOpModeWindow(ModeVideo);

    // The document's construction runs the whole video loop.
    QPointer<CVantorDoc> doc = static_cast<CVantorDoc*>(newDocument());
    SetMode(ModeIdle);
    CloseTemporaryDocument(doc);
    SetVideo(false);
    EndRun();
}

void CVantorApp::NewImage(int32_t width, int32_t height)
{
    if (IsRunInProgress())
        return;
    SetMode(ModeNewImage);
    SetImageSize(width, height);
    newDocument();
    // The first activation returns to ModeIdle; also when no window could be made.
    if (Mode() == ModeNewImage)
        SetMode(ModeIdle);
}

void CVantorApp::CloseTemporaryDocument(CVantorDoc* doc)
{
    QPointer<CVantorDoc> guard(doc);
    if (!guard || guard->isClosing())
        return;
    guard->m_nState = DocIdle;
    const auto frames = guard->frames();
    if (frames.empty()) {
        guard->onCloseDocument();
        return;
    }
    for (fw::ChildFrame* f : frames) {
        if (auto* child = dynamic_cast<CChildFrame*>(f))
            child->OnClose();
        else
            f->closeFrame();
    }
}
