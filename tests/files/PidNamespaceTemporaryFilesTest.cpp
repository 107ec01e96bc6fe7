// Copies of the program in different process-id namespaces (a container or sandbox on the same
// machine and boot) saving into one folder: neither removes the other's temporary file while it
// is written. The other copy runs in a real namespace of its own where the machine allows it.
#include "files/TemporaryFiles.h"
#include "files/WholeFileWrite.h"
#include "FolderFixture.h"
#include "support/KilledChild.h"
#include "support/ScopedFileSystemFaults.h"

#include <QDir>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kRefusedExit = 77;

bool writeSystemFile(const char* path, const std::string& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// In a child: says on `fd` why the namespace could not be made, and ends.
[[noreturn]] void refuse(int fd, const char* what)
{
    const std::string text = std::string("s") + what + ": " + std::strerror(errno);
    [[maybe_unused]] const ssize_t n = ::write(fd, text.data(), text.size());
    ::_exit(kRefusedExit);
}

// A process-id namespace of its own, as root may make one, else inside a user namespace of its
// own, as an unprivileged sandbox does; a mount namespace with it, whose mounts stay in it.
void enterNewNamespaces(int readyFd)
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWPID | CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWPID | CLONE_NEWNS) != 0)
            refuse(readyFd, "a new process-id namespace");
        if (!writeSystemFile("/proc/self/setgroups", "deny") ||
            !writeSystemFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !writeSystemFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            refuse(readyFd, "the user namespace's ids");
    }
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        refuse(readyFd, "private mounts");
}

// The other copy of the program: the first process of a new process-id namespace, with a /proc
// of that namespace (a container) or with the outer one (a sandbox that keeps it). It runs
// `work` with the write end of its pipe, on which a stopped write says it is ready
// (qvtest::stopWritesBeforeRename). The process held is the one that made the namespace; its
// first process dies with it.
struct OtherNamespace {
    qvtest::ChildProcess process;
    std::string refused;  // why the machine made no namespace, empty when it did
};

OtherNamespace copyInNewPidNamespace(bool ownProc, const std::function<void(int readyFd)>& work)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return {qvtest::ChildProcess(), {}};
    const pid_t maker = ::fork();
    if (maker == 0) {
        ::close(ready[0]);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::alarm(60);
        enterNewNamespaces(ready[1]);
        const pid_t first = ::fork();
        if (first == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (ownProc &&
                ::mount("proc", "/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
                refuse(ready[1], "a /proc of the new namespace");
            work(ready[1]);
            ::_exit(1);
        }
        if (first < 0)
            refuse(ready[1], "a process in the new namespace");
        int status = 0;
        ::waitpid(first, &status, 0);
        ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 2);
    }
    ::close(ready[1]);
    if (maker < 0) {
        ::close(ready[0]);
        return {qvtest::ChildProcess(), {}};
    }
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = ::read(ready[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        said.append(buffer, size_t(n));
        if (said[0] == 'r')
            break;
    }
    ::close(ready[0]);
    if (!said.empty() && said[0] == 'r')
        return {qvtest::ChildProcess(maker), {}};
    int status = 0;
    ::waitpid(maker, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kRefusedExit)
        return {qvtest::ChildProcess(), said.empty() ? "refused" : said.substr(1)};
    return {qvtest::ChildProcess(), {}};
}

class PidNamespaceTemporaryFiles : public FolderFixture {
protected:
    QStringList temporaryNames() const
    {
        QStringList names = entries();
        names.removeAll("big.img");
        return names;
    }
    // What a copy of the program writes: 1 MiB of one letter.
    static void save(const std::string& target, char letter)
    {
        const std::string bytes(1 << 20, letter);
        writeWholeFile(target, bytes.data(), bytes.size());
    }
    std::string contentsOf(const QString& name) const { return contents(path(name.toStdString())); }
};

struct FileSystem {
    const char* name;
    files::FileSystemFaults faults;
};
const FileSystem kFileSystems[] = {
    {"hard links", {}},
    {"no hard links", {EPERM, 0, 0}},
};

// A container's copy starts (its clean-up of the folder) and saves while a copy here is stopped
// before its rename, a killed copy of its own namespace having left a file; then the copy here
// saves and cleans the folder while the container's copy is stopped the same way.
TEST_F(PidNamespaceTemporaryFiles, CopiesInAContainerKeepEachOthersFilesWhileTheyAreWritten)
{
    for (const FileSystem& fs : kFileSystems) {
        SCOPED_TRACE(fs.name);
        for (const QString& name : temporaryNames())
            ::unlink(path(name.toStdString()).c_str());
        const std::string target = path("big.img");
        put(target, "the old image");
        const std::string folder = dir.path().toStdString();

        qvtest::ChildProcess here = qvtest::childStoppedBeforeRename(fs.faults, [&] { save(target, 'h'); });
        ASSERT_TRUE(here);
        const QStringList hereNames = temporaryNames();
        ASSERT_EQ(hereNames.size(), 1);

        const files::FileSystemFaults faults = fs.faults;
        OtherNamespace container = copyInNewPidNamespace(true, [&](int readyFd) {
            files::fileSystemFaults() = faults;
            // A copy of the container's own, killed before its rename, that the start removes.
            qvtest::ChildProcess killed = qvtest::childStoppedBeforeRename(faults, [&] { save(target, 'k'); });
            if (!killed || !killed.kill())
                ::_exit(5);
            removeAbandonedTemporaryFilesIn(folder);
            qvtest::stopWritesBeforeRename(readyFd);
            save(target, 'c');
        });
        if (!container.refused.empty())
            GTEST_SKIP() << "the machine makes no process-id namespace: " << container.refused;
        ASSERT_TRUE(container.process) << "the container's copy did not get to its rename";

        QStringList names = temporaryNames();
        ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
        EXPECT_TRUE(names.contains(hereNames[0])) << "the container's copy removed the file here";
        names.removeAll(hereNames[0]);
        const QString containerName = names[0];
        EXPECT_EQ(contentsOf(containerName), std::string(1 << 20, 'c'));
        // Its writer part: the first process of a namespace that is not this one.
        const QStringList part = containerName.mid(QString(".big.img.saving-").size()).split('-');
        ASSERT_EQ(part.size(), 5) << containerName.toStdString();
        EXPECT_EQ(part[0], "1");
        char nsLink[64] = {};
        ASSERT_GT(::readlink("/proc/self/ns/pid", nsLink, sizeof nsLink - 1), 0);
        EXPECT_NE("pid:[" + part[3] + "]", QString(nsLink));

        {
            const qvtest::ScopedFileSystemFaults scoped(fs.faults);
            ASSERT_TRUE(writeWholeFile(target, "saved here", 10));
            removeAbandonedTemporaryFilesIn(folder);
        }
        EXPECT_EQ(contents(target), "saved here");
        QStringList both{hereNames[0], containerName};
        both.sort();
        EXPECT_EQ(temporaryNames().join(' ').toStdString(), both.join(' ').toStdString());
        EXPECT_EQ(contentsOf(hereNames[0]), std::string(1 << 20, 'h'));
        EXPECT_EQ(contentsOf(containerName), std::string(1 << 20, 'c'));

        // The container gone, nothing here can tell that its file's writer is: the file stays
        // for this boot. The copy here killed, its file goes with the next save.
        ASSERT_TRUE(container.process.kill());
        ASSERT_TRUE(here.kill());
        {
            const qvtest::ScopedFileSystemFaults scoped(fs.faults);
            ASSERT_TRUE(writeWholeFile(target, "and again", 9));
        }
        EXPECT_EQ(contents(target), "and again");
        EXPECT_EQ(temporaryNames().join(' ').toStdString(), containerName.toStdString());
    }
}

// A sandbox that makes a process-id namespace but keeps the outer /proc, where the process is
// known under another id than its own: its temporary names say no writer, so no one removes
// them, and it removes nothing of others.
TEST_F(PidNamespaceTemporaryFiles, ASandboxThatKeepsTheOuterProcNamesNoWriter)
{
    const std::string target = path("big.img");
    put(target, "the old image");
    const std::string folder = dir.path().toStdString();
    const files::FileSystemFaults noLinks = kFileSystems[1].faults;
    qvtest::ChildProcess here = qvtest::childStoppedBeforeRename(noLinks, [&] { save(target, 'h'); });
    ASSERT_TRUE(here);
    const QStringList hereNames = temporaryNames();
    ASSERT_EQ(hereNames.size(), 1);

    OtherNamespace sandbox = copyInNewPidNamespace(false, [&](int readyFd) {
        files::fileSystemFaults() = noLinks;
        removeAbandonedTemporaryFilesIn(folder);
        qvtest::stopWritesBeforeRename(readyFd);
        save(target, 's');
    });
    if (!sandbox.refused.empty())
        GTEST_SKIP() << "the machine makes no process-id namespace: " << sandbox.refused;
    ASSERT_TRUE(sandbox.process) << "the sandbox's copy did not get to its rename";
    QStringList names = temporaryNames();
    ASSERT_EQ(names.size(), 2) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(hereNames[0]));
    names.removeAll(hereNames[0]);
    const QString sandboxName = names[0];
    EXPECT_EQ(sandboxName.size(), QString(".big.img.saving-").size() + int(kTemporaryRandomLetters))
        << sandboxName.toStdString();
    EXPECT_EQ(contentsOf(sandboxName), std::string(1 << 20, 's'));

    ASSERT_TRUE(sandbox.process.kill());
    ASSERT_TRUE(here.kill());
    {
        const qvtest::ScopedFileSystemFaults scoped(noLinks);
        ASSERT_TRUE(writeWholeFile(target, "saved here", 10));
        removeAbandonedTemporaryFilesIn(folder);
    }
    EXPECT_EQ(temporaryNames().join(' ').toStdString(), sandboxName.toStdString());
}

}  // namespace
