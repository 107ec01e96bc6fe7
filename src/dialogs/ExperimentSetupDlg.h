#pragma once
// The modeless Experiment Setup window: the experiments of the current camera, at most 26, to
// add, modify and remove. It works on its own copy of the table: OK stores the copy into the
// application, writes the experiment file and rebuilds the experiment menu; Cancel throws the
// copy away and puts the active experiment back. Adding and modifying go through the Experiment
// Definition window, whose object this one owns.
#include "app/ExperimentFile.h"
#include "app/ExperimentRecord.h"
#include "framework/ToolWindow.h"
#include "resources/ExperimentDialogTemplates.h"

#include <memory>

class CExperimentDlg;
class AppState;
class QWidget;

namespace fw {
class Dialog;
}

class CExperimentSetupDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 134;              // "Experiment Setup", 190 x 130 units
    static constexpr int IdList = res::expdlg::IdList;
    static constexpr int IdAdd = res::expdlg::IdAdd;
    static constexpr int IdModify = res::expdlg::IdModify;
    static constexpr int IdRemove = res::expdlg::IdRemove;
    static constexpr int CornerDx = 306;         // placement from the main window's lower right
    static constexpr int CornerDy = 549;

    explicit CExperimentSetupDlg(QWidget* parent);
    ~CExperimentSetupDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;
    bool onInitDialog() override { return OnInitDialog(); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }
    // However the window goes, its Definition window goes first.
    void onDestroyWindow() override;

    bool Create();
    bool OnInitDialog();
    void OnAdd();
    void OnModify();
    void OnRemove();
    void OnOK();
    void OnCancel();
    // Refills the list after the Definition window's OK.
    void RefreshList();

    // The slot of the camera's current experiment in m_records, -1 when it has none (or it
    // was removed). Kept through removals so that OK leaves the same experiment current.
    int CurrentSlot() const { return m_nCurrentSlot; }

    // --- Members
    AppState* m_pApp = nullptr;                 // taken when the window opens
    std::unique_ptr<CExperimentDlg> m_pDefinition;// the Experiment Definition object
    ExperimentSlots m_records{};                  // the window's copy of the table
    ExperimentRecord m_backup{};                  // the active experiment when the window opened
    int m_nCount = 0;                             // records in m_records, 0 to 26

private:
    void FillList();
    int m_nCurrentSlot = -1;
    bool m_bWorkingCopyLent = false;   // a definition has used the working copy since opening
};
