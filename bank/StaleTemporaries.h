#pragma once

#include "bank/TemporaryRecovery.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace t618::bank
{
/** How old a temporary file of the preset writer must be before it counts as left
    behind by a write that was cut short: far longer than any write takes. */
constexpr juce::int64 kStaleTemporaryAgeMs = 10 * 60 * 1000;

/** What a sweep did. */
struct TemporarySweep
{
    int removed = 0;
    std::vector<RecoveredPreset> recovered;
};

/** Deals with the temporary files of the preset writer that writes cut short (a
    crash, a power cut) left anywhere in the bank below root, once they are older than
    kStaleTemporaryAgeMs at now. Only names of the writer's forms with the preset
    extension count (in any letter case: earlier writers kept the target's own), and
    only regular files:
    - empty: removed;
    - read whole and no preset (cut short, garbage): removed when of the writer's own
      form; of the earlier writer's form kept (it may be a user's file of that name);
    - a complete preset (what a crash between the sync and the rename leaves: maybe
      the only copy): put back as a preset (recoverTemporaryFile);
    - not readable (refused, too big): left alone.

    The walk holds no more than a few folders open and does not recurse, however deep
    the bank: each folder is opened relative to the one above it without following
    links, and the walk climbs back through ".." only to the very folder it came from
    (it ends the sweep otherwise), so nothing outside the bank is ever touched.
    Hidden folders and names that are not UTF-8 are left alone. Stops at the next
    folder when thread is told to stop. */
TemporarySweep sweepStaleTemporaries (const juce::File& root, const juce::Thread* thread, juce::Time now);

/** sweepStaleTemporaries in the given folders only (paths below root, "/" between
    folder names, empty for root itself), not below them: for a poll that knows
    which folders hold temporary files. Each folder is opened from root one name
    at a time without following links; a folder that is not there any more, or is
    reached only through a link, is left alone. */
TemporarySweep sweepStaleTemporariesIn (const juce::File& root, const juce::StringArray& folders,
                                        const juce::Thread* thread, juce::Time now);

/** Whether an entry name (as the file system gives it) has a form of the writer's
    temporary names that a sweep looks at. Cheap for every other name. */
bool isSweptTemporaryName (const char* name);
} // namespace t618::bank
