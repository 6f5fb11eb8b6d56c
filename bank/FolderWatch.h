#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <unordered_set>

namespace t618::bank
{
/** The kernel's word (inotify) on what changes in a set of folders: a file written
    in place, touched, added, removed or renamed. A folder's own times show entries
    added, removed and renamed, but not a file rewritten in place; this tells the
    bank poll which folders to look into without a status call per file.

    It only says where to look, never what changed: the caller still compares
    stamps. Without the kernel's support (or past the user's limit of watches) a
    folder is simply not watched, and the caller looks into it every time.

    One thread at a time (the bank poll thread). */
class FolderWatch
{
public:
    FolderWatch();
    ~FolderWatch();

    /** Watches a folder (kept by its path; a folder renamed since keeps its watch and
        is reported under the path given last); false when it cannot be watched. */
    bool watch (const juce::String& folderPath);

    /** Stops watching every folder but those given. */
    void keepOnly (const std::unordered_set<juce::String>& folderPaths);

    struct Changes
    {
        bool everything = false; // the kernel dropped events: every folder may have changed
        std::unordered_set<juce::String> folders;
    };

    /** What was reported since the last call, without waiting. */
    Changes takeChanges();

private:
    int fd = -1;
    std::unordered_map<int, juce::String> pathByWatch;
    std::unordered_map<juce::String, int> watchByPath;

    JUCE_DECLARE_NON_COPYABLE (FolderWatch)
};
} // namespace t618::bank
