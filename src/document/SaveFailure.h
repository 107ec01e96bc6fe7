#pragma once
// The message of a save that failed, saying what failed.
#include "files/WholeFileWrite.h"

#include <string>

// `cannotCreate` is the writer's own text for a file it could not create (%1 := path); a
// write-protected file, a failed write and a full disk have texts of their own.
std::string saveFailureMessage(WholeFileWrite::Failure failure, const std::string& path,
                               int cannotCreate);
