#pragma once
// Reading a whole image file into memory, and the size limits every image reader applies.
// Only regular files are read: a device, a FIFO or a folder under an image's name is refused
// at once, never waited on.
#include "cpu/PixelMemory.h"

#include <cstdint>
#include <string>
#include <vector>

// A buffer a reader fills whole: not cleared first, in memory for large pixel buffers.
template <typename T>
using FillBuffer = cpu::FillVector<T>;

// Limits on an image read from a file: each side at most 2^20 pixels, at most 2^28 pixels per
// frame, at most 2^33 bytes of 16-bit frames in all.
inline constexpr int64_t kImageMaxDimension = int64_t(1) << 20;
inline constexpr int64_t kImageMaxPixels = int64_t(1) << 28;
inline constexpr uint64_t kImageMaxFrameBytes = uint64_t(1) << 33;
// The largest image file read into memory.
inline constexpr uint64_t kImageMaxFileBytes = uint64_t(1) << 33;

// True when width and height are both positive and within the limits above.
bool imageSizeAcceptable(int64_t width, int64_t height);

enum class FileBytesResult { Read, CannotOpen, NotRegular, TooLarge, ReadFailed };

// True when `path` names a regular file (following links); never opens it.
bool isRegularFile(const std::string& path);
// Reads the whole file. Refuses anything but a regular file without blocking on it.
FileBytesResult readFileBytes(const std::string& path, std::vector<uint8_t>& bytes,
                              uint64_t maxBytes = kImageMaxFileBytes);
// Reads at most `count` bytes from the start of a regular file and gives its length.
FileBytesResult readFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes,
                              uint64_t& fileSize);
// Opens a regular file for reading (without blocking on anything else); -1 with the reason.
int openRegularFile(const std::string& path, FileBytesResult& why);

// A string-table text with %1 := path and %2, %3 := the numbers.
std::string imageFileMessage(int id, const std::string& path, int64_t a = 0, int64_t b = 0);
// The message for a size imageSizeAcceptable refuses: not positive, or beyond the limits.
std::string imageSizeMessage(const std::string& path, int64_t width, int64_t height);
// The message for a refused read (empty for Read).
std::string fileBytesMessage(FileBytesResult result, const std::string& path);
