/*
 * Registers the program's dialog templates with the framework. The seven pages of the camera
 * property sheet come first, in tab order, followed by the three camera dialogs: CCD information,
 * ADC offset and camera selection. Each accessor returns a template reference. Its address goes
 * into an initializer list that the loops walk.
 */
#include "resources/DialogTemplates.h"

#include "resources/templates/CameraDialogTemplates.h"
#include "resources/templates/ColorControlTemplate.h"
#include "resources/templates/ExposureTemplate.h"
#include "resources/templates/ParmsTemplate.h"
#include "resources/templates/PreferencesTemplate.h"
#include "resources/templates/RegionTemplate.h"
#include "resources/templates/ShutterTemplate.h"
#include "resources/templates/SpeedTemplate.h"

namespace res {

void registerDialogTemplates()
{
    // The camera property sheet's pages, in tab order.
    for (const fw::DialogTemplate* t :
         {&exposureTemplate(), &regionTemplate(), &speedTemplate(), &shutterTemplate(),
          &parmsTemplate(), &colorControlTemplate(), &preferencesTemplate()})
        fw::registerDialogTemplate(*t);
    // The camera dialogs.
    for (const fw::DialogTemplate* t :
         {&ccdInfoTemplate(), &adcOffsetTemplate(), &selectCameraTemplate()})
        fw::registerDialogTemplate(*t);
}

}  // namespace res
