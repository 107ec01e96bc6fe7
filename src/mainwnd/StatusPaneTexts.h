#pragma once
// The widest texts that each program pane of the status bar shows, formatted with the largest
// values they take, so that the panes can be made wide enough for them.
#include <string>
#include <vector>

std::vector<std::string> levelsPaneWidestTexts();
std::vector<std::string> pixelPaneWidestTexts();

// The run texts of the levels pane ("Focus Mode: Image #%ld", ...) for frame `counter`.
std::vector<std::string> runPaneTexts(long counter);
