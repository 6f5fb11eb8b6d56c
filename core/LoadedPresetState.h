#pragma once

#include "bank/SavePlanning.h"
#include "core/ABSlotStore.h"
#include "model/PresetData.h"

#include <atomic>
#include <optional>

namespace t618::core
{
class PluginProcessor;

/** The preset an instance last loaded from the bank and what goes with it: its
    name, file and stamp, a loaded preset whose file has gone, the state before the
    last load, the values the preset gave (the window shows the preset as changed
    where the live values differ), a notice waiting for the next window, and the A/B
    seeding a restore off the message thread leaves for the message thread.

    Any thread: every method takes the state lock itself, for its own step only, and
    takes no other lock inside it; the host may save or restore the session while
    the window reads. Nothing here reads or writes a file. */
class LoadedPresetState
{
public:
    /** The loaded-preset record, copied in one step. */
    struct Record
    {
        juce::String name;
        juce::File file; // empty: no preset file loaded
        /** The file's stamp when it was loaded or saved here; only its time after a
            restore, and none once its file has gone. */
        bank::LoadedFileStamp stamp;
        /** A loaded preset whose file has gone, kept while its name is still shown. */
        juce::File missingFile;
        juce::String missingName;
    };

    Record getRecord() const;
    juce::String getName() const;
    juce::File getFile() const;
    juce::int64 getModificationTime() const;
    bank::LoadedFileStamp getStamp() const;

    void setName (const juce::String& name);
    /** Records file, name and stamp together (a load or an own save). */
    void record (const juce::File& file, const juce::String& name, const bank::LoadedFileStamp& stamp);
    /** The loaded preset moved or was renamed here: file and name change, the stamp
        stays, so a save by another instance since the load still shows. */
    void moveTo (const juce::File& file, const juce::String& name);
    /** Takes the stamp when file is still the loaded one; answers whether it was. */
    bool restampIfLoaded (const juce::File& file, const bank::LoadedFileStamp& stamp);
    /** After this instance rewrote file in place: when it is the loaded file and its
        stamp before the write (before) is the recorded one, the file's new stamp is
        recorded; otherwise the record stays, so another instance's earlier save still
        shows as a change. Reads the new stamp outside the lock. */
    void restampAfterOwnRewrite (const juce::File& file, const bank::LoadedFileStamp& before);
    /** This instance deleted the loaded file: no file is loaded, and the name stays
        shown as a missing preset. */
    void forgetDeletedFile (const juce::File& file, const juce::String& name);
    /** A restored session names a preset file that is not there. */
    void noteMissingFile (const juce::File& file, const juce::String& name);

    //==============================================================================
    /** The state before the last preset load; nothing reads it back yet. */
    struct PreLoadStash
    {
        bool valid = false;
        PresetData record;
        juce::String name;
        juce::File file;
        juce::int64 modificationTime = 0;
        juce::StringArray extraIds;
    };

    /** Keeps the record with the loaded preset it belonged to ("INIT" for none). */
    void stashBeforeLoad (const PresetData& record);
    /** The extra ids a load wrote, kept beside a valid stash. */
    void addStashedExtraIds (const juce::StringArray& extraIds);
    void clearStash();
    PreLoadStash getStash() const;

    //==============================================================================
    void setPendingNotice (const juce::String& notice);
    juce::String getPendingNotice() const;
    /** The notice for a new window, cleared as it is taken. */
    juce::String takePendingNotice();

    //==============================================================================
    ParameterValueMap getBaseline() const;
    void setBaseline (const ParameterValueMap& baseline);
    /** The window's baseline becomes the preset's, unless a restore came since the
        window last read the generation (the window adopts that restore's first). */
    void adoptBaselineUnlessRestored (int seenGeneration, const ParameterValueMap& baseline);

    /** Grows with every session restore and every A/B seeding after one; lock-free. */
    int getGeneration() const noexcept { return generation.load(); }
    void advanceGeneration() noexcept { ++generation; }

    //==============================================================================
    // A/B seedings: a restore or a preset load seeds both slots; a restore off the
    // message thread leaves its seeding for the message thread, which drops it
    // when a later one has come.

    /** Counts one more seeding and answers its number. */
    juce::uint32 countSeeding();
    /** Leaves a seeding for the message thread. */
    void leaveSeeding (juce::uint32 seeding, const juce::String& slotName, const ParameterValueMap& baseline);

    struct Seeding
    {
        juce::String slotName;
        ParameterValueMap baseline; // empty: keep the slots' own
    };
    /** The seeding left, unless a later one has come; it stays in place. */
    std::optional<Seeding> getLatestLeftSeeding() const;
    juce::String getLeftSlotName() const;

private:
    friend class PluginProcessor; // locks the session state tree with the same lock

    mutable juce::CriticalSection stateLock;

    Record loaded;
    PreLoadStash stash;
    juce::String pendingNotice;
    ParameterValueMap baseline;
    std::atomic<int> generation { 0 };

    juce::uint32 seedings = 0, leftSeedingNumber = 0;
    Seeding leftSeeding;
};
} // namespace t618::core
