#pragma once

#include "bank/FolderEntries.h"

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Appends every sub-folder of folder at any depth, depth first, each folder before
    its own sub-folders, in the file system's order (unsorted); names beginning with
    "." and symbolic links are left out. */
void collectSubfolders (const juce::File& folder, juce::Array<juce::File>& list);

/** The preset files (".T618Preset" in any case) of one folder, not recursive, symbolic
    links followed, names beginning with "._", names that are not valid UTF-8 and the
    writer's temporary files left out, in bank order with the first file named Default
    (any case) moved to the front. */
juce::Array<juce::File> listPresetsInFolder (const juce::File& folder);

/** The presets listPresetsInFolder makes of one folder's entries (hidden ones included). */
juce::Array<juce::File> presetsAmong (const std::vector<FolderEntry>& entries);

/** Whether collectSubfolders lists the entry: a folder, not a link, not hidden. */
bool isListedSubfolder (const FolderEntry& entry);

/** listPresetsInFolder of each folder in turn: the order in which the preset bar steps
    through the bank. */
juce::Array<juce::File> listPresetsInFolders (const juce::Array<juce::File>& folders);
} // namespace t618::bank
