// The run state: the operating mode, the run flags, the requests and the change flags,
// changed here only.
#include "app/VantorApp.h"

#include "resources/CommandIds.h"

bool AppState::IsRunInProgress() const
{
    // Any one of these means a run is in progress: a command on the stack, a mode other than idle,
    // an unfinished acquisition or a running loop.
    return m_nRunDepth > 0 || m_nMode != ModeIdle || !m_bReady || m_bFocusing || m_bScanning ||
           m_bVideo;
}

void AppState::SetMode(OperatingMode mode) { m_nMode = mode; }

void AppState::EndAcquisition()
{
    m_bReady = 1;
    m_nMode = ModeIdle;
    SetOpModeWindow(ModeIdle);
}

void AppState::AbandonRun()
{
    m_nMode = ModeIdle;
    m_bReady = 1;
    // Video is left as it is; only the Focus and Scan flags clear.
    m_bFocusing = 0;
    m_bScanning = 0;
    SetOpModeWindow(ModeIdle);
}

void AppState::AbandonExposure()
{
    m_nMode = ModeIdle;
    SetOpModeWindow(ModeIdle);
}

void AppState::EndNewImage()
{
    if (m_nMode == ModeNewImage)
        m_nMode = ModeIdle;
}

void AppState::StopRun()
{
    m_bStopRequest = 1;
    // The stop request stays raised until BeginRun or EndRun clears it.
    m_nMode = ModeIdle;
}

void AppState::StopVideo() { m_nMode = ModeIdle; }

void AppState::CloseDuringRun()
{
    // Ready and the requests stay as they are, unlike QuitDuringRun.
    m_nMode = ModeIdle;
    m_bScanning = 0;
    m_bFocusing = 0;
}

void AppState::QuitDuringRun()
{
    m_nMode = ModeIdle;
    m_bQuitRequest = 1;
    m_bReady = 1;
    m_bScanning = 0;
    m_bFocusing = 0;
}

// Each setter stores 0 or 1, so these flags only ever read back as 0 or 1.
void AppState::SetReady(bool ready) { m_bReady = ready ? 1 : 0; }
void AppState::SetStopRequest(bool on) { m_bStopRequest = on ? 1 : 0; }
void AppState::SetQuitRequest(bool on) { m_bQuitRequest = on ? 1 : 0; }
void AppState::SetFocusing(bool on) { m_bFocusing = on ? 1 : 0; }
void AppState::SetScanning(bool on) { m_bScanning = on ? 1 : 0; }
void AppState::SetVideo(bool on) { m_bVideo = on ? 1 : 0; }
void AppState::SetExposureChanged(bool on) { m_bExposureChanged = on ? 1 : 0; }
void AppState::SetGainChanged(bool on) { m_bGainChanged = on ? 1 : 0; }
void AppState::SetSetpointChanged(bool on) { m_bSetpointChanged = on ? 1 : 0; }

void AppState::EnterRunCommand() { ++m_nRunDepth; }
// Must pair with EnterRunCommand; IsRunInProgress holds while the count is above zero.
void AppState::LeaveRunCommand() { --m_nRunDepth; }

void AppState::BeginRun()
{
    // Cleared at the start so that a request left over from an earlier run does not end this one.
    m_bStopRequest = 0;
    m_bQuitRequest = 0;
}

void AppState::EndRun()
{
    m_nMode = ModeIdle;
    m_bReady = 1;
    m_bStopRequest = 0;
    m_bQuitRequest = 0;
    SetOpModeWindow(ModeIdle);
    for (int id : {cmd::Focus, cmd::Acquire, cmd::Scan, cmd::Video}) {
        // The four mode buttons are released, and enabled only while a camera is open.
        SetToolbarEnabled(id, m_bCameraOpen != 0);
        SetToolbarChecked(id, false);
    }
}
