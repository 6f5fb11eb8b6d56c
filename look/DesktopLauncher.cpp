#include "look/DesktopLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace t618::gui
{
namespace
{
/** Launched programs still to be reaped, so none lingers as a zombie process. */
std::vector<pid_t>& launched()
{
    static std::vector<pid_t> processes;
    return processes;
}

void reapFinished()
{
    auto& list = launched();
    list.erase (
        std::remove_if (list.begin(), list.end(), [] (pid_t pid) { return ::waitpid (pid, nullptr, WNOHANG) != 0; }),
        list.end());
}

/** Starts the program found on PATH with only the standard streams of the host:
    its output goes to /dev/null instead of a pipe nobody reads, and every other
    descriptor (the host's files and sockets, the framework's message queue) is
    closed in the child, so the program can neither hold nor use them. */
bool spawnDetached (const juce::StringArray& command)
{
    std::vector<std::string> arguments;
    for (const auto& a : command)
        arguments.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back (a.data());
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init (&actions) != 0)
        return false;
    constexpr int firstUnshared = STDERR_FILENO + 1;
    const bool prepared = posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0) == 0
                          && posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO) == 0
                          && posix_spawn_file_actions_addclosefrom_np (&actions, firstUnshared) == 0;
    pid_t pid = 0;
    const bool started = prepared && posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy (&actions);

    if (started)
        launched().push_back (pid);
    return started;
}
} // namespace

juce::StringArray makeDesktopOpenCommand (const juce::String& target)
{
    return { "xdg-open", target };
}

bool openWithDesktop (const juce::String& target)
{
    reapFinished();

    if (target.isEmpty())
        return false;

    return spawnDetached (makeDesktopOpenCommand (target));
}

juce::StringArray makeFileManagerCommand (const juce::File& folder)
{
    return makeDesktopOpenCommand (folder.getFullPathName());
}

bool openInFileManager (const juce::File& folder)
{
    if (folder == juce::File())
        return false;
    return openWithDesktop (folder.getFullPathName());
}
} // namespace t618::gui
