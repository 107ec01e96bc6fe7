#pragma once
// A child process killed in the middle of its work, at the moment it says it has got there.
#include <csignal>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qvtest {

// Waits for the child's byte on `readyFd` (the read end of its pipe, closed here), then kills
// the child and reaps it. Fails when the child never got there or did not die of the signal.
inline ::testing::AssertionResult killWhenReady(pid_t child, int readyFd)
{
    char byte = 0;
    const bool ready = ::read(readyFd, &byte, 1) == 1;
    ::close(readyFd);
    ::kill(child, SIGKILL);
    int status = 0;
    const bool reaped = ::waitpid(child, &status, 0) == child;
    if (!ready)
        return ::testing::AssertionFailure() << "the child did not get to where it is killed";
    if (!reaped || !WIFSIGNALED(status))
        return ::testing::AssertionFailure() << "the child was not killed";
    return ::testing::AssertionSuccess();
}

}  // namespace qvtest
