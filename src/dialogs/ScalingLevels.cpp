/*
 * Helpers that set the levels in display settings blocks and in the experiment record. The block
 * functions take a copy and return it edited. storeFixedLevels writes into one half of the
 * experiment.
 */
#include "dialogs/ScalingLevels.h"

#include "app/ExperimentRecord.h"

namespace scaling {

// This masks rather than clamps: 65536 becomes 0 and 70000 becomes 4464.
uint16_t level16(uint32_t count) { return static_cast<uint16_t>(count & 0xFFFFu); }

DisplaySettings withTypedLevels(DisplaySettings block, uint16_t minimum, uint16_t maximum)
{
    block.monoBlack = minimum;
    block.monoWhite = maximum;
    return block;
}

DisplaySettings withRegionLevels(DisplaySettings block, const RegionStats& region)
{
    // All eight levels are replaced, colour and mono alike.
    block.black[0] = level16(region.redMin);
    block.black[1] = level16(region.greenMin);
    block.black[2] = level16(region.blueMin);
    block.white[0] = level16(region.redMax);
    block.white[1] = level16(region.greenMax);
    block.white[2] = level16(region.blueMax);
    block.monoBlack = level16(region.monoMin);
    block.monoWhite = level16(region.monoMax);
    return block;
}

void storeFixedLevels(ExperimentRecord& experiment, SettingsHalf h, const DisplaySettings& block)
{
    DisplaySettings& stored = half(experiment.display, h);
    stored.monoWhite = block.monoWhite;
    stored.monoBlack = block.monoBlack;
    // The fixed flags are set and both automatic balances are turned off for half h only.
    half(experiment.fixedDisplayMin, h) = 1;
    half(experiment.fixedDisplayMax, h) = 1;
    half(experiment.autoWhiteBalance, h) = 0;
    half(experiment.autoBlackBalance, h) = 0;
}

}  // namespace scaling
