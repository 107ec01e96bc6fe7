// The experiment table of the open camera: read from and written to its experiment file, or
// made from the defaults.
#include "app/VantorApp.h"

#include "app/DefaultExperiments.h"

void AppState::LoadExperiments(int cameraNumber, char firstLetter)
{
    const int port = m_camera.currentPort < kMaxPorts ? m_camera.currentPort : 0;
    const uint16_t white = defaultExperimentWhiteLevel(m_camera.levels[port]);
    const ExperimentLoadResult result =
        LoadExperimentTable(m_strProgramDir, cameraNumber, firstLetter, m_bCameraOpen != 0,
                            m_camera.chipName, white, m_experiments, m_nExperiments);
    m_cExperimentLetter = result.letter;
}

void AppState::SaveExperiments(int cameraNumber, char letter)
{
    const ExperimentSaveResult result =
        SaveExperimentTable(m_strProgramDir, cameraNumber, letter, m_nCurrentExperiment,
                            m_activeExperiment, m_camera.chipName, m_experiments, m_nExperiments);
    if (result == ExperimentSaveResult::WriteFailed)
        ReportExperimentWriteFailure(experimentFilePath(m_strProgramDir, cameraNumber, letter));
}

