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
    written = replaceFileAtomically (own, bytes.getData(), bytes.getSize()) || written;
}

ClaimedSettings claimKeptSettings (const juce::File& settingsFile)
{
    ClaimedSettings claimed;
    for (auto file : othersKeptFiles (settingsFile))
    {
        if (! file.getFileName().endsWith (claimedSuffix))
        {
            const auto renamed = file.getSiblingFile (file.getFileName() + claimedSuffix);
            if (std::rename (file.getFullPathName().toRawUTF8(), renamed.getFullPathName().toRawUTF8()) != 0)
                continue;
            file = renamed;
        }

        const auto kept = readSettingsFileAt (file);
        if (kept.state == SettingsFileState::failed)
            continue;
        claimed.values.addArray (kept.values);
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
