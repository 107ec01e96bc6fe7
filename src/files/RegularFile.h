#pragma once
// Opening named files without ever waiting on a FIFO, a device or a folder that stands under
// the name: the name is opened without blocking and the open descriptor is checked, so a file
// swapped in after any earlier look cannot block. Only regular files are kept, and only when
// they are no larger than their kind can be.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

enum class RegularFileOpen {
    Opened,      // a regular file, open
    Missing,     // nothing under the name (or it cannot be opened)
    NotRegular,  // a FIFO, device, socket or folder: not opened
    TooLarge,    // a regular file longer than the caller takes
};

inline constexpr uint64_t kAnyFileSize = UINT64_MAX;

// Opens `path` read-only and returns the descriptor (blocking again, close-on-exec), or -1 with
// the reason in `why`. `size` gets the file's length at the open.
int openRegularFileDescriptor(const std::string& path, RegularFileOpen& why,
                              uint64_t maxBytes = kAnyFileSize, uint64_t* size = nullptr);

// Opens `path` for reading in binary mode; `file` is set only for Opened.
RegularFileOpen openRegularFileForReading(const std::string& path, std::FILE*& file,
                                          uint64_t maxBytes = kAnyFileSize);

enum class RegularFileRead { Read, Missing, NotRegular, TooLarge, ReadFailed };

// Reads the whole file (as long as it was when opened), refusing one above `maxBytes`.
RegularFileRead readRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                                uint64_t maxBytes);
// Reads at most `count` bytes from the start of the file and gives its length.
RegularFileRead readRegularFileStart(const std::string& path, size_t count,
                                     std::vector<uint8_t>& bytes, uint64_t& fileSize);
