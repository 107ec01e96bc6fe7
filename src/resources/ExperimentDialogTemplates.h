#pragma once
// The templates of the experiment dialogs: Experiment Definition (133) and Experiment
// Setup (134), in dialog units.
#include "framework/DialogTemplate.h"

namespace res {

// Control ids of the two templates.
namespace expdlg {
inline constexpr int IdName = 1180;              // "Experiment &Name:" box
inline constexpr int IdSummary = 1181;           // read-only summary of both halves
inline constexpr int IdAcquireProperties = 1182;
inline constexpr int IdFocusProperties = 1183;
inline constexpr int IdGeneralDefaults = 1184;
inline constexpr int IdBrightfieldDefaults = 1185;
inline constexpr int IdFluorescenceDefaults = 1186;

inline constexpr int IdList = 1190;              // the experiments, in table order
inline constexpr int IdAdd = 1191;
inline constexpr int IdModify = 1192;
inline constexpr int IdRemove = 1193;
}  // namespace expdlg

const fw::DialogTemplate& experimentDefinitionTemplate();
const fw::DialogTemplate& experimentSetupTemplate();

// Registers both with the framework's template registry.
void registerExperimentDialogTemplates();

}  // namespace res
