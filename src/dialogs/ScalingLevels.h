#pragma once
// The arithmetic of the Display Scaling window: the levels it puts into a display settings
// block, typed or taken from the region's minima and maxima, and what OK keeps in the
// experiment. Plain functions, no widgets.
#include "app/AppTypes.h"
#include "app/DisplaySettings.h"
#include "document/ImageStatistics.h"

#include <cstdint>

struct ExperimentRecord;

namespace scaling {

// A region count cut to the 16 bits of a level. An empty region's minima (65536) become 0,
// so every level shown or stored lies within 0 to 65535.
uint16_t level16(uint32_t count);

// The block with the typed mono levels; the other fields stay as they are.
DisplaySettings withTypedLevels(DisplaySettings block, uint16_t minimum, uint16_t maximum);

// The block with the region's levels: black red, green, blue from the channel minima, white
// from the maxima, mono black and white from the mono minimum and maximum.
DisplaySettings withRegionLevels(DisplaySettings block, const RegionStats& region);

// What OK keeps in half h of the experiment: the block's mono levels, fixed, and the automatic
// white and black balance off. The rest of the stored block stays.
void storeFixedLevels(ExperimentRecord& experiment, SettingsHalf h, const DisplaySettings& block);

}  // namespace scaling
