/*
 * Fills each status-pane format string with the largest values that pane displays, so the texts
 * can size the panes. The levels list adds the run texts at the largest frame count.
 */
#include "mainwnd/StatusPaneTexts.h"

#include "framework/StringTable.h"
#include "resources/MainStringIds.h"

#include <cstdio>

namespace {

constexpr int kLargestLevel = 65535;
constexpr int kLargestZoomPercent = 200;
constexpr int kLargestCoordinate = 65535;

// The run texts are formatted with this seven-digit counter.
constexpr long kLargestFrameCount = 9999999;

// The loaded string is a printf format, so the values passed must match its conversions in number
// and type. Output past 199 characters is cut off.
std::string format(int id, auto... values)
{
    char text[200];
    std::snprintf(text, sizeof text, fw::loadString(id).c_str(), values...);
    return text;
}

}  // namespace

std::vector<std::string> levelsPaneWidestTexts()
{
    std::vector<std::string> texts = {
        fw::loadString(res::IDS_PANE_LEVELS_START),
        format(res::IDS_PANE_LEVELS, kLargestLevel, kLargestLevel, kLargestZoomPercent),
    };
    for (const std::string& run : runPaneTexts(kLargestFrameCount))
        texts.push_back(run);
    return texts;
}

std::vector<std::string> pixelPaneWidestTexts()
{
    return {
        fw::loadString(res::IDS_PANE_PIXEL_START),
        format(res::IDS_PANE_PIXEL_COLOUR, kLargestCoordinate, kLargestCoordinate, kLargestLevel,
               kLargestLevel, kLargestLevel),
        format(res::IDS_PANE_PIXEL_MONO, kLargestCoordinate, kLargestCoordinate, kLargestLevel),
    };
}
