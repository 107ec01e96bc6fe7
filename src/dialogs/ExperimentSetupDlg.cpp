#include "dialogs/ExperimentSetupDlg.h"

#include "app/MainWindowLink.h"
#include "app/VantorApp.h"
#include "dialogs/CaptionFrame.h"
#include "dialogs/ExperimentDlg.h"
#include "dialogs/ExperimentWorkingCopy.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/StringTable.h"
#include "resources/ExperimentDialogStringIds.h"

#include <algorithm>

CExperimentSetupDlg::CExperimentSetupDlg(QWidget* parent)
    : fw::ToolWindow(parent), m_pDefinition(std::make_unique<CExperimentDlg>(parent))
{
    setCornerOffset(CornerDx, CornerDy);
}

CExperimentSetupDlg::~CExperimentSetupDlg()
{
    // Here, while this class's onDestroyWindow still runs: the Definition window goes first.
    destroyWindow();
}

void CExperimentSetupDlg::buildWindow(fw::Dialog& window)
{
    window.createFromTemplate(res::experimentSetupTemplate());
    dlgframe::captionWithCloseBox(window);
    window.setObjectName("experiment_setup");
    window.onClicked(IdAdd, [this] { OnAdd(); });
    window.onClicked(IdModify, [this] { OnModify(); });
    window.onClicked(IdRemove, [this] { OnRemove(); });
}

bool CExperimentSetupDlg::Create() { return create(); }

void CExperimentSetupDlg::onDestroyWindow()
{
    if (m_pDefinition)
        m_pDefinition->Dismiss();
}

bool CExperimentSetupDlg::OnInitDialog()
{
    m_pApp = &theApp();
    AppState& app = *m_pApp;
    m_backup = app.m_activeExperiment;
    m_bWorkingCopyLent = false;
    fw::ToolWindow::onInitDialog();   // placement at the main window's lower right

    m_nCount = std::clamp(app.m_nExperiments, 0, kExperimentSlots);
    std::copy(app.m_experiments, app.m_experiments + m_nCount, m_records);
    // The current experiment is listed with its working copy, which the next save would store
    // in its slot anyway: changes made in the camera property window are not lost here.
    const int id = app.m_nCurrentExperiment[experimentCameraNumber(app.m_nLastCamera)];
    m_nCurrentSlot = id >= kFirstExperimentId && id - kFirstExperimentId < m_nCount
                         ? id - kFirstExperimentId
                         : -1;
    if (m_nCurrentSlot >= 0)
        m_records[m_nCurrentSlot] = app.m_activeExperiment;
    FillList();

    fw::Dialog* w = window();
    w->enableItem(IdAdd, m_nCount < kExperimentSlots);
    w->enableItem(IdModify, m_nCount > 0);
    w->enableItem(IdRemove, m_nCount > 0);
    m_pDefinition->m_pSetup = this;
    return true;
}

void CExperimentSetupDlg::FillList()
{
    fw::Dialog* w = window();
    if (!w)
        return;
    std::vector<std::string> names;
    for (int i = 0; i < m_nCount; ++i)
        names.emplace_back(experimentName(m_records[i]));
    w->setListItems(IdList, names);
    w->setListIndex(IdList, m_nCount > 0 ? 0 : -1);
}

void CExperimentSetupDlg::OnAdd()
{
    if (m_nCount >= kExperimentSlots)
        return;
    if (m_pDefinition->hasWindow()) {
        m_pDefinition->Dismiss();
        return;
    }
    m_pDefinition->m_pRecord = &m_records[m_nCount];
    m_pDefinition->m_bNew = 1;
    m_bWorkingCopyLent = true;
    m_pDefinition->Create();
    m_pDefinition->UpdateSummary();
}

void CExperimentSetupDlg::OnModify()
{
    if (m_nCount <= 0)
        return;
    if (m_pDefinition->hasWindow()) {
        m_pDefinition->Dismiss();
        return;
    }
    const int selected = window() ? window()->listIndex(IdList) : -1;
    if (selected < 0 || selected >= m_nCount) {
        fw::messageBox(res::IDS_NO_EXPERIMENT_SELECTED);
        return;
    }
    m_pDefinition->m_pRecord = &m_records[selected];
    m_pDefinition->m_bNew = 0;
    m_bWorkingCopyLent = true;
    m_pDefinition->Create();
    m_pDefinition->UpdateSummary();
}

void CExperimentSetupDlg::OnRemove()
{
    fw::Dialog* w = window();
    const int selected = w ? w->listIndex(IdList) : -1;
    if (m_nCount <= 0 || selected < 0 || selected >= m_nCount)
        return;
    std::string question = fw::loadString(res::IDS_REMOVE_EXPERIMENT);
    if (auto at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, std::string(experimentName(m_records[selected])));
    if (fw::messageBox(question, fw::MsgIcon::Question, fw::MsgButtons::YesNo) != fw::MsgAnswer::Yes)
        return;

    // An open definition keeps designating its own experiment: a new one moves down with the
    // records before it, one being modified follows its record, and the removed one's goes.
    CExperimentDlg& def = *m_pDefinition;
    int designated = -1;
    if (def.hasWindow() && def.m_pRecord)
        designated = int(def.m_pRecord - m_records);
    if (designated == selected)
        def.Dismiss();
    const int last = def.hasWindow() && def.m_bNew ? m_nCount : m_nCount - 1;
    for (int j = selected; j < last; ++j)
        m_records[j] = m_records[j + 1];
    --m_nCount;
    if (def.hasWindow() && designated > selected)
        def.m_pRecord = &m_records[designated - 1];

    if (m_nCurrentSlot == selected)
        m_nCurrentSlot = -1;
    else if (m_nCurrentSlot > selected)
        --m_nCurrentSlot;

    w->deleteListItem(IdList, selected);
    if (m_nCount == 0) {
        w->enableItem(IdModify, false);
        w->enableItem(IdRemove, false);
    }
    w->enableItem(IdAdd, true);
}

void CExperimentSetupDlg::OnOK()
{
    AppState& app = theApp();
    app.m_nExperiments = m_nCount;
    std::copy(m_records, m_records + m_nCount, app.m_experiments);
    // The same experiment stays current, at its new place, or none when it was removed. After a
    // definition used the working copy, it becomes that experiment again (or what it was), so
    // that the save stores nothing foreign in the current slot; otherwise it still is the
    // current experiment's own, which the save stores as usual.
    const int cam = experimentCameraNumber(app.m_nLastCamera);
    if (m_nCurrentSlot >= 0) {
        app.m_nCurrentExperiment[cam] = kFirstExperimentId + m_nCurrentSlot;
        if (m_bWorkingCopyLent)
            SetWorkingCopy(m_records[m_nCurrentSlot]);
    } else {
        app.m_nCurrentExperiment[cam] = 0;
        if (m_bWorkingCopyLent)
            SetWorkingCopy(m_backup);
    }
    app.SaveExperiments(app.m_nLastCamera, app.m_cExperimentLetter);
    if (MainWindowLink* main = mainWindowLink())
        main->RebuildExperimentMenu();
    app.ForgetSettingsHalf();
    m_pDefinition->Dismiss();
    hide();
    destroyWindow();
}

void CExperimentSetupDlg::OnCancel()
{
    SetWorkingCopy(m_backup);
    m_pDefinition->Dismiss();
    hide();
    destroyWindow();
}

void CExperimentSetupDlg::RefreshList()
{
    FillList();
    m_pDefinition->m_bNew = 0;
}
