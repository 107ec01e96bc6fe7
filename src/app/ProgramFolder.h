#pragma once
// The folder where experiment files and dark files live.
#include <string>

// QVIMAGE_PROGRAM_DIR when it is set and not empty, else the folder of the executable, else
// (the executable cannot be found) the current working directory. No trailing '/'.
std::string ProgramFolder();
