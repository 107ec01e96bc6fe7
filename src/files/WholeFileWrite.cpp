#include "files/WholeFileWrite.h"

#include "files/FileSystemFaults.h"
#include "files/PathParts.h"
#include "files/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace files {

FileSystemFaults& fileSystemFaults()
{
    static FileSystemFaults faults;
    return faults;
}

}  // namespace files

namespace {

using files::folderOf;

unsigned defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

// The user may write the file: the system's check for this user, and a write bit at all (a
// file marked read-only for everyone stays so for root too).
bool userMayWrite(const std::string& path, const struct stat& st)
{
    return (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

std::string randomLetters()
{
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string letters(kTemporaryRandomLetters, ' ');
    for (char& c : letters)
        c = kLetters[pick(random)];
    return letters;
}

void tellStep(files::FileStep step, const std::string& path, int fd = -1)
{
    if (const auto hook = files::fileSystemFaults().step)
        hook(step, path, fd);
}

// The errno with which the fault hook refuses hard links, or 0.
int hardLinkFault()
{
    const files::FileSystemFaults& faults = files::fileSystemFaults();
    return faults.hardLink ? faults.hardLink : faults.unnamedLink;
}

int hardLink(const std::string& from, const std::string& to)
{
    if (const int fault = hardLinkFault()) {
        errno = fault;
        return -1;
    }
    if (::link(from.c_str(), to.c_str()) != 0)
        return -1;
    tellStep(files::FileStep::Link, to);
    return 0;
}

// Gives the unnamed file open as `fd` the name `path`; fails with EEXIST when the name is taken.
int linkUnnamed(int fd, const std::string& path)
{
    if (const int fault = hardLinkFault()) {
        errno = fault;
        return -1;
    }
    if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0) {
        if (errno == EEXIST)
            return -1;
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0)
            return -1;
    }
    tellStep(files::FileStep::Link, path);
    return 0;
}

// link() and renameat2() errors that say the file system does not offer the call.
bool notOffered(int error)
{
    return error == EPERM || error == EOPNOTSUPP || error == ENOTSUP || error == ENOSYS ||
           error == EINVAL || error == EXDEV || error == EMLINK;
}

int renameNoReplace(const std::string& from, const std::string& to)
{
    if (const int fault = files::fileSystemFaults().renameNoReplace) {
        errno = fault;
        return -1;
    }
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
        return -1;
    tellStep(files::FileStep::Rename, to);
    return 0;
}

// The moment a test stops a writer at: the file has its temporary name, the rename is next.
void beforeRename()
{
    if (const auto hook = files::fileSystemFaults().beforeRename)
        hook();
}

WholeFileWrite::Failure failureOf(int error)
{
    return error == ENOSPC || error == EDQUOT ? WholeFileWrite::Failure::DiskFull
                                              : WholeFileWrite::Failure::WriteFailed;
}

// fsync errors that say the file system has no such call for this file: there is nothing more
// to make durable.
bool syncNotOffered(int error)
{
    return error == EINVAL || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// fsync(), or the errno the fault hook makes it fail with.
int syncFile(int fd, int fault)
{
    if (fault) {
        errno = fault;
        return -1;
    }
    return ::fsync(fd);
}

// Puts the bytes of the written file `fd` (named `path`, empty while unnamed) on the disk.
bool syncData(int fd, const std::string& path)
{
    if (syncFile(fd, files::fileSystemFaults().syncData) != 0 && !syncNotOffered(errno))
        return false;
    tellStep(files::FileStep::SyncData, path, fd);
    return true;
}

// Puts the folder's names on the disk, so that a new name outlasts a crash. A folder the user
// may not read cannot be opened to be synced, and is left to the system.
bool syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES;
    const bool synced = syncFile(fd, files::fileSystemFaults().syncFolder) == 0 ||
                        syncNotOffered(errno);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    if (synced)
        tellStep(files::FileStep::SyncFolder, folder);
    return synced;
}

int renameFile(const std::string& from, const std::string& to)
{
    const int result = ::rename(from.c_str(), to.c_str());
    if (result == 0)
        tellStep(files::FileStep::Rename, to);
    return result;
}

// Copies the whole of file `from` into the empty file `to`, both from their start.
bool copyWhole(int from, int to)
{
    struct stat st {};
    if (::fstat(from, &st) != 0)
        return false;
    std::vector<char> buffer(size_t(std::min<off_t>(st.st_size, off_t(1) << 20)));
    off_t done = 0;
    while (done < st.st_size) {
        const ssize_t n = ::pread(from, buffer.data(), buffer.size(), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0;
        for (ssize_t put = 0; put < n;) {
            const ssize_t m = ::pwrite(to, buffer.data() + put, size_t(n - put), done + put);
            if (m < 0 && errno == EINTR)
                continue;
            if (m == 0)
                errno = EIO;
            if (m <= 0)
                return false;
            put += m;
        }
        done += n;
    }
    return true;
}

// Puts the named file `from` under `to` without replacing anything there: a hard link where the
// file system has them, else a rename that refuses a taken name, else the name taken by an
// exclusive create and then replaced by the rename. EEXIST when the name is taken.
bool placeWithoutReplacing(const std::string& from, const std::string& to)
{
    if (hardLink(from, to) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    if (!notOffered(errno))
        return false;
    if (renameNoReplace(from, to) == 0)
        return true;
    if (!notOffered(errno))
        return false;
    const int held = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (held < 0)
        return false;
    struct stat mine {};
    ::fstat(held, &mine);
    ::close(held);
    if (renameFile(from, to) == 0)
        return true;
    const int saved = errno;
    struct stat now {};
    if (::lstat(to.c_str(), &now) == 0 && now.st_dev == mine.st_dev && now.st_ino == mine.st_ino)
        ::unlink(to.c_str());
    errno = saved;
    return false;
}

}  // namespace

WholeFileWrite::WholeFileWrite(std::string target, Existing existing, Links links)
    : m_strTarget(std::move(target)), m_existing(existing), m_links(links)
{
}

WholeFileWrite::~WholeFileWrite()
{
    discard();
}

bool WholeFileWrite::refuse(Failure failure, int error)
{
    m_failure = failure;
    errno = error;
    return false;
}

bool WholeFileWrite::open()
{
    discard();
    m_failure = Failure::None;
    m_nMode = defaultMode();
    m_bTargetExists = false;
    struct stat st {};
    if (::lstat(m_strTarget.c_str(), &st) == 0) {
        if (m_existing == Existing::Keep)
            return refuse(Failure::NameTaken, EEXIST);
        bool exists = true;
        if (S_ISLNK(st.st_mode)) {
            if (m_links == Links::Refuse)
                return refuse(Failure::NotRegular, ELOOP);
            // Through a link the file it names is replaced, not the link; a link to nothing is
            // replaced itself.
            exists = ::stat(m_strTarget.c_str(), &st) == 0;
            char resolved[PATH_MAX];
            if (exists && ::realpath(m_strTarget.c_str(), resolved))
                m_strTarget = resolved;
        }
        if (exists) {
            if (!S_ISREG(st.st_mode))
                return refuse(Failure::NotRegular, EINVAL);
            if (!userMayWrite(m_strTarget, st))
                return refuse(Failure::ReadOnly, EACCES);
            m_nMode = st.st_mode & 07777;
            m_bTargetExists = true;
        }
    }
    removeAbandonedTemporaryFiles(m_strTarget);
    if (!openTemporary(folderOf(m_strTarget)))
        return refuse(Failure::CannotCreate, errno);
    ::fchmod(m_nFd, m_nMode);
    m_bOpen = true;
    return true;
}

bool WholeFileWrite::openTemporary(const std::string& folder)
{
    m_strTemporary.clear();
    if (!files::fileSystemFaults().hardLink) {
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        // Named at commit through /proc (linkat by descriptor alone needs a privilege).
        struct stat self {};
        if (fd >= 0 && ::lstat(("/proc/self/fd/" + std::to_string(fd)).c_str(), &self) == 0) {
            m_nFd = fd;
            return true;
        }
        if (fd >= 0)
            ::close(fd);
    }
    return openNamed();
}

bool WholeFileWrite::openNamed()
{
    std::string pattern = temporaryFileStem(m_strTarget) + std::string(kTemporaryRandomLetters, 'X');
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    m_nFd = fd;
    m_strTemporary = name.data();
    return true;
}

std::FILE* WholeFileWrite::stream()
{
    if (!m_bOpen)
        return nullptr;
    if (!m_pStream) {
        const int fd = descriptor();
        m_pStream = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
        if (!m_pStream && fd >= 0)
            ::close(fd);
    }
    return m_pStream;
}

int WholeFileWrite::descriptor() const
{
    return m_bOpen ? ::fcntl(m_nFd, F_DUPFD_CLOEXEC, 0) : -1;
}

bool WholeFileWrite::closeStream()
{
    bool ok = true;
    if (m_pStream) {
        // The first error says why (a flush that found the disk full).
        errno = 0;
        ok = std::fflush(m_pStream) == 0 && !std::ferror(m_pStream);
        const int flushError = errno;
        ok = std::fclose(m_pStream) == 0 && ok;
        if (flushError != 0)
            errno = flushError;
        m_pStream = nullptr;
    }
    return ok;
}

bool WholeFileWrite::fail(int error)
{
    if (m_failure == Failure::None)
        m_failure = failureOf(error);
    discard();
    errno = error;
    return false;
}

bool WholeFileWrite::commit()
{
    if (!m_bOpen)
        return refuse(m_failure == Failure::None ? Failure::WriteFailed : m_failure, EBADF);
    if (!closeStream())
        return fail(errno);
    if (const int fault = files::fileSystemFaults().commit)
        return fail(fault);
    // The bytes are on the disk before any name leads to them.
    if (!syncData(m_nFd, m_strTemporary))
        return fail(errno);
    const bool placed = m_strTemporary.empty() ? commitUnnamed() : commitNamed();
    if (!placed) {
        if (errno == EEXIST && m_existing == Existing::Keep)
            m_failure = Failure::NameTaken;
        return fail(errno);
    }
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    m_strTemporary.clear();
    m_bOpen = false;
    // The new name is on the disk too. Past the rename the old file is gone, so a folder that
    // cannot be synced leaves the new file in place, and the write is still a failed one: it
    // might not outlast a crash.
    if (!syncFolder(folderOf(m_strTarget))) {
        const int error = errno;
        m_failure = failureOf(error);
        errno = error;
        return false;
    }
    return true;
}

bool WholeFileWrite::commitUnnamed()
{
    // Straight under the target's name while nothing stands there: linkat never replaces.
    if (m_existing == Existing::Keep || !m_bTargetExists) {
        if (linkUnnamed(m_nFd, m_strTarget) == 0)
            return true;
        if (notOffered(errno))
            return commitCopy();
        if (m_existing == Existing::Keep || errno != EEXIST)
            return false;
    }
    // Over the old file: a name of its own first, then one rename.
    for (int tries = 0; tries < 100; ++tries) {
        const std::string temporary = temporaryFileStem(m_strTarget) + randomLetters();
        if (linkUnnamed(m_nFd, temporary) != 0) {
            if (errno == EEXIST)
                continue;
            return notOffered(errno) && commitCopy();
        }
        beforeRename();
        if (renameFile(temporary, m_strTarget) == 0)
            return true;
        const int saved = errno;
        ::unlink(temporary.c_str());
        errno = saved;
        return false;
    }
    return false;
}

// The file system makes unnamed files but cannot name them: the bytes go to a named temporary
// file, put in place as where there are no unnamed files.
bool WholeFileWrite::commitCopy()
{
    const int unnamed = m_nFd;
    m_nFd = -1;
    bool copied = openNamed();
    if (copied) {
        ::fchmod(m_nFd, m_nMode);
        copied = copyWhole(unnamed, m_nFd) && syncData(m_nFd, m_strTemporary);
    }
    const int saved = errno;
    ::close(unnamed);
    errno = saved;
    return copied && commitNamed();
}

bool WholeFileWrite::commitNamed()
{
    const int fd = m_nFd;
    m_nFd = -1;
    if (::close(fd) != 0)
        return false;
    if (m_existing == Existing::Keep)
        return placeWithoutReplacing(m_strTemporary, m_strTarget);
    beforeRename();
    return renameFile(m_strTemporary, m_strTarget) == 0;
}

void WholeFileWrite::discard()
{
    if (!m_bOpen)
        return;
    closeStream();
    if (m_nFd >= 0)
        ::close(m_nFd);
    m_nFd = -1;
    if (!m_strTemporary.empty())
        ::unlink(m_strTemporary.c_str());
    m_strTemporary.clear();
    m_bOpen = false;
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t size,
                    WholeFileWrite::Links links)
{
    WholeFileWrite write(path, WholeFileWrite::Existing::Replace, links);
    if (!write.open())
        return false;
    std::FILE* f = write.stream();
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size))
        return write.fail(errno);
    return write.commit();
}
