#pragma once
// The set point of the CCD Parameters page and the multiplication gain of the Exposure page, as
// the pages hold them; without the sheet (or before a page is loaded) the fallback is given.
#include <cstdint>

class CCamPropSht;

double pageSetpoint(const CCamPropSht* sheet, double fallback);
uint16_t pageMultGain(const CCamPropSht* sheet, uint16_t fallback);
