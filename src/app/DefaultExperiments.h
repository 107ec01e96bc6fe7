#pragma once
// The three experiments a camera starts with: General, Fluorescence and Brightfield.
#include "app/ExperimentFile.h"

#include <cstdint>

// White level of the defaults: the current port's level count minus 1, as 16 bits
// (65535 when no camera has been read and the count is 0).
uint16_t defaultExperimentWhiteLevel(int32_t levelsOfCurrentPort);

// Slots 0 to 2 become General, Fluorescence and Brightfield; the count becomes 3.
// The other slots are left as they are.
void CreateDefaultExperiments(ExperimentSlots& records, int32_t& count, uint16_t whiteLevel);
