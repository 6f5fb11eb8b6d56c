#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace t618::bank
{
/** One entry of a folder as the file system lists it, described by the link itself
    (a symbolic link is not followed). */
struct FolderEntry
{
    juce::String name;
    juce::File file;
    bool isFolder = false;
    bool isLink = false;
    juce::int64 modificationTime = 0; // ms since the epoch, whole seconds times 1000
};

/** The entries of a folder whose names do not begin with ".", in the order the file
    system lists them, not recursive; entries that vanish while being listed are left
    out. Empty for a folder that cannot be listed. One status call per entry, so the
    bank walks stay cheap. */
std::vector<FolderEntry> listVisibleEntries (const juce::File& folder);
} // namespace t618::bank
