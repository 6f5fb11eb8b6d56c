#pragma once

// Runs part of a test in a fresh process of this test program, started for it: for code
// that uses the framework's threads, timers, message loop or locks (or may), which a
// forked child of this process must not run. fork() copies only the calling thread; a
// lock another thread held at that moment (the framework's timer thread's, for one)
// stays held in the child for ever, and the child's first timer or message waits on
// it. Only async-signal-safe work may follow a fork; the rest runs after an exec.
//
// The fresh process runs the running test alone (its gtest filter), in this process's
// HOME and environment, which carries the part's name and any data the test passes.
// There the test runs from its start up to the part's declaration, runs the part's
// body and ends at once, without the rest of the test. So a part is declared before
// anything that must not happen twice (emptying a folder the parent fills, taking a
// lock the parent holds), or after what the part needs done in its own process too.

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <grp.h>
#include <map>
#include <pwd.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace t618test
{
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

/** Keeps this process from filling the disk or the memory and ends it after a minute;
    false (and a failure) when it cannot be limited. */
inline bool limitThisProcess()
{
    constexpr rlim_t maxFileBytes = 64 << 20, extraMemoryBytes = (rlim_t) 1 << 30;
    constexpr unsigned int hangSeconds = 60;
    const rlimit files { maxFileBytes, maxFileBytes };
    const rlimit memory { addressSpaceInUse() + extraMemoryBytes, addressSpaceInUse() + extraMemoryBytes };
    std::signal (SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
    if (::setrlimit (RLIMIT_FSIZE, &files) != 0 || ::setrlimit (RLIMIT_AS, &memory) != 0)
    {
        ADD_FAILURE() << "could not limit the process";
        return false;
    }
    ::alarm (hangSeconds);
    return true;
}

/** Gives the test's HOME to the user "nobody" and drops this process to that user;
    false (and a failure) when it cannot drop. */
inline bool dropToUnprivilegedUser()
{
    const auto* user = ::getpwnam ("nobody");
    const uid_t uid = user != nullptr ? user->pw_uid : 65534;
    const gid_t gid = user != nullptr ? user->pw_gid : 65534;

    if (const char* home = std::getenv ("HOME"))
        handOverTree (home, uid, gid);

    if (::setgroups (0, nullptr) != 0 || ::setgid (gid) != 0 || ::setuid (uid) != 0 || ::geteuid() == 0)
    {
        ADD_FAILURE() << "could not drop to an unprivileged user";
        return false;
    }
    return true;
}
} // namespace detail

/** A part of the running test, run in a fresh process of this program (see above). */
class FreshProcessPart
{
public:
    enum class Kind
    {
        plain,
        /** Cannot fill the disk or the memory and is ended after a minute: for code that,
            when faulty, would wait, read or write without end (a FIFO, a device). The
            minute only stops a hang; the code under test is not timed. */
        bounded,
        /** As the user "nobody", who is handed the test's HOME first, when this process
            is the superuser's (checks of file permissions, which the superuser ignores,
            run in CI as well); otherwise the body runs in this process. */
        unprivileged
    };

    /** In the process started for this part: runs body and ends the process. Elsewhere
        keeps body for run(). A part's name is unique within its test. */
    FreshProcessPart (std::string partName, std::function<void()> partBody, Kind partKind = Kind::plain)
        : name (std::move (partName)), body (std::move (partBody)), kind (partKind)
    {
        const char* wanted = std::getenv (partVariable);
        if (wanted == nullptr || name != wanted)
            return;

        if (prepareThisProcess())
            body();
        std::fflush (nullptr);
        ::_exit (::testing::Test::HasFailure() ? 1 : 0);
    }

    /** Runs the part in a fresh process, whose environment is this one's with data added
        (read there with data()), and waits for it: 0 when the body raised no gtest
        failure, 1 when it did, -1 when the process could not be started or ended
        otherwise (a crash, a hang ended, the part never reached). The fresh process
        prints its own failures. */
    int run (const std::map<std::string, std::string>& values = {}) const
    {
        if (kind == Kind::unprivileged && ::geteuid() != 0)
            return runHere();

        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        char exe[PATH_MAX] = {};
        if (test == nullptr || ::readlink ("/proc/self/exe", exe, sizeof (exe) - 1) <= 0)
            return -1;

        std::vector<std::string> arguments {
            exe, std::string ("--gtest_filter=") + test->test_suite_name() + "." + test->name(), "--gtest_brief=1"
        };
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable)
            if (! isReplaced (*variable))
                variables.emplace_back (*variable);
        variables.emplace_back ("T618_TEST_KEEP_ENV=1"); // the HOME of this test, not one of its own
        variables.emplace_back (std::string (partVariable) + "=" + name);
        for (const auto& [key, value] : values)
            variables.push_back (dataPrefix + key + "=" + value);

        std::fflush (nullptr);
        pid_t pid = 0;
        if (::posix_spawn (&pid, exe, nullptr, nullptr, pointersTo (arguments).data(), pointersTo (variables).data())
            != 0)
            return -1;

        int status = 0;
        while (::waitpid (pid, &status, 0) < 0)
            if (errno != EINTR)
                return -1;

        if (! WIFEXITED (status) || WEXITSTATUS (status) > 1)
            return -1;
        return WEXITSTATUS (status);
    }

    /** In a part's process: the value the test passed to run() under key (empty if none). */
    static juce::String data (const std::string& key)
    {
        const char* value = std::getenv ((dataPrefix + key).c_str());
        return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
    }

    /** Whether this process was started for a part (and so ends where the part ran). */
    static bool isPartProcess() { return std::getenv (partVariable) != nullptr; }

private:
    static constexpr const char* partVariable = "T618_TEST_PART";
    static inline const std::string dataPrefix = "T618_TEST_PART_DATA_";

    /** Variables of this process the part's process gets in its own way, or not at all
        (a report file of gtest's, which the part's process would write over). */
    static bool isReplaced (const std::string& variable)
    {
        for (const std::string name : { "T618_TEST_KEEP_ENV=", "T618_TEST_PART=", "GTEST_OUTPUT=" })
            if (variable.rfind (name, 0) == 0)
                return true;
        return variable.rfind (dataPrefix, 0) == 0;
    }

    static std::vector<char*> pointersTo (std::vector<std::string>& texts)
    {
        std::vector<char*> pointers;
        for (auto& text : texts)
            pointers.push_back (text.data());
        pointers.push_back (nullptr);
        return pointers;
    }

    /** Sets the part's process up as its kind asks; false (and a failure) when it cannot be. */
    bool prepareThisProcess() const
    {
        switch (kind)
        {
            case Kind::plain: return true;
            case Kind::bounded: return detail::limitThisProcess();
            case Kind::unprivileged: return detail::dropToUnprivilegedUser();
        }
        return false;
    }

    /** Runs body in this process: 1 when it raised a gtest failure, else 0. */
    int runHere() const
    {
        const auto& result = *::testing::UnitTest::GetInstance()->current_test_info()->result();
        const int before = result.total_part_count();
        body();
        for (int part = before; part < result.total_part_count(); ++part)
            if (result.GetTestPartResult (part).failed())
                return 1;
        return 0;
    }

    std::string name;
    std::function<void()> body;
    Kind kind;
};
} // namespace t618test
