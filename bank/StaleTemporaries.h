#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** How old a temporary file of the preset writer must be before it counts as left
    behind by a write that was cut short: far longer than any write takes. */
constexpr juce::int64 kStaleTemporaryAgeMs = 10 * 60 * 1000;

/** Removes the temporary files of the preset writer that writes cut short (a crash, a
    power cut) left anywhere in the bank below root, once they are older than
    kStaleTemporaryAgeMs at now: every file of the writer's own form, and of the
    earlier writer's form only the empty ones (an empty file holds nothing to lose,
    whoever made it; a full one may be the only copy of a preset, and stays hidden).

    The walk holds no more than a few folders open and does not recurse, however deep
    the bank: each folder is opened relative to the one above it without following
    links, and the walk climbs back through ".." only to the very folder it came from
    (it ends the sweep otherwise), so nothing outside the bank is ever touched.
    Hidden folders and names that are not UTF-8 are left alone. Stops at the next
    folder when thread is told to stop. Answers how many files were removed. */
int removeStaleTemporaries (const juce::File& root, const juce::Thread* thread, juce::Time now);
} // namespace t618::bank
