/*
 * Checks what a save will do before anything is written. planPresetSave takes the loaded file, the
 * stamp read when it was loaded, the chosen folder, the save-as flag and the typed name, and
 * returns either a target (with renameFrom for a rename) or an error text. hasChangedOnDisk
 * compares that stamp with the file as it is now, and describeMissingLoadedPreset explains a file
 * that is gone. Tests create files under getBankRoot() and some expect a path there to be absent
 * at first, so each test needs an empty bank root.
 */
#include "bank/SavePlanning.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace t618::bank;

namespace
{
const juce::String kChanged = "Changed on disk since you loaded it (another instance, or the file manager). Reload it, "
                              "or use SAVE AS.";
const juce::String kFolderGone = "The folder that held the loaded preset was renamed, moved or deleted outside T618. "
                                 "T618 does not guess which folder it became. Open the preset again, or use SAVE AS.";
const juce::String kFolderTookIt = "A folder now has the loaded preset's name. The preset file is gone. Use SAVE AS.";
const juce::String kFileGone = "The loaded preset's file is gone (moved or deleted outside T618). Use SAVE AS.";

juce::File bankFile (const char* path)
{
    return getBankRoot().getChildFile (path);
}

void makeFile (const juce::File& file, const char* text = "x")
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText (text);
}

// Call this after makeFile, since writing sets a new time. A failed ASSERT leaves only this
// helper; the calling test goes on.
void setModificationTime (const juce::File& file, time_t seconds, long nanos)
{
    const struct timespec times[2] = { { seconds, nanos }, { seconds, nanos } };
    ASSERT_EQ (utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, 0), 0);
}
} // namespace

TEST (SavePlanning, PlansAndRefusals)
{
    makeFile (bankFile ("Pads/Warm.T618Preset"));
    makeFile (bankFile ("Pads/Taken.T618Preset"));
    makeFile (bankFile ("Keys/Taken.T618Preset"));
    makeFile (getDefaultPresetFile());

    const auto warm = bankFile ("Pads/Warm.T618Preset");
    const auto stamp = readLoadedFileStamp (warm);
    const auto defaultStamp = readLoadedFileStamp (getDefaultPresetFile());
    const auto pads = bankFile ("Pads");
    const auto keys = bankFile ("Keys");

    // A plain save ignores the chosen folder: renaming Warm to "Cool" with Keys chosen gives
    // Pads/Cool.T618Preset. Renaming the Default leaves renameFrom empty, so the plan does not
    // move its file but targets a new one in the bank root. Refusals leave target and renameFrom
    // empty. The missing-file row passes Warm's stamp and still gets kFileGone, so absence is
    // reported ahead of a change.
    const struct
    {
        const char* what;
        juce::File loaded;
        LoadedFileStamp loadedStamp;
        juce::File folder;
        bool saveAs;
        juce::String name;
        juce::File target, renameFrom;
        juce::String error;
    } cases[] = {
        { "name rule, capitalised", warm, stamp, pads, false, "", {}, {}, "The name is empty." },
        { "name rule on save as", {}, {}, pads, true, "a/b", {}, {}, "Names cannot contain  / \\ : * ? \" < > |" },
        { "save as a new name", warm, stamp, keys, true, "New", bankFile ("Keys/New.T618Preset"), {}, {} },
        { "save as with nothing loaded", {}, {}, keys, true, "New", bankFile ("Keys/New.T618Preset"), {}, {} },
        { "save as the loaded preset",
          warm,
          stamp,
          pads,
          true,
          "Warm",
          {},
          {},
          "That IS the loaded preset. Use SAVE." },
        { "save as a taken name",
          warm,
          stamp,
          keys,
          true,
          "Taken",
          {},
          {},
          "\"Taken\" is taken here. Pick another name, or rename the other one first." },
        { "save with nothing loaded",
          {},
          {},
          pads,
          false,
          "Warm",
          {},
          {},
          "Nothing loaded to overwrite. Use SAVE AS (or load a preset first)." },
        { "save in place", warm, stamp, keys, false, "Warm", warm, {}, {} },
        { "save without a recorded time", warm, {}, keys, false, "Warm", warm, {}, {} },
        { "save renaming", warm, stamp, keys, false, "Cool", bankFile ("Pads/Cool.T618Preset"), warm, {} },
        { "save renaming onto a taken name",
          warm,
          stamp,
          keys,
          false,
          "Taken",
          {},
          {},
          "Renaming to \"Taken\" would overwrite an existing preset. Rename or delete it first." },
        { "save renaming the Default",
          getDefaultPresetFile(),
          defaultStamp,
          keys,
          false,
          "Fresh",
          bankFile ("Fresh.T618Preset"),
          {},
          {} },
        { "save after another save",
          warm,
          LoadedFileStamp::fromTime (stamp.modificationTime - 1000),
          pads,
          false,
          "Warm",
          {},
          {},
          kChanged },
        { "save of a missing file", bankFile ("Pads/Gone.T618Preset"), stamp, pads, false, "Gone", {}, {}, kFileGone },
    };

    for (const auto& c : cases)
    {
        const auto plan = planPresetSave (c.loaded, c.loadedStamp, c.folder, c.saveAs, c.name);
        EXPECT_EQ (plan.error, c.error) << c.what;
        EXPECT_EQ (plan.target, c.target) << c.what;
        EXPECT_EQ (plan.renameFrom, c.renameFrom) << c.what;
    }
}

TEST (SavePlanning, MissingLoadedFileByCause)
{
    // The state of the parent folder decides the message: while Pads is absent the folder is
    // blamed, and once it exists the same missing file gives the file message.
    const auto file = bankFile ("Pads/Warm.T618Preset");
    EXPECT_EQ (describeMissingLoadedPreset (file), kFolderGone);

    bankFile ("Pads").createDirectory();
    EXPECT_EQ (describeMissingLoadedPreset (file), kFileGone);

    // A folder under the preset's own file name is a different cause from a missing file, and
    // planPresetSave reports it rather than a change since the recorded time.
    file.createDirectory();
    EXPECT_EQ (describeMissingLoadedPreset (file), kFolderTookIt);
    EXPECT_EQ (planPresetSave (file, LoadedFileStamp::fromTime (1000), {}, false, "Warm").error, kFolderTookIt);
}

// Another instance saving within the same second leaves the whole-second time alone:
// the size or the nanosecond time still tells.
TEST (SavePlanning, ChangedOnDiskWithinTheSameSecond)
{
    const auto file = bankFile ("Warm.T618Preset");
    makeFile (file, "first");
    setModificationTime (file, 1700000000, 100);
    const auto loaded = readLoadedFileStamp (file);
    // 1,700,000,000 s is 1,700,000,000,000 in milliseconds, which loses the 100 ns; the nanosecond
    // field keeps them. "first" has 5 bytes.
    EXPECT_EQ (loaded.modificationTime, 1700000000000);
    EXPECT_EQ (loaded.size, 5);
    EXPECT_EQ (loaded.modificationNanos, 1700000000000000100);
    EXPECT_FALSE (hasChangedOnDisk (file, loaded));

    makeFile (file, "second");
    setModificationTime (file, 1700000000, 100);
    EXPECT_TRUE (hasChangedOnDisk (file, loaded)) << "same time, other size";

    // "third" has 5 bytes like "first", so only 900 against 100 ns can tell them apart.
    makeFile (file, "third");
    setModificationTime (file, 1700000000, 900);
    EXPECT_TRUE (hasChangedOnDisk (file, loaded)) << "same size and second, other nanoseconds";

    // A restored session knows the time only; no recorded time means no check.
    EXPECT_FALSE (hasChangedOnDisk (file, LoadedFileStamp::fromTime (1700000000000)));
    EXPECT_FALSE (hasChangedOnDisk (file, LoadedFileStamp::fromTime (0)));
    // With a recorded time, a file that no longer exists counts as changed.
    EXPECT_TRUE (hasChangedOnDisk (bankFile ("missing.T618Preset"), LoadedFileStamp::fromTime (1700000000000)));
}

// Two files differing only in case stand side by side here, so the test needs a case-sensitive
// file system.
TEST (SavePlanning, SpellingOnDisk)
{
    const auto exact = bankFile ("Warm.T618Preset");
    makeFile (exact);
    EXPECT_EQ (getOnDiskFileName (exact), "Warm.T618Preset");
    EXPECT_EQ (getOnDiskFileName (bankFile ("WARM.t618preset")), "Warm.T618Preset");
    EXPECT_EQ (getOnDiskFileName (bankFile ("Cold.T618Preset")), "");

    // Another spelling beside the loaded file counts as changed.
    const auto other = bankFile ("warm.T618Preset");
    makeFile (other);
    setModificationTime (other, 1700000000, 0);
    // The exact spelling is preferred while Warm.T618Preset is still there; after it is deleted, a
    // case-insensitive match finds the remaining file.
    EXPECT_EQ (getOnDiskFileName (other), "warm.T618Preset");
    exact.deleteFile();
    EXPECT_EQ (getOnDiskFileName (bankFile ("WARM.T618Preset")), "warm.T618Preset");
    // The recorded time equals the one set on warm.T618Preset, so the difference in spelling alone
    // makes this a change.
    EXPECT_TRUE (hasChangedOnDisk (bankFile ("WARM.T618Preset"), LoadedFileStamp::fromTime (1700000000000)));
}

// The name rules are for new names: a SAVE that writes the loaded preset over under
// the name its file already has goes ahead whatever today's rules say of that name
// (the file may come from an older version, another program or another system),
// while a new name, by SAVE or by SAVE AS, is held to them as ever.
TEST (SavePlanning, SavingOverTheLoadedPresetKeepsItsNameWhateverTheRules)
{
    // Each name breaks a rule: a trailing dot, a reserved word, and the forbidden : and ?.
    for (const auto* name : { "Airy.", "CON", "Pad: warm", "Who?" })
    {
        const auto loaded = getBankRoot().getChildFile ("Odd").getChildFile (juce::String (name) + ".T618Preset");
        makeFile (loaded);
        const auto stamp = readLoadedFileStamp (loaded);

        const auto plan = planPresetSave (loaded, stamp, {}, false, name);
        EXPECT_EQ (plan.error, "") << name;
        EXPECT_EQ (plan.target, loaded) << name;
        EXPECT_EQ (plan.renameFrom, juce::File()) << name;
        EXPECT_FALSE (plan.newFile) << name;

        EXPECT_EQ (planPresetSave (loaded, stamp, {}, false, "Breezy.").error, "Names cannot end with a dot.") << name;
        // The bank root is not the preset's folder, so the name is neither taken there nor the
        // loaded preset; the refusal has to come from the name rules.
        EXPECT_NE (planPresetSave (loaded, stamp, getBankRoot(), true, name).error, "") << name;
    }
}
