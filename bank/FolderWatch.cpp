#include "bank/FolderWatch.h"

#include <cerrno>
#include <cstddef>
#include <sys/inotify.h>
#include <unistd.h>

namespace t618::bank
{
namespace
{
// Everything that can change a folder's entries or a file in it, the folder itself
// going included; links are not followed.
constexpr uint32_t kEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM
                             | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

constexpr size_t kEventBufferBytes = 16 * 1024;

// The descriptor before the first watch: opened then, and tried once only, as a
// process holds few of them (the user's limit) and a browser never opened should
// not take one.
constexpr int kNotOpenedYet = -2;
} // namespace

FolderWatch::FolderWatch()
{
    fd = kNotOpenedYet;
}

FolderWatch::~FolderWatch()
{
    if (fd >= 0)
        ::close (fd);
}

bool FolderWatch::watch (const juce::String& folderPath)
{
    if (fd == kNotOpenedYet)
        fd = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return false;

    // Asking again is cheap and answers the same watch for the same folder, under
    // whatever path it has now.
    const auto wd = ::inotify_add_watch (fd, folderPath.toRawUTF8(), kEvents);
    if (wd < 0)
        return false;

    if (const auto old = pathByWatch.find (wd); old != pathByWatch.end() && old->second != folderPath)
        watchByPath.erase (old->second);
    if (const auto old = watchByPath.find (folderPath); old != watchByPath.end() && old->second != wd)
        pathByWatch.erase (old->second);

    pathByWatch[wd] = folderPath;
    watchByPath[folderPath] = wd;
    return true;
}

void FolderWatch::keepOnly (const std::unordered_set<juce::String>& folderPaths)
{
    for (auto it = watchByPath.begin(); it != watchByPath.end();)
    {
        if (folderPaths.count (it->first) > 0)
        {
            ++it;
            continue;
        }
        ::inotify_rm_watch (fd, it->second);
        pathByWatch.erase (it->second);
        it = watchByPath.erase (it);
    }
}

FolderWatch::Changes FolderWatch::takeChanges()
{
    Changes changes;
    if (fd < 0)
        return changes;

    alignas (inotify_event) char buffer[kEventBufferBytes];
    for (;;)
    {
        const auto got = ::read (fd, buffer, sizeof (buffer));
        if (got <= 0)
            break; // EAGAIN: nothing more pending

        for (size_t at = 0; at + sizeof (inotify_event) <= (size_t) got;)
        {
            const auto* event = reinterpret_cast<const inotify_event*> (buffer + at);
            at += sizeof (inotify_event) + event->len;

            if ((event->mask & IN_Q_OVERFLOW) != 0)
                changes.everything = true;

            if (const auto found = pathByWatch.find (event->wd); found != pathByWatch.end())
            {
                changes.folders.insert (found->second);
                // The kernel dropped this watch (its folder went): forget it.
                if ((event->mask & IN_IGNORED) != 0)
                {
                    watchByPath.erase (found->second);
                    pathByWatch.erase (found);
                }
            }
        }
    }
    return changes;
}
} // namespace t618::bank
