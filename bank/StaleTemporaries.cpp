#include "bank/StaleTemporaries.h"

#include "bank/FolderEntries.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace t618::bank
{
namespace
{
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

struct Sweep
{
    const juce::Thread* thread;
    juce::int64 cutoffMs; // files last changed before this are stale
    int removed = 0;

    bool stopRequested() const { return thread != nullptr && thread->threadShouldExit(); }

    // Whether the file name in the folder is a stale temporary file of the writer.
    bool isStale (int folder, const char* name) const
    {
        const auto fileName = textFromFileSystem (name);
        const auto extensionLength = ids::presetExtension.length();
        if (fileName.length() <= extensionLength || ! fileName.endsWithIgnoreCase (ids::presetExtension))
            return false;

        const auto form = classifyTemporaryFileName (fileName.dropLastCharacters (extensionLength));
        if (form == TemporaryName::none)
            return false;

        struct stat info;
        if (::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
            return false;

        const auto changedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
        if (changedMs >= cutoffMs)
            return false;

        return form == TemporaryName::current || info.st_size == 0;
    }

    // Sweeps the open folder (taking over its descriptor) and the folders below it.
    void sweep (int folder)
    {
        DIR* dir = ::fdopendir (folder);
        if (dir == nullptr)
        {
            ::close (folder);
            return;
        }

        std::vector<std::string> subfolders;

        while (const auto* item = ::readdir (dir))
        {
            const auto* name = item->d_name;
            if (name[0] == '.' && item->d_type == DT_DIR)
                continue; // ".", ".." and hidden folders

            bool isFolder = item->d_type == DT_DIR;
            if (item->d_type == DT_UNKNOWN)
            {
                struct stat info;
                isFolder = ::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR (info.st_mode);
                if (isFolder && name[0] == '.')
                    continue;
            }

            if (isFolder)
            {
                if (isValidUtf8Name (name))
                    subfolders.emplace_back (name);
            }
            else if (isStale (folder, name) && ::unlinkat (folder, name, 0) == 0)
            {
                ++removed;
            }
        }

        for (const auto& name : subfolders)
        {
            if (stopRequested())
                break;

            const auto below = ::openat (folder, name.c_str(), kOpenFolderFlags);
            if (below >= 0)
                sweep (below);
        }

        ::closedir (dir);
    }
};
} // namespace

int removeStaleTemporaries (const juce::File& root, const juce::Thread* thread, juce::Time now)
{
    const auto folder = ::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;

    Sweep sweep { thread, now.toMilliseconds() - kStaleTemporaryAgeMs };
    sweep.sweep (folder);
    return sweep.removed;
}
} // namespace t618::bank
