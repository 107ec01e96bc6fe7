#pragma once
// What the running loops take from the camera property window between two frames: the set point
// of the CCD Parameters page and the multiplication gain of the Exposure page, as the pages
// hold them. Without the window (or before a page is loaded) the fallback is given.
#include <cstdint>

double sheetSetpoint(double fallback);
uint16_t sheetMultGain(uint16_t fallback);
