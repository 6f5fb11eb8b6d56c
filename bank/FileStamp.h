#pragma once

#include <juce_core/juce_core.h>

#include <sys/stat.h>
#include <sys/types.h>

namespace t618::bank
{
/** What one status call tells of a file or a folder that changes whenever it does:
    which file it is (a save that renames a new file into place gives a new inode),
    its size, and its modification and change times to the nanosecond, so a rewrite
    within the same second still shows. A folder's times change whenever an entry is
    added, removed or renamed in it. */
struct FileStamp
{
    dev_t device = 0;
    ino_t inode = 0;
    juce::int64 size = 0;
    juce::int64 modifiedNs = 0; // since the epoch
    juce::int64 changedNs = 0;
    bool isFolder = false;
    bool isLink = false; // the stamp is of the link itself

    bool operator== (const FileStamp& other) const
    {
        return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
               && changedNs == other.changedNs && isFolder == other.isFolder && isLink == other.isLink;
    }
    bool operator!= (const FileStamp& other) const { return ! operator== (other); }

    /** Whether it was taken from a file at all (a stamp made up without a status call
        is all zero). */
    bool isKnown() const { return inode != 0; }

    /** The modification time as the bank counts it: whole seconds times 1000. */
    juce::int64 wholeSecondMs() const;

    /** Whether the stamp can be trusted to change with the next change: a file
        system's clock ticks coarsely (whole seconds on some), and a second change
        within the tick of the first would leave the times as they were. Either time
        lying far enough before nowNs is enough, as a later change moves both to the
        present. */
    bool hasSettled (juce::int64 nowNs) const;

    /** Seconds both times must lie in the past before the stamp is trusted: more than
        the coarsest time stamps (two seconds on FAT) and a clock tick. */
    static constexpr int kSettleSeconds = 3;
};

/** The stamp of what a status call answered. */
FileStamp makeFileStamp (const struct stat& info);

/** The stamp of what path leads to (links followed); false when it leads nowhere. */
bool readFileStamp (const juce::File& path, FileStamp& stamp);

/** The real-time clock now, in nanoseconds since the epoch. */
juce::int64 currentTimeNs();
} // namespace t618::bank
