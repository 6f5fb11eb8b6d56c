#pragma once

// Runs part of a test in a forked child process: for limits that must not touch the
// test process (setrlimit), for code that may hang or run away when faulty, and for
// checks of file permissions, which the superuser ignores. The child's gtest
// failures are printed by the child and fail the parent.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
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

namespace detail
{
/** The process's address space now, in bytes (0 when unknown). */
inline rlim_t addressSpaceInUse()
{
    std::ifstream status ("/proc/self/status");
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmSize:", 0) == 0)
            return (rlim_t) std::stoull (line.substr (line.find (':') + 1)) * 1024; // kB
    return 0;
}
} // namespace detail

/** Runs body as runInChildProcess does, in a child that cannot fill the disk or the
    memory and is ended after a minute: for code that, when faulty, would wait, read
    or write without end (a FIFO, a device). Such a child ends abnormally (-1) instead
    of taking the machine or the test run with it. The minute only stops a hang; the
    code under test is not timed. */
inline int runBoundedInChildProcess (const std::function<void()>& body)
{
    constexpr rlim_t maxFileBytes = 64 << 20, extraMemoryBytes = (rlim_t) 1 << 30;
    constexpr unsigned int hangSeconds = 60;
    return runInChildProcess (
        [&body]
        {
            const rlimit files { maxFileBytes, maxFileBytes };
            const rlimit memory { detail::addressSpaceInUse() + extraMemoryBytes,
                                  detail::addressSpaceInUse() + extraMemoryBytes };
            std::signal (SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the child
            if (::setrlimit (RLIMIT_FSIZE, &files) != 0 || ::setrlimit (RLIMIT_AS, &memory) != 0)
            {
                ADD_FAILURE() << "could not limit the child";
                return;
            }
            ::alarm (hangSeconds);
            body();
        });
}

namespace detail
{
inline void handOverTree (const char* path, uid_t uid, gid_t gid)
{
    struct stat info;
    if (::lstat (path, &info) != 0)
        return;

    ::lchown (path, uid, gid);

    if (S_ISDIR (info.st_mode))
        for (const auto& entry : juce::RangedDirectoryIterator (juce::File (juce::CharPointer_UTF8 (path)), false, "*",
                                                                juce::File::findFilesAndDirectories))
            handOverTree (entry.getFile().getFullPathName().toRawUTF8(), uid, gid);
}
} // namespace detail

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
            const auto* user = ::getpwnam ("nobody");
            const uid_t uid = user != nullptr ? user->pw_uid : 65534;
            const gid_t gid = user != nullptr ? user->pw_gid : 65534;

            if (const char* home = std::getenv ("HOME"))
                detail::handOverTree (home, uid, gid);

            if (::setgroups (0, nullptr) != 0 || ::setgid (gid) != 0 || ::setuid (uid) != 0 || ::geteuid() == 0)
            {
                ADD_FAILURE() << "could not drop to an unprivileged user";
                return;
            }

            body();
        });

    EXPECT_EQ (status, 0) << "the unprivileged part of the test failed";
}
} // namespace t618test
