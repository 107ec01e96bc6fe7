#include "document/ImageFileBytes.h"

#include "framework/StringTable.h"
#include "resources/DocumentStringIds.h"

#include <algorithm>
#include <new>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool imageSizeAcceptable(int64_t width, int64_t height)
{
    return width > 0 && height > 0 && width <= kImageMaxDimension &&
           height <= kImageMaxDimension && width * height <= kImageMaxPixels;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int openRegularFile(const std::string& path, FileBytesResult& why)
{
    // Non-blocking, so that opening a FIFO cannot wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0)
            ::close(fd);
        why = FileBytesResult::CannotOpen;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        why = FileBytesResult::NotRegular;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    why = FileBytesResult::Read;
    return fd;
}

namespace {

// Reads up to `count` bytes; false on a read error.
bool readUpTo(int fd, size_t count, std::vector<uint8_t>& bytes)
{
    bytes.resize(count);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(fd, bytes.data() + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        done += size_t(n);
    }
    // A file that shrank while it was read is taken as far as it went.
    bytes.resize(done);
    return true;
}

FileBytesResult readOpened(int fd, size_t count, std::vector<uint8_t>& bytes)
{
    try {
        const bool ok = readUpTo(fd, count, bytes);
        ::close(fd);
        if (!ok)
            bytes.clear();
        return ok ? FileBytesResult::Read : FileBytesResult::ReadFailed;
    } catch (const std::bad_alloc&) {
        ::close(fd);
        bytes.clear();
        return FileBytesResult::TooLarge;
    }
}

}  // namespace

FileBytesResult readFileBytes(const std::string& path, std::vector<uint8_t>& bytes,
                              uint64_t maxBytes)
{
    bytes.clear();
    FileBytesResult why;
    const int fd = openRegularFile(path, why);
    if (fd < 0)
        return why;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return FileBytesResult::TooLarge;
    }
    return readOpened(fd, size_t(st.st_size), bytes);
}

FileBytesResult readFileStart(const std::string& path, size_t count, std::vector<uint8_t>& bytes,
                              uint64_t& fileSize)
{
    bytes.clear();
    fileSize = 0;
    FileBytesResult why;
    const int fd = openRegularFile(path, why);
    if (fd < 0)
        return why;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < 0) {
        ::close(fd);
        return FileBytesResult::ReadFailed;
    }
    fileSize = uint64_t(st.st_size);
    return readOpened(fd, size_t(std::min<uint64_t>(count, fileSize)), bytes);
}

std::string imageFileMessage(int id, const std::string& path, int64_t a, int64_t b)
{
    std::string text = fw::loadString(id);
    const std::pair<const char*, std::string> args[] = {
        {"%1", path}, {"%2", std::to_string(a)}, {"%3", std::to_string(b)}};
    for (const auto& [key, value] : args) {
        const size_t at = text.find(key);
        if (at != std::string::npos)
            text.replace(at, 2, value);
    }
    return text;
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
