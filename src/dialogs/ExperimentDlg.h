#pragma once
// The modeless Experiment Definition window: names and defines one experiment of the
// Experiment Setup window's table. While it is open the application's active experiment is its
// working copy: opening copies the record there, the camera property window and the defaults
// buttons change it, OK stores it with the typed name into the record, Cancel puts the record
// back as it was.
#include "app/ExperimentRecord.h"
#include "framework/ToolWindow.h"
#include "resources/ExperimentDialogTemplates.h"

#include <string>

class CExperimentSetupDlg;
class QWidget;

namespace fw {
class DataExchange;
class Dialog;
}

class CExperimentDlg : public fw::ToolWindow {
public:
    static constexpr int IDD = 133;              // "Experiment Definition", 190 x 312 units
    static constexpr int IdName = res::expdlg::IdName;
    static constexpr int IdSummary = res::expdlg::IdSummary;
    static constexpr int IdAcquireProperties = res::expdlg::IdAcquireProperties;
    static constexpr int IdFocusProperties = res::expdlg::IdFocusProperties;
    static constexpr int IdGeneralDefaults = res::expdlg::IdGeneralDefaults;
    static constexpr int IdBrightfieldDefaults = res::expdlg::IdBrightfieldDefaults;
    static constexpr int IdFluorescenceDefaults = res::expdlg::IdFluorescenceDefaults;
    static constexpr int CornerDx = 306;         // placement from the main window's lower right
    static constexpr int CornerDy = 549;

    explicit CExperimentDlg(QWidget* parent);
    ~CExperimentDlg() override;

    // Framework hooks.
    void buildWindow(fw::Dialog& window) override;
    bool onInitDialog() override { return OnInitDialog(); }
    void doDataExchange(fw::DataExchange& dx) override { DoDataExchange(dx); }
    void onOK() override { OnOK(); }
    void onCancel() override { OnCancel(); }

    // Makes the window; m_pRecord and m_bNew are set first.
    bool Create();
    void DoDataExchange(fw::DataExchange& dx);
    bool OnInitDialog();
    void OnOK();
    void OnCancel();
    void OnAcquireSettings();
    void OnFocusSettings();
    void OnGeneralDefaults();
    void OnBrightfieldDefaults();
    void OnFluorescenceDefaults();
    // Rebuilds the summary from the record and shows it.
    void UpdateSummary();
    // Closes the window without storing or restoring anything (the Setup window's use); the
    // camera property window, opened for this definition, is hidden with it.
    void Dismiss();

    // --- Members
    std::string m_strName;                  // the name box; kept from one opening to the next
    std::string m_strSummary;               // the summary box
    int m_bNew = 0;                         // the record is a new experiment
    ExperimentRecord* m_pRecord = nullptr;  // the record being defined, a slot of the Setup's table
    ExperimentRecord m_backup{};            // the record as it was when the window opened
    CExperimentSetupDlg* m_pSetup = nullptr;// the Setup window, set by its initialisation

private:
    void ApplyDefaults(int set);
    void ShowSummary();
    void Close();                           // hides the camera property window, destroys ours
};
