/*
 * Asks the application's main window for the page values when that window is a LiveCameraSettings;
 * with no application or another kind of window, the caller's fallback comes back.
 */
#include "document/LiveCameraSettings.h"

#include "framework/Application.h"
#include "framework/MdiFrame.h"

const LiveCameraSettings* liveCameraSettings()
{
    fw::Application* a = fw::app();
    return a ? dynamic_cast<const LiveCameraSettings*>(a->mainWindow()) : nullptr;
}

double sheetSetpoint(double fallback)
{
    const LiveCameraSettings* live = liveCameraSettings();
    return live ? live->SheetSetpoint(fallback) : fallback;
}

uint16_t sheetMultGain(uint16_t fallback)
{
    const LiveCameraSettings* live = liveCameraSettings();
    return live ? live->SheetMultGain(fallback) : fallback;
}
