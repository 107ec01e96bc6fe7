/*
 * Checks image sizes against the limits and tests and opens regular files. The regular-file
 * layer's results are mapped onto FileBytesResult, which fileBytesMessage and imageSizeMessage
 * turn into string-table texts with the path and numbers filled in.
 */
#include "document/ImageFileBytes.h"

#include "files/RegularFile.h"
#include "framework/StringTable.h"
#include "resources/DocumentStringIds.h"

#include <utility>

#include <sys/stat.h>

bool imageSizeAcceptable(int64_t width, int64_t height)
{
    // The product cannot overflow: each side is first checked to be positive and at most 2^20, so
    // the product is at most 2^40. Example: 20000 × 20000 = 4×10^8, which is above 2^28
    // (268435456), so the size is refused.
    return width > 0 && height > 0 && width <= kImageMaxDimension &&
           height <= kImageMaxDimension && width * height <= kImageMaxPixels;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    // stat follows links, so a link to a regular file counts as one; a failed stat gives false.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {

FileBytesResult bytesResult(RegularFileRead result)
{
    switch (result) {
    case RegularFileRead::Read:
        return FileBytesResult::Read;
    case RegularFileRead::Missing:
        return FileBytesResult::CannotOpen;
    case RegularFileRead::NotRegular:
        return FileBytesResult::NotRegular;
    case RegularFileRead::TooLarge:
        return FileBytesResult::TooLarge;
    case RegularFileRead::ReadFailed:
        // ReadFailed, and any value not listed, ends up as ReadFailed.
        break;
    }
    return FileBytesResult::ReadFailed;
}

}  // namespace

int openRegularFile(const std::string& path, FileBytesResult& why)
{
    RegularFileOpen opened;
    const int fd = openRegularFileDescriptor(path, opened, kImageMaxFileBytes);
    // why is set only for the four listed outcomes; for any other value it keeps what the caller
    // put there.
    switch (opened) {
    case RegularFileOpen::Opened:
        why = FileBytesResult::Read;
        break;
    case RegularFileOpen::NotRegular:
        why = FileBytesResult::NotRegular;
        break;
    case RegularFileOpen::TooLarge:
        why = FileBytesResult::TooLarge;
        break;
    case RegularFileOpen::Missing:
        why = FileBytesResult::CannotOpen;
        break;
    }
    return fd;
}

FileBytesResult readFileBytes(const std::string& path, std::vector<uint8_t>& bytes,
                              uint64_t maxBytes)
{
    return bytesResult(readRegularFile(path, bytes, maxBytes));
}

FileBytesResult readFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes,
                              uint64_t& fileSize)
{
    return bytesResult(readRegularFileStart(path, count, bytes, fileSize));
}

std::string imageFileMessage(int id, const std::string& path, int64_t a, int64_t b)
{
    std::string text = fw::loadString(id);
    // Each placeholder is replaced once, at its first occurrence, and a missing one is skipped.
    // Example: "%1 is %2 by %3" with 640 and 480 gives "<path> is 640 by 480".
    const std::pair<const char*, std::string> args[] = {
        {"%1", path}, {"%2", std::to_string(a)}, {"%3", std::to_string(b)}};
    for (const auto& [key, value] : args) {
        const size_t at = text.find(key);
        if (at != std::string::npos)
            text.replace(at, 2, value);
    }
    return text;
}

std::string imageSizeMessage(const std::string& path, int64_t width, int64_t height)
{
    // A side that is not positive picks the bad-size text; otherwise both sides were positive but
    // beyond the limits.
    return imageFileMessage(width > 0 && height > 0 ? res::IDS_IMAGE_BEYOND_LIMIT
                                                    : res::IDS_IMAGE_BAD_SIZE,
                            path, width, height);
}

std::string fileBytesMessage(FileBytesResult result, const std::string& path)
{
    switch (result) {
    case FileBytesResult::Read:
        return {};
    case FileBytesResult::CannotOpen:
        return imageFileMessage(res::IDS_IMAGE_CANNOT_OPEN, path);
    case FileBytesResult::NotRegular:
        return imageFileMessage(res::IDS_IMAGE_NOT_REGULAR, path);
    case FileBytesResult::TooLarge:
        return imageFileMessage(res::IDS_IMAGE_TOO_LARGE, path);
    case FileBytesResult::ReadFailed:
        break;
    }
    return imageFileMessage(res::IDS_IMAGE_READ_FAILED, path);
}
