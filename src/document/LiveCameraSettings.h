#pragma once
// What the running loops take from the camera property window between two frames: the set point
// of the CCD Parameters page and the multiplication gain of the Exposure page, as the pages
// hold them. The main frame gives them; without the window (or before a page is loaded) the
// fallback is given.
#include <cstdint>

class LiveCameraSettings {
public:
    virtual double SheetSetpoint(double fallback) const = 0;
    virtual uint16_t SheetMultGain(uint16_t fallback) const = 0;

protected:
    ~LiveCameraSettings() = default;
};

// The main window's, or null.
const LiveCameraSettings* liveCameraSettings();

// The values as the pages hold them, through liveCameraSettings(), else the fallback.
double sheetSetpoint(double fallback);
uint16_t sheetMultGain(uint16_t fallback);
