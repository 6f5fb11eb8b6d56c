#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** What readSmallFile found. */
enum class SmallFileState
{
    read,    // a regular file of at most the cap: its bytes
    missing, // nothing at the path (or a link leading nowhere)
    refused, // not a regular file (a FIFO, a device, a folder), larger than the cap, or not readable
    failed   // the system could not read it now (out of descriptors or memory, an I/O error)
};

struct SmallFile
{
    SmallFileState state = SmallFileState::missing;
    juce::MemoryBlock bytes; // when read
};

/** Reads a whole small file for the files of the plug-in that anyone could have put
    something else in place of: opened without blocking and checked on the open
    handle, so a FIFO or a device is refused instead of stalling the thread (and every
    thread waiting behind it) or filling the memory, and the size is checked before
    anything is read. The read is capped too, in case the file grows meanwhile. */
SmallFile readSmallFile (const juce::File& file, juce::int64 maxBytes);

/** The same for an entry of an open folder (AT_FDCWD: a path), opened with the
    extra flags given (O_NOFOLLOW, say). */
SmallFile readSmallFileAt (int folder, const char* name, int openFlags, juce::int64 maxBytes);
} // namespace t618::bank
