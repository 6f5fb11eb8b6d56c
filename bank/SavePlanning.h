#pragma once

#include <juce_core/juce_core.h>

namespace t618::bank
{
/** Where a SAVE or SAVE AS may write. Either error is empty and target is set, or
    error holds a full sentence for the user and target and renameFrom are empty. */
struct SavePlan
{
    juce::File target;     // the preset file to write
    juce::File renameFrom; // the loaded file, when a SAVE renames a preset other than the Default
    juce::String error;    // empty means go
    bool newFile = false;  // target did not exist: it is to be made only while it is still absent
};

/** What is recorded of the loaded preset's file at load, to tell later whether it is
    still the same file. The whole-second time alone misses a save by another
    instance in the same second, so the size and the nanosecond time are kept too; a
    session restored from the host knows only the time (the others are -1). */
struct LoadedFileStamp
{
    juce::int64 modificationTime = 0;   // ms since the epoch, whole seconds times 1000; 0: none recorded
    juce::int64 size = -1;              // bytes; -1: not recorded
    juce::int64 modificationNanos = -1; // ns since the epoch; -1: not recorded

    /** A stamp holding only a stored time (0 for none). */
    static LoadedFileStamp fromTime (juce::int64 modificationTime);
};

/** The stamp of a file as it is now (time 0 and the rest -1 when it is missing). */
LoadedFileStamp readLoadedFileStamp (const juce::File& file);

/** Whether two stamps name the same state of a file (parts a stamp did not record
    are not compared). */
bool sameFileStamp (const LoadedFileStamp& a, const LoadedFileStamp& b);

/** Plans a SAVE (saveAs false: over the loaded preset, renaming it when the name
    changed) or a SAVE AS (a new file in folder). name is trimmed by the caller. The
    name rules hold for every new name; a SAVE under the loaded file's own name is
    not held to them. */
SavePlan planPresetSave (const juce::File& loaded, const LoadedFileStamp& loadedStamp, const juce::File& folder,
                         bool saveAs, const juce::String& name);

/** The sentence for a save to a new name that is taken: planning refuses with it, and
    the writer's answer when another program takes the name before the file is made. */
juce::String describeTakenTarget (bool saveAs, const juce::String& name);

/** True when the file is no longer the one that was loaded: any recorded part of the
    stamp differs, or its folder lists its name in another spelling. False when no
    time was recorded. */
bool hasChangedOnDisk (const juce::File& file, const LoadedFileStamp& loadedStamp);

/** The spelling of the file's name as its folder lists it: the exact name when listed,
    else the last entry equal to it ignoring case, else empty. */
juce::String getOnDiskFileName (const juce::File& file);

/** Why the loaded preset's file (known to be missing) is gone, as a full sentence. */
juce::String describeMissingLoadedPreset (const juce::File& file);
} // namespace t618::bank
