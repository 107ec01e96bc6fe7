#pragma once
// The templates of the image dialogs: Color Balance (132), Color Matrix (153), Display
// Scaling (149) and RGB Merge (150), in dialog units.
#include "framework/DialogTemplate.h"

namespace res {

const fw::DialogTemplate& colorBalanceTemplate();
const fw::DialogTemplate& colorMatrixTemplate();
const fw::DialogTemplate& scalingTemplate();
const fw::DialogTemplate& rgbMergeTemplate();

// Registers the four with the framework's template registry.
void registerImageDialogTemplates();

}  // namespace res
