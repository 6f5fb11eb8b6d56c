#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** What a write does with a target that exists. */
enum class WriteMode
{
    replace,  // replaced in one rename: a rewrite of an existing preset
    createNew // made only while nothing sits at its path: a save to a new name
};

/** How a write ended. On every outcome but written the target is as it was. */
enum class WriteOutcome
{
    written,
    targetTaken, // createNew, and something sat at the target's path (perhaps made meanwhile)
    outsideBank, // a folder on the way to a bank target is a link leading out of the bank
    failed
};

/** Writes the bytes as the file target so that a reader, a crash or a power cut finds
    the old file whole or the new one whole, never a mix: into a temporary file beside
    it of a name no preset can have (makeTemporaryFileName), synced to the disk, then
    renamed onto the target (createNew: only while the name is free), then the folder
    synced. The folder is opened once (FolderHandle; with createFolders, missing
    folders are made on the way) and every step is taken relative to it, so no link
    swapped in on the way can carry the file anywhere else. No temporary file is left
    behind whatever the outcome. */
WriteOutcome writeFileAtomically (const juce::File& target, const juce::MemoryBlock& data, WriteMode mode,
                                  bool createFolders);
} // namespace t618::bank
