#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace t618::bank
{
/** Settings that a process could not write yet because another process kept the
    settings file busy are kept beside the file too, in a small file of the process's
    own (hidden: a dot, the settings file's stem, ".kept-" and the process's id and a
    random part), in the settings file's format, written without the settings lock.
    So a setting changed just before the host quits outlives the process: every writer
    of the settings file, and the next start, merge the other processes' kept files
    into the file under the lock, and a process removes its own once it has written
    what it kept. Merging the file of a process that still runs is harmless: it holds
    the same values, which it writes itself as well. */

/** A deferred step kept with the values, so that another process can make it: the
    code that makes steps of kind registered how (registerKeptStepReplay), and detail
    and value say what this one does (a star: its path, and whether it is on). */
struct KeptStep
{
    juce::String kind, detail, value;
};

/** The values and the steps in the form a kept file stores: each step as one more
    value, under a key that no setting has. */
juce::StringPairArray keptForm (const juce::StringPairArray& values, const std::vector<KeptStep>& steps);

/** Replaces this process's kept file by the bytes, or removes it when there are
    none. Serialised within the process; the settings folder must exist. */
void keepSettingsBeside (const juce::File& settingsFile, const juce::MemoryBlock& bytes);

/** The kept files of other processes, claimed for one write under the settings lock. */
struct ClaimedSettings
{
    juce::StringPairArray values { false }; // older files first, so a later value wins
    std::vector<KeptStep> steps;            // in the order they were kept
    juce::Array<juce::File> files;
};

/** Under the settings lock: claims the kept files of every other process (renamed, so
    that one still running writes a new file instead of changing the claimed one) and
    answers what they hold. A file that is not in the settings file's format holds
    nothing and is claimed as well. A file that holds a step of a kind canMake refuses
    is left where it is, unclaimed, for a process that can make it. */
ClaimedSettings claimKeptSettings (const juce::File& settingsFile,
                                   const std::function<bool (const juce::String& kind)>& canMake);

/** Under the lock, once the settings file holds what they held: removes the claimed
    files. After a failed write they stay, claimed, for the next writer. */
void removeClaimedSettings (const ClaimedSettings& claimed);

/** Whether another process's kept file lies beside the settings file. */
bool hasKeptSettings (const juce::File& settingsFile);
} // namespace t618::bank
