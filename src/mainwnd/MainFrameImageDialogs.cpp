// The main frame's commands of the image dialogs: Display Scaling, Merge RGB Planes and the
// colour matrix (Ctrl+M).
#include "mainwnd/MainFrame.h"

#include "app/ExperimentRecord.h"
#include "app/VantorApp.h"
#include "dialogs/ColorMatrixDlg.h"
#include "dialogs/RgbMergeDlg.h"
#include "dialogs/ScalingDlg.h"

#include <algorithm>

void CMainFrame::OnScaling()
{
    if (!m_pScalingDlg)
        return;
    if (m_pScalingDlg->hasWindow()) {
        m_pScalingDlg->destroyWindow();
        m_bScalingShown = 0;
    } else {
        m_pScalingDlg->Create();
        m_bScalingShown = 1;
    }
}

void CMainFrame::OnMergeRgb()
{
    // Not while a run goes on: the merge makes its image as a run of its own.
    if (m_pApp->IsRunInProgress())
        return;
    m_bMergeOpen = 1;
    CRgbMergeDlg dlg(this);
    dlg.runModal();
    m_bMergeOpen = 0;
}

void CMainFrame::OnColorMatrix()
{
    AppState& app = *m_pApp;
    CColorMatrixDlg dlg(this);
    std::copy(std::begin(app.m_activeExperiment.colorMatrix),
              std::end(app.m_activeExperiment.colorMatrix), std::begin(dlg.m_matrix));
    if (dlg.runModal() != fw::IdOk)
        return;
    const int records = std::clamp(app.m_nExperiments, 0, int(std::size(app.m_experiments)));
    for (int i = 0; i < 9; ++i) {
        app.m_activeExperiment.colorMatrix[i] = dlg.m_matrix[i];
        for (int r = 0; r < records; ++r)
            app.m_experiments[r].colorMatrix[i] = dlg.m_matrix[i];
    }
}
