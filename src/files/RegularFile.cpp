#include "files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without blocking (a FIFO would otherwise wait for its other end), then keeps the
// descriptor only for a regular file, in blocking mode again.
int openRegular(const std::string& path, int flags, bool& notRegular)
{
    notRegular = false;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a non-blocking writer; it is still no regular file.
        notRegular = errno == ENXIO || errno == EISDIR;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        notRegular = true;
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

}  // namespace

RegularFileOpen openRegularFileForReading(const std::string& path, std::FILE*& file)
{
    file = nullptr;
    bool notRegular = false;
    const int fd = openRegular(path, O_RDONLY, notRegular);
    if (fd < 0)
        return notRegular ? RegularFileOpen::NotRegular : RegularFileOpen::Missing;
    file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        return RegularFileOpen::Missing;
    }
    return RegularFileOpen::Opened;
}

std::FILE* openRegularFileForWriting(const std::string& path)
{
    // Refuse before O_TRUNC could reach anything but a regular file.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return nullptr;
    bool notRegular = false;
    const int fd = openRegular(path, O_WRONLY | O_CREAT | O_TRUNC, notRegular);
    if (fd < 0)
        return nullptr;
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f)
        ::close(fd);
    return f;
}
