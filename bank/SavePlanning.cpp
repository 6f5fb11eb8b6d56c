/*
 * Decides what saving a preset would do and returns it as a plan: either an error text to show, or
 * a target with an optional file to rename from. A stamp read by readLoadedFileStamp belongs to
 * the loaded file, and planPresetSave hands it to hasChangedOnDisk so that a SAVE does not
 * overwrite someone else's change. The checks run in a fixed order, since the first one that fails
 * chooses the message.
 */
#include "bank/SavePlanning.h"

#include "bank/BankPaths.h"
#include "bank/FolderEntries.h"
#include "bank/PresetRules.h"
#include "model/Identifiers.h"

#include <sys/stat.h>

namespace t618::bank
{
namespace
{
constexpr juce::int64 kNanosPerSecond = 1000000000;

SavePlan refuse (const juce::String& error)
{
    SavePlan plan;
    plan.error = error;
    return plan;
}

// An empty renameFrom means that no existing file gives up its name.
SavePlan planTarget (const juce::File& target, bool newFile, const juce::File& renameFrom = {})
{
    SavePlan plan;
    plan.target = target;
    plan.renameFrom = renameFrom;
    plan.newFile = newFile;
    return plan;
}

juce::String quoted (const juce::String& name)
{
    return "\"" + name + "\"";
}

// Compares the path texts and does not resolve links, so two routes to one file count as
// different.
bool samePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName() == b.getFullPathName();
}
} // namespace

// For a caller that knows only the time: size and nanoseconds keep their defaults.
LoadedFileStamp LoadedFileStamp::fromTime (juce::int64 time)
{
    LoadedFileStamp stamp;
    stamp.modificationTime = time;
    return stamp;
}

LoadedFileStamp readLoadedFileStamp (const juce::File& file)
{
    LoadedFileStamp stamp;
    struct stat info;

    if (file == juce::File() || ::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return stamp;

    // Whole seconds expressed in milliseconds; the fraction survives only in modificationNanos. 5
    // s and 250000000 ns give 5000 here and 5250000000 there.
    stamp.modificationTime = (juce::int64) info.st_mtim.tv_sec * 1000;
    stamp.size = (juce::int64) info.st_size;
    stamp.modificationNanos = (juce::int64) info.st_mtim.tv_sec * kNanosPerSecond + (juce::int64) info.st_mtim.tv_nsec;
    return stamp;
}

bool sameFileStamp (const LoadedFileStamp& a, const LoadedFileStamp& b)
{
    if (a.modificationTime != b.modificationTime)
        return false;
    // A negative size or nanosecond value means unknown, and an unknown value on either side
    // cannot make two stamps differ.
    if (a.size >= 0 && b.size >= 0 && a.size != b.size)
        return false;
    return a.modificationNanos < 0 || b.modificationNanos < 0 || a.modificationNanos == b.modificationNanos;
}

SavePlan planPresetSave (const juce::File& loaded, const LoadedFileStamp& loadedStamp, const juce::File& folder,
                         bool saveAs, const juce::String& name)
{
    const auto fileName = name + ids::presetExtension;

    // The rules are for new names. A SAVE under the name the loaded preset's file
    // already has writes that file over, whatever today's rules say of its name (an
    // older version, another program or another system may have given it).
    const auto keepsItsName = ! saveAs && loaded != juce::File()
                              && samePath (childFileForName (loaded.getParentDirectory(), fileName), loaded);
    // The validators answer in lower case, so the first letter is raised here: "the name is
    // empty." becomes "The name is empty."
    if (const auto e = validatePresetName (name); e.isNotEmpty() && ! keepsItsName)
        return refuse (e.substring (0, 1).toUpperCase() + e.substring (1));

    if (saveAs)
    {
        const auto target = childFileForName (folder, fileName);

        // Must come before the existence test, which would otherwise call the loaded preset's own
        // name taken.
        if (loaded != juce::File() && samePath (target, loaded))
            return refuse ("That IS the loaded preset. Use SAVE.");

        if (target.existsAsFile())
            return refuse (describeTakenTarget (true, name));

        return planTarget (target, true);
    }

    if (loaded == juce::File())
        return refuse ("Nothing loaded to overwrite. Use SAVE AS (or load a preset first).");

    // Tested before the stamp, because a missing file could otherwise be reported as changed on
    // disk.
    if (! loaded.existsAsFile())
        return refuse (describeMissingLoadedPreset (loaded));

    if (hasChangedOnDisk (loaded, loadedStamp))
        return refuse (juce::String ("Changed on disk since you loaded it (another instance, or ") + "the file manager"
                       + "). Reload it, or use SAVE AS.");

    const auto target = childFileForName (loaded.getParentDirectory(), fileName);

    // An unchanged name overwrites in place. This has to precede the next test, as the target is
    // then the loaded file and does exist.
    if (samePath (target, loaded))
        return planTarget (target, false);

    if (target.existsAsFile())
        return refuse (describeTakenTarget (false, name));

    if (samePath (loaded, getDefaultPresetFile()))
        return planTarget (target, true); // the Default keeps its name; the new name becomes a new preset

    // A changed name on SAVE is a rename: with "Lead" loaded and "Pad" typed, the target is Pad
    // and renameFrom is Lead.
    return planTarget (target, true, loaded);
}

juce::String describeTakenTarget (bool saveAs, const juce::String& name)
{
    if (saveAs)
        return quoted (name) + " is taken here. Pick another name, or rename the other one first.";

    return "Renaming to " + quoted (name) + " would overwrite an existing preset. Rename or delete it first.";
}

bool hasChangedOnDisk (const juce::File& file, const LoadedFileStamp& loadedStamp)
{
    // A time of 0 means there is no stamp to compare with, so no change is claimed.
    if (loadedStamp.modificationTime == 0)
        return false;

    const auto now = readLoadedFileStamp (file);

    if (now.modificationTime != loadedStamp.modificationTime)
        return true;

    if (loadedStamp.size >= 0 && now.size != loadedStamp.size)
        return true;

    if (loadedStamp.modificationNanos >= 0 && now.modificationNanos != loadedStamp.modificationNanos)
        return true;

    // Catches a file whose name now differs only in capitals, which a case-insensitive file system
    // still opens under the old spelling. An empty answer means the name was not listed and is not
    // taken as a change.
    const auto onDisk = getOnDiskFileName (file);
    return onDisk.isNotEmpty() && onDisk != file.getFileName();
}

juce::String getOnDiskFileName (const juce::File& file)
{
    const auto wanted = file.getFileName();
    juce::String match;

    // An exact match wins at once. A match in other capitals is only remembered, because a
    // case-sensitive folder may hold both "lead" and "Lead".
    for (const auto& name : listEntryNames (file.getParentDirectory()))
    {
        if (name == wanted)
            return name;

        if (name.equalsIgnoreCase (wanted))
            match = name;
    }

    return match;
}

juce::String describeMissingLoadedPreset (const juce::File& file)
{
    // Goes from the outside in: without the parent folder, the later messages would blame the file
    // alone.
    if (! file.getParentDirectory().isDirectory())
        return "The folder that held the loaded preset was renamed, moved or deleted outside T618. T618 does not "
               "guess which folder it became. Open the preset again, or use SAVE AS.";

    if (file.isDirectory())
        return "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.";

    return "The loaded preset's file is gone (moved or deleted outside T618). Use SAVE AS.";
}
} // namespace t618::bank
