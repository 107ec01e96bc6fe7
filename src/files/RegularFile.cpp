/*
 * Opens a path only when it names a regular file within a size limit, then hands back a descriptor
 * or a stdio stream, or reads all or the start of the file into bytes. Each public function goes
 * through openRegular, which opens without blocking, checks type and size with fstat, and then
 * restores blocking mode. readResult turns an open failure into a read result. readAndClose always
 * closes the descriptor and clears the bytes on any failure.
 */
#include "files/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens without blocking (a FIFO would otherwise wait for its other end), then keeps the
// descriptor only for a regular file, in blocking mode again.
int openRegular(const std::string& path, int flags, RegularFileOpen& why, uint64_t maxBytes,
                uint64_t* size)
{
    // Missing is the default, so any open failure other than ENXIO or EISDIR reports Missing.
    why = RegularFileOpen::Missing;
    const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a non-blocking writer; it is still no regular file.
        if (errno == ENXIO || errno == EISDIR)
            why = RegularFileOpen::NotRegular;
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = RegularFileOpen::NotRegular;
        ::close(fd);
        return -1;
    }
    // A negative size also counts as too large; readRegularFileStart passes kAnyFileSize as its
    // limit.
    if (st.st_size < 0 || uint64_t(st.st_size) > maxBytes) {
        why = RegularFileOpen::TooLarge;
        ::close(fd);
        return -1;
    }
    if (size)
        *size = uint64_t(st.st_size);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Blocking mode was restored just above, so later reads on the descriptor wait as usual.
    why = RegularFileOpen::Opened;
    return fd;
}

RegularFileRead readResult(RegularFileOpen why)
{
    switch (why) {
    case RegularFileOpen::NotRegular:
        return RegularFileRead::NotRegular;
    case RegularFileOpen::TooLarge:
        return RegularFileRead::TooLarge;
    // Only failed opens reach here, so every reason but NotRegular and TooLarge is reported as
    // Missing.
    default:
        return RegularFileRead::Missing;
    }
}

// Reads up to `count` bytes and closes the descriptor. A file that shrank while it was read is
// taken as far as it went.
RegularFileRead readAndClose(int fd, size_t count, std::vector<uint8_t>& bytes)
{
    RegularFileRead result = RegularFileRead::Read;
    try {
        // A count too large to allocate throws bad_alloc, which is reported as TooLarge.
        bytes.resize(count);
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::read(fd, bytes.data() + done, count - done);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = RegularFileRead::ReadFailed;
                break;
            }
            if (n == 0)
                break;
            done += size_t(n);
        }
        // Example: a file measured at 100 bytes that now holds 60 stops when read returns 0 after
        // 60 bytes, and yields 60 bytes with result Read.
        bytes.resize(done);
    } catch (const std::bad_alloc&) {
        result = RegularFileRead::TooLarge;
    }
    ::close(fd);
    if (result != RegularFileRead::Read)
        bytes.clear();
    return result;
}

}  // namespace

int openRegularFileDescriptor(const std::string& path, RegularFileOpen& why, uint64_t maxBytes,
                              uint64_t* size)
{
    return openRegular(path, O_RDONLY, why, maxBytes, size);
}

RegularFileOpen openRegularFileForReading(const std::string& path, std::FILE*& file,
                                          uint64_t maxBytes)
{
    file = nullptr;
    RegularFileOpen why;
    const int fd = openRegular(path, O_RDONLY, why, maxBytes, nullptr);
    if (fd < 0)
        return why;
    file = ::fdopen(fd, "rb");
    // The stream never owned the descriptor, so it is closed here.
    if (!file) {
        ::close(fd);
        return RegularFileOpen::Missing;
    }
    return RegularFileOpen::Opened;
}

RegularFileRead readRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                                uint64_t maxBytes)
{
    bytes.clear();
    RegularFileOpen why;
    uint64_t size = 0;
    const int fd = openRegular(path, O_RDONLY, why, maxBytes, &size);
    if (fd < 0)
        return readResult(why);
    return readAndClose(fd, size_t(size), bytes);
}

RegularFileRead readRegularFileStart(const std::string& path, size_t count,
                                     std::vector<uint8_t>& bytes, uint64_t& fileSize)
{
    bytes.clear();
    fileSize = 0;
    RegularFileOpen why;
    const int fd = openRegular(path, O_RDONLY, why, kAnyFileSize, &fileSize);
    if (fd < 0)
        return readResult(why);
    // The count is capped at the file's size: asking for 512 bytes of a 100-byte file reads 100,
    // and fileSize reports 100.
    return readAndClose(fd, size_t(std::min<uint64_t>(count, fileSize)), bytes);
}
