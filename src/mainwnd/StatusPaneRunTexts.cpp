/*
 * Builds the focus, scan and video run texts of the levels pane, each loaded format string filled
 * in with the same frame counter.
 */
#include "mainwnd/StatusPaneTexts.h"

#include "framework/StringTable.h"
#include "resources/AppStringIds.h"

#include <cstdio>

std::vector<std::string> runPaneTexts(long counter)
{
    std::vector<std::string> texts;
    for (int id : {res::IDS_FOCUS_MODE_IMAGE, res::IDS_SCAN_MODE_IMAGE, res::IDS_VIDEO_MODE_IMAGE}) {
        // snprintf cuts off any text longer than 159 characters.
        char text[160];
        std::snprintf(text, sizeof text, fw::loadString(id).c_str(), counter);
        texts.push_back(text);
    }
    return texts;
}
