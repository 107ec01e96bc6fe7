/*
 * Runs the Experiment Definition window over one record of the Setup window's table, with the
 * application's active experiment as the working copy. OnInitDialog fills the record and the
 * working copy and keeps a backup. The two settings buttons open the camera sheets on the working
 * copy. The three defaults buttons write a default set into the record and copy it to the working
 * copy. OK stores the working copy and the typed name into the record and refreshes the Setup
 * window, while Cancel puts the backup back; both end in Close, which also hides the camera
 * property window.
 */
#include "dialogs/ExperimentDlg.h"

#include "app/DefaultExperiments.h"
#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "dialogs/CaptionFrame.h"
#include "dialogs/ExperimentDefaults.h"
#include "dialogs/ExperimentSetupDlg.h"
#include "dialogs/ExperimentSummary.h"
#include "dialogs/ExperimentWorkingCopy.h"
#include "framework/DataExchange.h"
#include "framework/Dialog.h"
#include "settings/CamPropFrm.h"
#include "settings/CamPropSht.h"
#include "settings/CameraWindowLink.h"

#include <QPlainTextEdit>

#include <algorithm>

namespace {

// The summary's "\r\n" line ends as the box shows them: one break each.
QString shownText(const std::string& text)
{
    QString s = QString::fromStdString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

}  // namespace

CExperimentDlg::CExperimentDlg(QWidget* parent) : fw::ToolWindow(parent)
{
    setCornerOffset(CornerDx, CornerDy);
}

CExperimentDlg::~CExperimentDlg() { destroyWindow(); }

void CExperimentDlg::buildWindow(fw::Dialog& window)
{
    window.createFromTemplate(res::experimentDefinitionTemplate());
    dlgframe::captionWithCloseBox(window);
    window.setObjectName("experiment_definition");
    // The box is set up only if the template made it a QPlainTextEdit; otherwise ShowSummary finds
    // no box and writes nothing.
    if (auto* box = window.controlAs<QPlainTextEdit>(IdSummary)) {
        // Tab stops every 32 dialog units; long lines wrap, the box scrolls only vertically.
        box->setTabStopDistance(fw::duToPixelsX(32));
        box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    window.onClicked(IdAcquireProperties, [this] { OnAcquireSettings(); });
    window.onClicked(IdFocusProperties, [this] { OnFocusSettings(); });
    window.onClicked(IdGeneralDefaults, [this] { OnGeneralDefaults(); });
    window.onClicked(IdBrightfieldDefaults, [this] { OnBrightfieldDefaults(); });
    window.onClicked(IdFluorescenceDefaults, [this] { OnFluorescenceDefaults(); });
}

bool CExperimentDlg::Create() { return create(); }

void CExperimentDlg::DoDataExchange(fw::DataExchange& dx)
{
    dx.text(IdName, m_strName);
    // The summary is shown, never read back: the box holds it with plain line breaks.
    if (!dx.saving())
        ShowSummary();
}

bool CExperimentDlg::OnInitDialog()
{
    AppState& app = theApp();
    fw::ToolWindow::onInitDialog();   // placement at the main window's lower right
    if (m_pRecord) {
        // A new record starts as the active experiment, and the backup is taken before the camera
        // fields go in. The name box keeps the name left from the last opening.
        if (m_bNew) {
            *m_pRecord = app.m_activeExperiment;
            m_backup = *m_pRecord;
            FillNewExperimentFromCamera(*m_pRecord, app.m_camera);
        } else {
            m_strName = std::string(experimentName(*m_pRecord));
            m_backup = *m_pRecord;
        }
        // In both cases the record becomes the working copy, which the camera sheets and OK then
        // work on.
        SetWorkingCopy(*m_pRecord);
    }
    // Shows m_strSummary as it stands, which may be left from the last opening; the Setup window
    // calls UpdateSummary right after Create to replace it.
    updateData(false);
    return true;
}

void CExperimentDlg::OnAcquireSettings()
{
    updateData(true);
    if (CameraWindowLink* camera = cameraWindowLink())
        camera->ShowCameraSheet(SettingsAcquire, 0);
}

void CExperimentDlg::OnFocusSettings()
{
    updateData(true);
    if (CameraWindowLink* camera = cameraWindowLink())
        camera->ShowCameraSheet(SettingsFocus, 0);
}

void CExperimentDlg::OnGeneralDefaults() { ApplyDefaults(int(ExperimentDefaultSet::General)); }

void CExperimentDlg::OnBrightfieldDefaults()
{
    ApplyDefaults(int(ExperimentDefaultSet::Brightfield));
}

void CExperimentDlg::OnFluorescenceDefaults()
{
    ApplyDefaults(int(ExperimentDefaultSet::Fluorescence));
}

void CExperimentDlg::ApplyDefaults(int set)
{
    updateData(true);
    if (!m_pRecord)
        return;
    AppState& app = theApp();
    // A current port of kMaxPorts or above falls back to port 0, so the levels lookup stays inside
    // the table.
    const int port = app.m_camera.currentPort < kMaxPorts ? app.m_camera.currentPort : 0;
    ApplyExperimentDefaultSet(*m_pRecord, ExperimentDefaultSet(set),
                              defaultExperimentWhiteLevel(app.m_camera.levels[port]));
    if (MainWindowLink* main = mainWindowLink())
        main->SetExperimentCameraDefaults(*m_pRecord);
    if (app.m_bCameraOpen) {
        // The whole chip starts at its first row and column, wherever the last region lay.
        for (int m = 0; m < 2; ++m) {
            m_pRecord->parallelOrigin[m] = 0;
            m_pRecord->serialOrigin[m] = 0;
        }
    }
    // Needed because OK overwrites the record with the working copy; without this copy the default
    // set would be lost on OK.
    SetWorkingCopy(*m_pRecord);
    UpdateSummary();
}

void CExperimentDlg::OnOK()
{
    updateData(true);
    if (m_pRecord) {
        // The new record already sits at index m_nCount of the Setup table, since OnAdd points
        // there. Raising the count by one adds it, and the count never passes kExperimentSlots.
        if (m_bNew && m_pSetup)
            m_pSetup->m_nCount = std::min(m_pSetup->m_nCount + 1, kExperimentSlots);
        *m_pRecord = theApp().m_activeExperiment;
        StoreExperimentName(*m_pRecord, m_strName);
    }
    // RefreshList also clears m_bNew.
    if (m_pSetup)
        m_pSetup->RefreshList();
    Close();
}

void CExperimentDlg::OnCancel()
{
    // Only the record is restored. The active experiment is set back by the Setup window's OK or
    // Cancel, which know the working copy was lent.
    if (m_pRecord)
        *m_pRecord = m_backup;
    Close();
}

void CExperimentDlg::UpdateSummary()
{
    // Cleared first so that without a record the box is emptied.
    m_strSummary.clear();
    if (m_pRecord)
        m_strSummary = ExperimentSummary(*m_pRecord, theApp().m_camera);
    // Only the summary is shown again: a name being typed stays in its box.
    ShowSummary();
}

void CExperimentDlg::ShowSummary()
{
    auto* box = window() ? window()->controlAs<QPlainTextEdit>(IdSummary) : nullptr;
    // The text is replaced only when it differs, so an unchanged summary leaves the box untouched.
    if (box && box->toPlainText() != shownText(m_strSummary))
        box->setPlainText(shownText(m_strSummary));
}

void CExperimentDlg::Dismiss()
{
    // Nothing happens when the window is already gone.
    if (hasWindow())
        Close();
}

void CExperimentDlg::Close()
{
    CameraWindowLink* camera = cameraWindowLink();
    CCamPropFrm* propFrm = camera ? camera->CameraPropertyWindow() : nullptr;
    // A visible camera property window is hidden and its sheet's temperature timer stopped, since
    // the sheets were opened for this definition.
    if (propFrm && propFrm->isVisible()) {
        propFrm->hide();
        if (propFrm->m_pSheet)
            propFrm->m_pSheet->timers().stop(CCamPropSht::TimerTemperature);
    }
    hide();
    destroyWindow();
}
