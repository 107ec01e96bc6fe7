/*
 * Gathers every subsystem's string registration and the three dialog-template registrations into
 * one entry point, in the fixed order below. The template headers are included only for those
 * template calls, since Strings.h does not declare them.
 */
#include "resources/Strings.h"

#include "resources/DialogTemplates.h"
#include "resources/ExperimentDialogTemplates.h"
#include "resources/ImageDialogTemplates.h"

namespace res {

void registerStrings()
{
    registerCameraStrings();
    registerAppStrings();
    registerDocumentStrings();
    registerDisplayStrings();
    registerMainStrings();
    registerSettingsStrings();
    registerDialogStrings();
    registerImageDialogStrings();
    registerCommandPromptStrings();
    registerImageDialogTemplates();   // the image dialogs' templates with the texts
    registerExperimentDialogStrings();
    registerExperimentDialogTemplates();
    registerDialogTemplates();
}

}  // namespace res
