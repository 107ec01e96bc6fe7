#pragma once
// What every page of the camera property sheet shares: its loaded flag, and reading its
// controls with the failed field reported back (Apply stops at a refused value).
#include "app/AppTypes.h"
#include "framework/PropertySheet.h"
#include "settings/PageFields.h"

#include <vector>

class AppState;
struct ExperimentRecord;

class CCamPage : public fw::PropertyPage {
    Q_OBJECT
public:
    explicit CCamPage(const fw::DialogTemplate& tpl) : fw::PropertyPage(tpl) {}

    // Reads the controls into the members; false (and the failed control's id) when a value was
    // refused: the framework has shown its message then and put the focus on the field.
    bool ReadPage(int* failedId = nullptr);
    // The same before Apply stores the page: the controls are read, then the page's own checks
    // of what may be stored run (applyChecks).
    bool ReadPageForApply(int* failedId = nullptr);

    // Show: the half's values into the members, by the page's table and its own rules (the
    // sheet has made the page active first, unless LoadsBeforeActivation).
    virtual void LoadFromHalf(ExperimentRecord& exp, SettingsHalf h) = 0;
    // Show, after the load: the members into the controls.
    virtual void ShowLoaded() = 0;
    // Apply: the members, just read from the controls, into the half.
    virtual void StoreIntoHalf(ExperimentRecord& exp, SettingsHalf h) = 0;
    // The experiment fields the page's table names, for a half.
    virtual std::vector<fields::Place> RecordFields(SettingsHalf h) const = 0;
    // A page whose first activation already shows its members is loaded before it is made
    // active.
    virtual bool LoadsBeforeActivation() const { return false; }

    bool m_bInitialized = false;   // the controls have been loaded at least once
    SettingsHalf m_nHalf = SettingsAcquire;   // the half the sheet shows (set at every show)

protected:
    // Checks of the page's own on the values just read (dx.fail reports a refused one).
    virtual void applyChecks(fw::DataExchange& /*dx*/) {}

private:
    bool read(bool forApply, int* failedId);
};

// Enables the sheet's Apply button when the camera property window exists; otherwise nothing.
void EnableApply();
