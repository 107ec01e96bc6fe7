#pragma once
// The templates of the image dialogs: Image Information (130), Color Balance (132), Display
// Scaling (149), RGB Merge (150), Select TIFF Format (152) and Color Matrix (153), in dialog
// units.
#include "framework/DialogTemplate.h"

namespace res {

const fw::DialogTemplate& colorBalanceTemplate();
const fw::DialogTemplate& colorMatrixTemplate();
const fw::DialogTemplate& scalingTemplate();
const fw::DialogTemplate& rgbMergeTemplate();
const fw::DialogTemplate& imageInfoTemplate();
const fw::DialogTemplate& tiffFormatTemplate();

// Registers the six with the framework's template registry.
void registerImageDialogTemplates();

}  // namespace res
