/*
 * Casts the application's main window to the link; null without an app or on a failed cast.
 */
#include "settings/CameraWindowLink.h"

#include "framework/Application.h"
#include "framework/MdiFrame.h"

CameraWindowLink* cameraWindowLink()
{
    fw::Application* a = fw::app();
    return a ? dynamic_cast<CameraWindowLink*>(a->mainWindow()) : nullptr;
}
