// The run state: the operating mode, the run flags and the requests, changed here only.
#include "app/VantorApp.h"

#include "resources/CommandIds.h"

bool CVantorApp::IsRunInProgress() const
{
    return m_nRunDepth > 0 || m_nMode != ModeIdle || !m_bReady || m_bFocusing || m_bScanning ||
           m_bVideo;
}

void CVantorApp::SetMode(OperatingMode mode) { m_nMode = mode; }

void CVantorApp::ReturnToIdle() { m_nMode = ModeIdle; }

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
