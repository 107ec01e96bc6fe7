// The main frame's side of the experiment dialogs: the Experiment Setup command and the
// camera property window's change message, which reaches an open Experiment Definition.
#include "mainwnd/MainFrame.h"

#include "app/VantorApp.h"
#include "dialogs/ExperimentDlg.h"
#include "dialogs/ExperimentSetupDlg.h"

void CMainFrame::OnExperimentSetup()
{
    if (!m_pExperimentSetupDlg)
        return;
    if (m_pExperimentSetupDlg->hasWindow())
        CloseExperimentSetup();
    else
        m_pExperimentSetupDlg->Create();
}

void CMainFrame::CloseExperimentSetup()
{
    // As Cancel: the Definition window goes first and the active experiment is put back, so
    // that no working copy of another experiment stays in force.
    if (m_pExperimentSetupDlg && m_pExperimentSetupDlg->hasWindow())
        m_pExperimentSetupDlg->OnCancel();
}

bool CMainFrame::ExperimentSetupOpen() const
{
    return m_pExperimentSetupDlg && m_pExperimentSetupDlg->hasWindow();
}

void CMainFrame::OnExperimentChanged()
{
    CExperimentSetupDlg* setup = m_pExperimentSetupDlg.get();
    if (!setup || !setup->hasWindow())
        return;
    CExperimentDlg& def = *setup->m_pDefinition;
    if (def.hasWindow() && def.m_pRecord) {
        *def.m_pRecord = m_pApp->m_activeExperiment;
        def.UpdateSummary();
    }
}
