#include "files/WholeFileWrite.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

unsigned defaultMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666u & ~static_cast<unsigned>(mask);
}

}  // namespace

WholeFileWrite::WholeFileWrite(std::string target) : m_strTarget(std::move(target)) {}

WholeFileWrite::~WholeFileWrite()
{
    discard();
}

bool WholeFileWrite::open()
{
    discard();
    m_nMode = defaultMode();
    struct stat st {};
    if (::stat(m_strTarget.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            errno = EINVAL;
            return false;
        }
        m_nMode = st.st_mode & 07777;
        // Through a link the file it names is replaced, not the link.
        char resolved[PATH_MAX];
        if (::realpath(m_strTarget.c_str(), resolved))
            m_strTarget = resolved;
    }
    std::string pattern = folderOf(m_strTarget) + "/." + nameOf(m_strTarget) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fchmod(fd, m_nMode);
    m_nFd = fd;
    m_strTemporary = name.data();
    m_bOpen = true;
    return true;
}

std::FILE* WholeFileWrite::stream()
{
    if (!m_bOpen)
        return nullptr;
    if (!m_pStream && m_nFd >= 0) {
        m_pStream = ::fdopen(m_nFd, "wb");
        if (m_pStream)
            m_nFd = -1;
    }
    return m_pStream;
}

bool WholeFileWrite::closeStream()
{
    bool ok = true;
    if (m_pStream) {
        ok = std::fflush(m_pStream) == 0 && !std::ferror(m_pStream);
        ok = std::fclose(m_pStream) == 0 && ok;
        m_pStream = nullptr;
    }
    if (m_nFd >= 0) {
        ok = ::close(m_nFd) == 0 && ok;
        m_nFd = -1;
    }
    return ok;
}

bool WholeFileWrite::commit(Existing existing)
{
    if (!m_bOpen)
        return false;
    bool ok = closeStream();
    if (ok) {
        if (existing == Existing::Replace) {
            ok = ::rename(m_strTemporary.c_str(), m_strTarget.c_str()) == 0;
        } else {
            // link() never replaces: a file that came under the name meanwhile stays.
            ok = ::link(m_strTemporary.c_str(), m_strTarget.c_str()) == 0;
            const int saved = errno;
            ::unlink(m_strTemporary.c_str());
            errno = saved;
        }
    }
    if (!ok) {
        const int saved = errno;
        ::unlink(m_strTemporary.c_str());
        errno = saved;
    }
    m_bOpen = false;
    m_strTemporary.clear();
    return ok;
}

void WholeFileWrite::discard()
{
    if (!m_bOpen)
        return;
    closeStream();
    ::unlink(m_strTemporary.c_str());
    m_strTemporary.clear();
    m_bOpen = false;
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t size)
{
    WholeFileWrite write(path);
    if (!write.open())
        return false;
    std::FILE* f = write.stream();
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size))
        return false;
    return write.commit();
}
