#pragma once
// Opening the program's own files (experiment files, dark files) without ever waiting on a FIFO,
// a device or a folder that stands under such a name: only regular files are opened.
#include <cstdio>
#include <string>

enum class RegularFileOpen {
    Opened,      // a regular file, open
    Missing,     // nothing under the name (or it cannot be opened)
    NotRegular,  // a FIFO, device, socket or folder: not opened
};

// Opens `path` for reading in binary mode; `file` is set only for Opened.
RegularFileOpen openRegularFileForReading(const std::string& path, std::FILE*& file);

// Creates or truncates `path` for writing in binary mode; nullptr when it cannot be created or
// something other than a regular file stands under the name.
std::FILE* openRegularFileForWriting(const std::string& path);
