/*
 * Keeps one loaded-preset record, a stash, a notice, a baseline and the latest left seeding behind
 * a single lock. Each method locks for its own step and getters answer copies, so callers hold
 * nothing that another thread can change. Two separate calls may therefore see different states;
 * values that belong together have to be read or written in one call. Two counters show what is
 * out of date: the generation guards the baseline, and the seeding number guards the left seeding.
 */
#include "core/LoadedPresetState.h"

namespace t618::core
{
namespace
{
const juce::String noPresetName { "INIT" };

// Walks both maps in step, so keys must match in order as well as in value. The size test comes
// first because the loop checks only the end of a: with sizes 2 and 1, j would run past its end.
bool sameValues (const ParameterValueMap& a, const ParameterValueMap& b)
{
    // Exactly equal; a NaN never equals anything.
    if (a.size() != b.size())
        return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || ! (i->second == j->second))
            return false;
    return true;
}
} // namespace

LoadedPresetState::Record LoadedPresetState::getRecord() const
{
    // One lock covers the whole copy, so the name, file and stamp come from the same load, which
    // separate getter calls can't promise.
    const juce::ScopedLock lock (stateLock);
    return loaded;
}

juce::String LoadedPresetState::getName() const
{
    const juce::ScopedLock lock (stateLock);
    return loaded.name;
}

juce::File LoadedPresetState::getFile() const
{
    const juce::ScopedLock lock (stateLock);
    return loaded.file;
}

juce::int64 LoadedPresetState::getModificationTime() const
{
    const juce::ScopedLock lock (stateLock);
    return loaded.stamp.modificationTime;
}

bank::LoadedFileStamp LoadedPresetState::getStamp() const
{
    const juce::ScopedLock lock (stateLock);
    return loaded.stamp;
}

void LoadedPresetState::setName (const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    // The file and stamp stay, so a renamed display still refers to the same loaded file.
    loaded.name = name;
}

void LoadedPresetState::record (const juce::File& file, const juce::String& name, const bank::LoadedFileStamp& stamp)
{
    const juce::ScopedLock lock (stateLock);
    loaded.file = file;
    loaded.name = name;
    loaded.stamp = stamp;
}

void LoadedPresetState::moveTo (const juce::File& file, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    loaded.file = file;
    loaded.name = name;
}

bool LoadedPresetState::restampIfLoaded (const juce::File& file, const bank::LoadedFileStamp& stamp)
{
    const juce::ScopedLock lock (stateLock);
    // Compared under the same lock as the write, so no other load can slip in between and receive
    // this file's stamp.
    if (loaded.file != file)
        return false;
    loaded.stamp = stamp;
    return true;
}

// Works in two locked steps with the file access between them. The first step leaves early unless
// the file and old stamp both match. The second goes through restampIfLoaded, which compares the
// file again, because another preset may have been loaded while the lock was free.
void LoadedPresetState::restampAfterOwnRewrite (const juce::File& file, const bank::LoadedFileStamp& before)
{
    {
        const juce::ScopedLock lock (stateLock);
        if (loaded.file != file || ! bank::sameFileStamp (loaded.stamp, before))
            return;
    }
    restampIfLoaded (file, bank::readLoadedFileStamp (file));
}

void LoadedPresetState::forgetDeletedFile (const juce::File& file, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    loaded.file = juce::File();
    // A stamp without its file would describe nothing, so both go together; loaded.name is left
    // alone.
    loaded.stamp = {};
    loaded.missingFile = file;
    loaded.missingName = name;
}

void LoadedPresetState::noteMissingFile (const juce::File& file, const juce::String& name)
{
    const juce::ScopedLock lock (stateLock);
    // Only the missing pair changes here; the loaded file and stamp keep their values.
    loaded.missingFile = file;
    loaded.missingName = name;
}

//==============================================================================
void LoadedPresetState::stashBeforeLoad (const PresetData& record)
{
    const juce::ScopedLock lock (stateLock);
    stash.valid = true;
    stash.record = record;
    // Ids from an earlier load must not remain beside the new record. The new load's ids are added
    // afterwards, so stashing has to come first.
    stash.extraIds.clear();
    stash.name = loaded.name.isEmpty() ? noPresetName : loaded.name;
    stash.file = loaded.file;
    stash.modificationTime = loaded.stamp.modificationTime;
}

void LoadedPresetState::addStashedExtraIds (const juce::StringArray& extraIds)
{
    const juce::ScopedLock lock (stateLock);
    // Without a stash the ids are dropped, as there is no record for them to belong to.
    if (stash.valid)
        stash.extraIds.addArray (extraIds);
}

void LoadedPresetState::clearStash()
{
    const juce::ScopedLock lock (stateLock);
    stash = {};
}

LoadedPresetState::PreLoadStash LoadedPresetState::getStash() const
{
    const juce::ScopedLock lock (stateLock);
    return stash;
}

//==============================================================================
void LoadedPresetState::setPendingNotice (const juce::String& notice)
{
    const juce::ScopedLock lock (stateLock);
    pendingNotice = notice;
}

juce::String LoadedPresetState::getPendingNotice() const
{
    const juce::ScopedLock lock (stateLock);
    return pendingNotice;
}

juce::String LoadedPresetState::takePendingNotice()
{
    const juce::ScopedLock lock (stateLock);
    // Copy and clear share one lock, so two callers can't both take the same notice.
    auto notice = pendingNotice;
    pendingNotice.clear();
    return notice;
}

//==============================================================================
ParameterValueMap LoadedPresetState::getBaseline() const
{
    const juce::ScopedLock lock (stateLock);
    return baseline;
}

void LoadedPresetState::setBaseline (const ParameterValueMap& newBaseline)
{
    const juce::ScopedLock lock (stateLock);
    baseline = newBaseline;
}

void LoadedPresetState::adoptBaselineUnlessRestored (int seenGeneration, const ParameterValueMap& newBaseline)
{
    const juce::ScopedLock lock (stateLock);
    // If the caller saw generation 3 and a restore has made it 4, the stored baseline stays. Equal
    // maps are not copied again.
    if (seenGeneration == generation.load() && ! sameValues (baseline, newBaseline))
        baseline = newBaseline;
}

//==============================================================================
juce::uint32 LoadedPresetState::countSeeding()
{
    const juce::ScopedLock lock (stateLock);
    // The first seeding gets number 1, leaving 0 for the state before any.
    return ++seedings;
}

void LoadedPresetState::leaveSeeding (juce::uint32 seeding, const juce::String& slotName,
                                      const ParameterValueMap& slotBaseline)
{
    const juce::ScopedLock lock (stateLock);
    // The number is stored with its values under one lock, so a reader never pairs it with another
    // seeding's.
    leftSeedingNumber = seeding;
    leftSeeding = { slotName, slotBaseline };
}

std::optional<LoadedPresetState::Seeding> LoadedPresetState::getLatestLeftSeeding() const
{
    const juce::ScopedLock lock (stateLock);
    // If seeding 2 was left and 3 has since been counted, 2 differs from 3 and nothing is
    // answered. Before any seeding both are 0, and the answer is an empty Seeding.
    if (leftSeedingNumber != seedings)
        return std::nullopt;
    return leftSeeding;
}

juce::String LoadedPresetState::getLeftSlotName() const
{
    const juce::ScopedLock lock (stateLock);
    // Makes no number check, so the name may belong to a seeding that a later one has replaced.
    return leftSeeding.slotName;
}
} // namespace t618::core
