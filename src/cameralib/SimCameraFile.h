#pragma once
// Cameras files: the simulated cameras described in a line-based text (docs/cameras-file.md).
#include "cameralib/SimCameraDescription.h"

#include <cstdint>
#include <string>

namespace camlib {

// Reads the description in `text`. On failure returns false and `error` says which line is
// wrong and why; `out` is then unchanged.
bool parseCameraFile(const std::string& text, SimCameraSet* out, std::string* error);
// The longest cameras file read: eight cameras of every key fit many times over.
inline constexpr uint64_t kMaxCameraFileBytes = 1 << 20;

// Reads a regular file of at most kMaxCameraFileBytes (a FIFO, a device or a longer file is
// refused without waiting on it) and parses it.
bool loadCameraFile(const std::string& path, SimCameraSet* out, std::string* error);

// The cameras of the program: those of the file named by QVIMAGE_CAMERAS, else the built-in
// set. A file that cannot be read gives no cameras and the reason in `error`.
SimCameraSet camerasFromEnvironment(std::string* error);

}  // namespace camlib
