#include "bank/StaleTemporaries.h"

#include "bank/FolderEntries.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace t618::bank
{
namespace
{
constexpr int kOpenFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

/** A file whose name has a form of the writer's temporary names. */
struct Candidate
{
    std::string name;
    TemporaryName form;
};

/** What one folder holds for the sweep. */
struct FolderContents
{
    std::vector<std::string> subfolders; // visible ones, in the file system's order
    std::vector<Candidate> candidates;
};

/** The candidate a file name makes: a preset extension after a name of one of the
    writer's temporary forms. */
std::optional<Candidate> candidateOf (const char* name)
{
    const auto fileName = textFromFileSystem (name);
    const auto extensionLength = ids::presetExtension.length();
    if (fileName.length() <= extensionLength || ! fileName.endsWithIgnoreCase (ids::presetExtension))
        return std::nullopt;

    const auto form = classifyTemporaryFileName (fileName.dropLastCharacters (extensionLength));
    if (form == TemporaryName::none)
        return std::nullopt;

    return Candidate { name, form };
}

/** The entries of an open folder, read through a descriptor of its own (closed with
    the object), ".", ".." included. */
class FolderListing
{
public:
    explicit FolderListing (int folder)
    {
        const auto fd = ::openat (folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dir = fd >= 0 ? ::fdopendir (fd) : nullptr;
        if (dir == nullptr && fd >= 0)
            ::close (fd);
    }

    ~FolderListing()
    {
        if (dir != nullptr)
            ::closedir (dir);
    }

    /** The next entry, or null at the end. */
    const dirent* next() { return dir != nullptr ? ::readdir (dir) : nullptr; }

private:
    DIR* dir = nullptr;

    JUCE_DECLARE_NON_COPYABLE (FolderListing)
};

FolderContents readFolder (int folder)
{
    FolderContents contents;
    FolderListing listing (folder);

    while (const auto* item = listing.next())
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
                contents.subfolders.emplace_back (name);
        }
        else if (auto candidate = candidateOf (name))
        {
            contents.candidates.push_back (std::move (*candidate));
        }
    }

    return contents;
}

class Sweep
{
public:
    Sweep (const juce::Thread* t, juce::int64 cutoff) : thread (t), cutoffMs (cutoff) {}

    // Walks down from the open root (taking over its descriptor) and back up again;
    // answers how many files were removed.
    int run (int root)
    {
        struct stat info;
        if (::fstat (root, &info) != 0)
        {
            ::close (root);
            return 0;
        }

        auto fd = root;
        enter (fd, info, {});

        while (! levels.empty())
        {
            if (levels.back().subfolders.empty())
            {
                levels.pop_back();
                if (levels.empty())
                    break;

                // Back to the folder this one was entered from, and only to it: a folder
                // moved away meanwhile leads elsewhere, and the sweep ends there.
                const auto above = ::openat (fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ::close (fd);
                fd = above;
                if (fd < 0 || ! isLevel (fd, levels.back()))
                    break;
                continue;
            }

            if (stopRequested())
                break;

            auto name = std::move (levels.back().subfolders.back());
            levels.back().subfolders.pop_back();

            const auto below = ::openat (fd, name.c_str(), kOpenFolderFlags);
            if (below < 0)
                continue;
            if (::fstat (below, &info) != 0)
            {
                ::close (below);
                continue;
            }

            ::close (fd);
            fd = below;
            enter (fd, info, std::move (name));
        }

        if (fd >= 0)
            ::close (fd);
        return removed;
    }

private:
    /** A folder on the way down: which folder it is, its name in the one above, and
        its sub-folders still to visit (the next one last). */
    struct Level
    {
        dev_t device;
        ino_t inode;
        std::string name;
        std::vector<std::string> subfolders;
    };

    bool stopRequested() const { return thread != nullptr && thread->threadShouldExit(); }

    static bool isLevel (int folder, const Level& level)
    {
        struct stat info;
        return ::fstat (folder, &info) == 0 && info.st_dev == level.device && info.st_ino == level.inode;
    }

    void enter (int folder, const struct stat& info, std::string name)
    {
        auto contents = readFolder (folder);
        std::reverse (contents.subfolders.begin(), contents.subfolders.end());
        levels.push_back ({ info.st_dev, info.st_ino, std::move (name), std::move (contents.subfolders) });

        for (const auto& candidate : contents.candidates)
            removeIfStale (folder, candidate);
    }

    // Removes the candidate when it is stale: of the writer's own form always, of the
    // earlier writer's only when empty (a full one may be the only copy of a preset).
    void removeIfStale (int folder, const Candidate& candidate)
    {
        const auto* name = candidate.name.c_str();
        struct stat info;
        if (::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
            return;

        const auto changedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
        if (changedMs >= cutoffMs)
            return;

        if ((candidate.form == TemporaryName::current || info.st_size == 0) && ::unlinkat (folder, name, 0) == 0)
            ++removed;
    }

    const juce::Thread* const thread;
    const juce::int64 cutoffMs; // files last changed before this are stale
    std::vector<Level> levels;  // from the root down to the current folder
    int removed = 0;
};
} // namespace

int removeStaleTemporaries (const juce::File& root, const juce::Thread* thread, juce::Time now)
{
    const auto folder = ::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return 0;

    return Sweep (thread, now.toMilliseconds() - kStaleTemporaryAgeMs).run (folder);
}
} // namespace t618::bank
