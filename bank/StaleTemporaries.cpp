#include "bank/StaleTemporaries.h"

#include "bank/FolderEntries.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string>
#include <strings.h>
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
    juce::String stem;
};

/** What one folder holds for the sweep. */
struct FolderContents
{
    std::vector<std::string> subfolders; // visible ones, in the file system's order
    std::vector<Candidate> candidates;
};

/** The candidate a file name makes: the preset extension, in any letter case (writers
    before this one kept the target's own), after a name of one of its temporary forms. */
std::optional<Candidate> candidateOf (const char* name)
{
    if (! isSweptTemporaryName (name))
        return std::nullopt;

    // Its bytes end in the extension after at least one more; no text: not UTF-8.
    const auto fileName = textFromFileSystem (name);
    if (fileName.isEmpty())
        return std::nullopt;

    const auto withoutExtension = fileName.dropLastCharacters (ids::presetExtension.length());
    const auto form = classifyTemporaryFileName (withoutExtension);
    if (form == TemporaryName::none)
        return std::nullopt;

    return Candidate { name, form, getTemporaryFileStem (withoutExtension) };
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

/** The names of the open folder's entries that are valid UTF-8, hidden ones included. */
juce::StringArray namesIn (int folder)
{
    juce::StringArray names;
    FolderListing listing (folder);
    while (const auto* item = listing.next())
        if (isValidUtf8Name (item->d_name))
            names.add (juce::String (juce::CharPointer_UTF8 (item->d_name)));
    return names;
}

class Sweep
{
public:
    Sweep (const juce::Thread* t, juce::int64 cutoff) : thread (t), cutoffMs (cutoff) {}

    // Walks down from the open root (taking over its descriptor) and back up again.
    TemporarySweep run (int root)
    {
        struct stat info;
        if (::fstat (root, &info) != 0)
        {
            ::close (root);
            return {};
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
        return std::move (outcome);
    }

    /** Deals with the candidates of one open folder, whose bank-relative path (with a
        "/" after it, empty for the root) is prefix; does not go below it. */
    void sweepOne (int folder, const juce::String& prefix)
    {
        const auto contents = readFolder (folder);
        dealWithAll (folder, contents.candidates, prefix);
    }

    /** What the sweeps of sweepOne did. */
    TemporarySweep takeOutcome() { return std::move (outcome); }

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
        if (! contents.candidates.empty())
            dealWithAll (folder, contents.candidates, folderPath());
    }

    void dealWithAll (int folder, const std::vector<Candidate>& candidates, const juce::String& prefix)
    {
        juce::StringArray names;
        bool namesRead = false;
        for (const auto& candidate : candidates)
            dealWith (folder, candidate, names, namesRead, prefix);
    }

    void dealWith (int folder, const Candidate& candidate, juce::StringArray& names, bool& namesRead,
                   const juce::String& prefix)
    {
        const auto* name = candidate.name.c_str();
        struct stat info;
        if (::fstatat (folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0 || ! S_ISREG (info.st_mode))
            return;

        const auto changedMs = (juce::int64) info.st_mtim.tv_sec * 1000 + info.st_mtim.tv_nsec / 1000000;
        if (changedMs >= cutoffMs)
            return;

        switch (info.st_size == 0 ? PresetContent::empty : inspectPresetAt (folder, name))
        {
            case PresetContent::empty: remove (folder, name); break;
            case PresetContent::notAPreset:
                if (candidate.form == TemporaryName::current)
                    remove (folder, name);
                break;
            case PresetContent::preset:
                if (! namesRead)
                {
                    names = namesIn (folder);
                    namesRead = true;
                }
                if (auto recovered = recoverTemporaryFile (folder, name, candidate.stem, names))
                {
                    recovered->path = prefix + recovered->path;
                    outcome.recovered.push_back (std::move (*recovered));
                }
                break;
            case PresetContent::unreadable: break;
        }
    }

    void remove (int folder, const char* name)
    {
        if (::unlinkat (folder, name, 0) == 0)
            ++outcome.removed;
    }

    // The bank-relative path of the current folder with a "/" after it; empty for the root.
    juce::String folderPath() const
    {
        juce::String path;
        for (size_t i = 1; i < levels.size(); ++i)
            path << juce::String (juce::CharPointer_UTF8 (levels[i].name.c_str())) << "/";
        return path;
    }

    const juce::Thread* const thread;
    const juce::int64 cutoffMs; // files last changed before this are stale
    std::vector<Level> levels;  // from the root down to the current folder
    TemporarySweep outcome;
};
} // namespace

TemporarySweep sweepStaleTemporaries (const juce::File& root, const juce::Thread* thread, juce::Time now)
{
    const auto folder = ::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return {};

    return Sweep (thread, now.toMilliseconds() - kStaleTemporaryAgeMs).run (folder);
}

TemporarySweep sweepStaleTemporariesIn (const juce::File& root, const juce::StringArray& folders,
                                        const juce::Thread* thread, juce::Time now)
{
    Sweep sweep (thread, now.toMilliseconds() - kStaleTemporaryAgeMs);
    for (const auto& relative : folders)
    {
        if (thread != nullptr && thread->threadShouldExit())
            break;

        auto fd = ::open (root.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (const auto& name : juce::StringArray::fromTokens (relative, "/", ""))
        {
            if (fd < 0 || name.isEmpty())
                break;
            const auto below = ::openat (fd, name.toRawUTF8(), kOpenFolderFlags);
            ::close (fd);
            fd = below;
        }
        if (fd < 0)
            continue;

        sweep.sweepOne (fd, relative.isEmpty() ? juce::String() : relative + "/");
        ::close (fd);
    }
    return sweep.takeOutcome();
}

bool isSweptTemporaryName (const char* name)
{
    static const auto extension = ids::presetExtension.toStdString();
    const auto length = std::strlen (name);
    return length > extension.size() && std::strstr (name, "_temp") != nullptr
           && ::strncasecmp (name + length - extension.size(), extension.data(), extension.size()) == 0;
}
} // namespace t618::bank
