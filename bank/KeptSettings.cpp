/*
 * Stores settings and steps that still wait to be written in a side file per process, and lets
 * another process take them over. keptForm packs steps in among the values and splitKeptForm takes
 * them apart again. keepSettingsBeside writes or removes this process's own file, whose name stays
 * the same for the life of the process. A writer calls claimKeptSettings, saves what it answers,
 * and only then calls removeClaimedSettings, so a failure in between leaves the claimed files on
 * disk to be found again.
 */
#include "bank/KeptSettings.h"

#include "bank/AtomicReplace.h"
#include "bank/SettingsFileRead.h"
#include "bank/SettingsSideFiles.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>
#include <unistd.h>

namespace t618::bank
{
namespace
{
const juce::String claimedSuffix { ".claimed" };
// Setting keys are identifiers: none begins with a space.
const juce::String stepKeyPrefix { " step/" };

/** A kept file's values and steps apart. */
struct KeptContent
{
    // False makes keys compare case-sensitively, so two keys that differ only in case stay two
    // values.
    juce::StringPairArray values { false };
    std::vector<KeptStep> steps;
};

KeptContent splitKeptForm (const juce::StringPairArray& stored)
{
    KeptContent content;
    for (int i = 0; i < stored.size(); ++i)
    {
        const auto& key = stored.getAllKeys()[i];
        const auto& value = stored.getAllValues()[i];
        if (! key.startsWith (stepKeyPrefix))
        {
            content.values.set (key, value);
            continue;
        }
        // Only the first "/" divides kind from detail: " step/star/a/b" gives kind "star" and
        // detail "a/b". A detail may therefore hold slashes, a kind may not.
        const auto step = key.substring (stepKeyPrefix.length());
        content.steps.push_back (
            { step.upToFirstOccurrenceOf ("/", false, false), step.fromFirstOccurrenceOf ("/", false, false), value });
    }
    return content;
}

// True for content without steps, so a file that holds only values passes whatever canMake
// answers.
bool makesEveryStep (const KeptContent& content, const std::function<bool (const juce::String&)>& canMake)
{
    return std::all_of (content.steps.begin(), content.steps.end(),
                        [&canMake] (const KeptStep& step) { return canMake (step.kind); });
}

juce::String keptPrefix (const juce::File& settingsFile)
{
    return "." + settingsFile.getFileNameWithoutExtension() + ".kept-";
}

/** This process's kept file: the id tells processes apart while they run, the random
    part a later process that gets the same id (and a child forked from this one). */
juce::File ownKeptFile (const juce::File& settingsFile)
{
    static std::mutex lock;
    static pid_t namedFor = 0;
    static juce::String name;

    const std::lock_guard<std::mutex> guard (lock);
    // A forked child inherits the name already set, but its own id differs from namedFor, so it
    // makes a new one.
    if (namedFor != ::getpid())
    {
        namedFor = ::getpid();
        std::random_device random;
        name =
            juce::String ((int) namedFor) + "-" + juce::String::toHexString ((juce::int64) random() << 32 | random());
    }
    return settingsFile.getSiblingFile (keptPrefix (settingsFile) + name);
}

/** The kept files of other processes, claimed ones included, oldest first. */
juce::Array<juce::File> othersKeptFiles (const juce::File& settingsFile)
{
    auto files = settingsSideFiles (settingsFile, keptPrefix (settingsFile));
    files.removeFirstMatchingValue (ownKeptFile (settingsFile));
    return files;
}
} // namespace

juce::StringPairArray keptForm (const juce::StringPairArray& values, const std::vector<KeptStep>& steps)
{
    auto form = values;
    // Two steps of the same kind and detail share one key, so the later one's value replaces the
    // earlier one's.
    for (const auto& step : steps)
        form.set (stepKeyPrefix + step.kind + "/" + step.detail, step.value);
    return form;
}

void keepSettingsBeside (const juce::File& settingsFile, const juce::MemoryBlock& bytes)
{
    static std::mutex lock;
    static bool written = false; // a process that never kept anything never looks

    const std::lock_guard<std::mutex> guard (lock);
    const auto own = ownKeptFile (settingsFile);
    if (bytes.isEmpty())
    {
        if (written)
            ::unlink (own.getFullPathName().toRawUTF8());
        written = false;
        return;
    }
    // A failed replace leaves written as it was: a file kept earlier may still be there, and the
    // empty call must still remove it.
    written = replaceFileAtomically (own, bytes.getData(), bytes.getSize()) || written;
}

ClaimedSettings claimKeptSettings (const juce::File& settingsFile,
                                   const std::function<bool (const juce::String& kind)>& canMake)
{
    ClaimedSettings claimed;
    for (auto file : othersKeptFiles (settingsFile))
    {
        if (const auto before = readSettingsFileAt (file);
            before.state != SettingsFileState::failed && ! makesEveryStep (splitKeptForm (before.values), canMake))
            continue;

        // A file left claimed by an earlier writer keeps its name, so the suffix is never added
        // twice.
        if (! file.getFileName().endsWith (claimedSuffix))
        {
            const auto renamed = file.getSiblingFile (file.getFileName() + claimedSuffix);
            if (std::rename (file.getFullPathName().toRawUTF8(), renamed.getFullPathName().toRawUTF8()) != 0)
                continue;
            file = renamed;
        }

        // Read again because the owner may have replaced the file between the first read and the
        // rename; only what the claimed file holds now counts.
        const auto kept = readSettingsFileAt (file);
        if (kept.state == SettingsFileState::failed)
            continue;
        auto content = splitKeptForm (kept.values);
        if (! makesEveryStep (content, canMake))
            continue; // changed since it was looked at: left claimed for the next writer
        claimed.values.addArray (content.values);
        claimed.steps.insert (claimed.steps.end(), content.steps.begin(), content.steps.end());
        // Listed only once its content is in the answer, so removeClaimedSettings deletes no file
        // that was passed over.
        claimed.files.add (file);
    }
    return claimed;
}

void removeClaimedSettings (const ClaimedSettings& claimed)
{
    for (const auto& file : claimed.files)
        ::unlink (file.getFullPathName().toRawUTF8());
}

bool hasKeptSettings (const juce::File& settingsFile)
{
    return ! othersKeptFiles (settingsFile).isEmpty();
}
} // namespace t618::bank
