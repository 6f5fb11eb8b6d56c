#pragma once

// Runs part of a test in a forked child process: for limits that must not touch the
// test process (setrlimit), for code that may hang or run away when faulty, and for
// checks of file permissions, which the superuser ignores. The child's gtest
// failures are printed by the child and fail the parent. A child that runs the
// framework's threads, timers or locks runs in a fresh process instead
// (FreshProcessPart.h).

#include "common/FreshProcessPart.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace t618test
{
/** Runs body in a child process and answers the child's exit status: 0 when body
    raised no gtest failure, 1 when it did, -1 when the child could not be made or
    ended abnormally. */
inline int runInChildProcess (const std::function<void()>& body)
{
    std::fflush (nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;

    if (pid == 0)
    {
        body();
        std::fflush (nullptr);
        ::_exit (::testing::Test::HasFailure() ? 1 : 0);
    }

    int status = 0;
    while (::waitpid (pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;

    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}

/** Runs body as runInChildProcess does, in a child that cannot fill the disk or the
    memory and is ended after a minute: for code that, when faulty, would wait, read
    or write without end (a FIFO, a device). Such a child ends abnormally (-1) instead
    of taking the machine or the test run with it. The minute only stops a hang; the
    code under test is not timed. */
inline int runBoundedInChildProcess (const std::function<void()>& body)
{
    return runInChildProcess (
        [&body]
        {
            if (detail::limitThisProcess())
                body();
        });
}

/** Runs body as an unprivileged user: in this process when it is not the superuser's,
    else in a child process that gives the test's HOME to the user "nobody" and drops
    to that user first, so checks of read-only files and folders run in CI as well.
    Fails the current test when body failed in the child. */
inline void runUnprivileged (const std::function<void()>& body)
{
    if (::geteuid() != 0)
    {
        body();
        return;
    }

    const auto status = runInChildProcess (
        [&body]
        {
            if (detail::dropToUnprivilegedUser())
                body();
        });

    EXPECT_EQ (status, 0) << "the unprivileged part of the test failed";
}
} // namespace t618test
