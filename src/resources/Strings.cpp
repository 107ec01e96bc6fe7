#include "resources/Strings.h"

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
}

}  // namespace res
