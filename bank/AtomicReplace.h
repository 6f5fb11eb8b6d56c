#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Replaces a file's whole content in one step. The bytes go into an unnamed file in
    the target's folder and are flushed to disk; only then does the file get a hidden
    temporary name (a dot, the target's name, ".tmp-" and a random suffix) and is
    renamed over the target, and the folder is flushed. A process killed at any moment
    leaves the old file or the new one, whole, and no temporary, except in the instant
    between naming and renaming (removeReplacementLeftovers clears that). Where the
    file system has no unnamed files, a named temporary is written instead. The
    target's folder must exist. Answers whether the target now holds the bytes. */
bool replaceFileAtomically (const juce::File& target, const void* data, size_t numBytes);

/** Removes the temporaries of replaceFileAtomically that a killed writer left beside
    target. Call it only while no other writer of target can be at work (under the
    lock that serialises them). */
void removeReplacementLeftovers (const juce::File& target);
} // namespace t618::bank
