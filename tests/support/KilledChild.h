#pragma once
// A child process killed in the middle of its work, at the moment it says it has got there.
#include "files/FileSystemFaults.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

namespace qvtest {

// Waits for the child's byte on `readyFd` (the read end of its pipe, closed here).
inline ::testing::AssertionResult waitUntilReady(int readyFd)
{
    char byte = 0;
    const bool ready = ::read(readyFd, &byte, 1) == 1;
    ::close(readyFd);
    if (!ready)
        return ::testing::AssertionFailure() << "the child did not get to where it is killed";
    return ::testing::AssertionSuccess();
}

// Kills the child and reaps it; fails when it did not die of the signal.
inline ::testing::AssertionResult killChild(pid_t child)
{
    ::kill(child, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child, &status, 0) == child;
    if (!reaped || !WIFSIGNALED(status))
        return ::testing::AssertionFailure() << "the child was not killed";
    return ::testing::AssertionSuccess();
}

// Waits for the child's byte on `readyFd`, then kills the child and reaps it. Fails when the
// child never got there or did not die of the signal.
inline ::testing::AssertionResult killWhenReady(pid_t child, int readyFd)
{
    const ::testing::AssertionResult ready = waitUntilReady(readyFd);
    const ::testing::AssertionResult killed = killChild(child);
    return !ready ? ready : killed;
}

// In a child: the write end of its pipe, for stopBeforeRename.
inline int& childReadyFd()
{
    static int fd = -1;
    return fd;
}

// A child's file layer stops here (files::FileSystemFaults::beforeRename): the written file has
// its temporary name, the rename over the target is next. Says so and waits to be killed (at
// most a minute, should the test that forked it have gone).
inline void stopBeforeRename()
{
    if (::write(childReadyFd(), "r", 1) == 1) {
        ::alarm(60);
        for (;;)
            ::pause();
    }
    ::_exit(4);
}

// In a child: stops its next whole-file write before the rename, saying so on `readyFd`.
inline void stopWritesBeforeRename(int readyFd)
{
    childReadyFd() = readyFd;
    files::fileSystemFaults().beforeRename = &stopBeforeRename;
}

// A child process, killed and reaped when the object goes unless that was done before.
class ChildProcess {
public:
    explicit ChildProcess(pid_t pid = -1) : m_pid(pid) {}
    ~ChildProcess()
    {
        if (m_pid > 0)
            killChild(m_pid);
    }
    ChildProcess(ChildProcess&& other) noexcept : m_pid(std::exchange(other.m_pid, -1)) {}
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ChildProcess& operator=(ChildProcess&&) = delete;

    pid_t pid() const { return m_pid; }
    explicit operator bool() const { return m_pid > 0; }
    // Kills and reaps it now.
    ::testing::AssertionResult kill() { return killChild(std::exchange(m_pid, -1)); }

private:
    pid_t m_pid;
};

// Forks a child that runs `write` (whole-file writes) under `faults` and stops it before its
// first rename over a target. Holds no child when it never got there.
template <class Write>
ChildProcess childStoppedBeforeRename(const files::FileSystemFaults& faults, Write write)
{
    int ready[2];
    if (::pipe(ready) != 0)
        return ChildProcess();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        files::fileSystemFaults() = faults;
        stopWritesBeforeRename(ready[1]);
        write();
        ::_exit(1);
    }
    ::close(ready[1]);
    if (pid < 0) {
        ::close(ready[0]);
        return ChildProcess();
    }
    ChildProcess child(pid);
    if (!waitUntilReady(ready[0]))
        return ChildProcess();
    return child;
}

}  // namespace qvtest
