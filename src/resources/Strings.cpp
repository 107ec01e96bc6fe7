#include "resources/Strings.h"
#include "resources/DialogTemplates.h"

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
    registerDialogTemplates();
}

}  // namespace res
