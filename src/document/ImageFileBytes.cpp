#include "document/ImageFileBytes.h"

#include "framework/StringTable.h"
#include "resources/DocumentStringIds.h"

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

FileBytesResult readFileBytes(const std::string& path, std::vector<uint8_t>& bytes,
                              uint64_t maxBytes)
{
    bytes.clear();
    // Non-blocking, so that opening a FIFO cannot wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FileBytesResult::CannotOpen;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return FileBytesResult::CannotOpen;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileBytesResult::NotRegular;
    }
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        ::close(fd);
        return FileBytesResult::TooLarge;
    }
    try {
        bytes.resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return FileBytesResult::TooLarge;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            bytes.clear();
            return FileBytesResult::ReadFailed;
        }
        if (n == 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    // A file that shrank while it was read is taken as far as it went.
    bytes.resize(done);
    return FileBytesResult::Read;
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
