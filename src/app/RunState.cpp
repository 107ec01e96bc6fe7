// The run state: the operating mode, the run flags, the requests and the change flags,
// changed here only.
#include "app/VantorApp.h"

#include "resources/CommandIds.h"

bool CVantorApp::IsRunInProgress() const
{
    return m_nRunDepth > 0 || m_nMode != ModeIdle || !m_bReady || m_bFocusing || m_bScanning ||
           m_bVideo;
}

void CVantorApp::SetMode(OperatingMode mode) { m_nMode = mode; }

void CVantorApp::ReturnToIdle() { m_nMode = ModeIdle; }

void CVantorApp::SetReady(bool ready) { m_bReady = ready ? 1 : 0; }
void CVantorApp::SetStopRequest(bool on) { m_bStopRequest = on ? 1 : 0; }
void CVantorApp::SetQuitRequest(bool on) { m_bQuitRequest = on ? 1 : 0; }
void CVantorApp::SetFocusing(bool on) { m_bFocusing = on ? 1 : 0; }
void CVantorApp::SetScanning(bool on) { m_bScanning = on ? 1 : 0; }
void CVantorApp::SetVideo(bool on) { m_bVideo = on ? 1 : 0; }
void CVantorApp::SetExposureChanged(bool on) { m_bExposureChanged = on ? 1 : 0; }
void CVantorApp::SetGainChanged(bool on) { m_bGainChanged = on ? 1 : 0; }
void CVantorApp::SetSetpointChanged(bool on) { m_bSetpointChanged = on ? 1 : 0; }

void CVantorApp::BeginRun()
{
    m_bStopRequest = 0;
    m_bQuitRequest = 0;
}

void CVantorApp::EndRun()
{
    ReturnToIdle();
    m_bReady = 1;
    m_bStopRequest = 0;
    m_bQuitRequest = 0;
    SetOpModeWindow(ModeIdle);
    for (int id : {cmd::Focus, cmd::Acquire, cmd::Scan, cmd::Video}) {
        SetToolbarEnabled(id, m_bCameraOpen != 0);
        SetToolbarChecked(id, false);
    }
}
