/*
 * Turns status results into stamps whose times are single nanosecond counts, then answers from
 * those counts the whole-second time and whether the stamp is old enough to rely on.
 */
#include "bank/FileStamp.h"

#include <ctime>
#include <sys/stat.h>

namespace t618::bank
{
namespace
{
constexpr juce::int64 kNanosPerSecond = 1000000000;
constexpr juce::int64 kMillisPerSecond = 1000;

juce::int64 nanosOf (const timespec& t)
{
    return (juce::int64) t.tv_sec * kNanosPerSecond + (juce::int64) t.tv_nsec;
}

/** Whole seconds, rounded down also before the epoch, as the status call's seconds are. */
juce::int64 floorSeconds (juce::int64 ns)
{
    // Plain division rounds towards zero, so -1 ns would give second 0; here it gives -1, while
    // exactly -1000000000 also stays -1.
    return ns >= 0 ? ns / kNanosPerSecond : -((-ns + kNanosPerSecond - 1) / kNanosPerSecond);
}
} // namespace

FileStamp makeFileStamp (const struct stat& info)
{
    FileStamp stamp;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = (juce::int64) info.st_size;
    stamp.modifiedNs = nanosOf (info.st_mtim);
    stamp.changedNs = nanosOf (info.st_ctim);
    stamp.isFolder = S_ISDIR (info.st_mode);
    // Set only when the caller's status call did not follow links, so never through readFileStamp.
    stamp.isLink = S_ISLNK (info.st_mode);
    return stamp;
}

juce::int64 FileStamp::wholeSecondMs() const
{
    return floorSeconds (modifiedNs) * kMillisPerSecond;
}

bool FileStamp::hasSettled (juce::int64 nowNs) const
{
    const auto limit = nowNs - (juce::int64) kSettleSeconds * kNanosPerSecond;
    // Strict: with nowNs at 10 s, times of exactly 7 s have not settled.
    return modifiedNs < limit || changedNs < limit;
}

bool readFileStamp (const juce::File& path, FileStamp& stamp)
{
    struct stat info;
    // On failure stamp keeps its previous contents.
    if (path == juce::File() || ::stat (path.getFullPathName().toRawUTF8(), &info) != 0)
        return false;
    stamp = makeFileStamp (info);
    return true;
}

juce::int64 currentTimeNs()
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    return nanosOf (now);
}
} // namespace t618::bank
