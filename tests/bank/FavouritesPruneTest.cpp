// The stars the browser prunes when it reads the bank: only those of presets known to
// be gone. A folder that cannot be reached right now (a link to a disk that is not
// mounted, a share that is briefly away, a folder that may not be read) keeps its
// stars; they come back lit when it is there again.

#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "common/FreshProcessPart.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace t618::bank;

namespace
{
juce::File bankFile (const juce::String& path)
{
    return juce::File (getBankRoot().getFullPathName() + "/" + path);
}

void makePreset (const juce::File& file)
{
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText ("x"));
}

/** One case: presets made in the bank or outside it (the folder given), stars on
    them, what then happens to the bank, and how many stars pruning takes. */
struct PruneRow
{
    const char* label;
    juce::StringArray inBank;  // made in the bank and starred
    juce::StringArray outside; // made outside the bank (not starred themselves)
    juce::StringArray links;   // "name=target": a link in the bank to a path outside it
    juce::StringArray starred; // further stars
    std::function<void (const juce::File& outside)> then;
    int removed;
    bool unprivileged = false; // pruned by a user the folder permissions hold for
};

void PrintTo (const PruneRow& row, std::ostream* os)
{
    *os << row.label;
}

class FavouritesPrune : public ::testing::TestWithParam<PruneRow>
{
};

juce::StringArray sixHere()
{
    juce::StringArray paths;
    for (int i = 0; i < 6; ++i)
        paths.add ("Here/p" + juce::String (i) + ".T618Preset");
    return paths;
}

juce::StringArray fourIn (const juce::String& folder)
{
    juce::StringArray paths;
    for (int i = 0; i < 4; ++i)
        paths.add (folder + "/q" + juce::String (i) + ".T618Preset");
    return paths;
}

juce::StringArray sixHereAnd (const juce::StringArray& more)
{
    auto paths = sixHere();
    paths.addArray (more);
    return paths;
}

const PruneRow kPruneRows[] = {
    { "StarsInALinkedFolderOnADiskNotMounted",
      sixHere(),
      fourIn ("Disk/Presets"),
      { "Ext=Disk/Presets" },
      fourIn ("Ext"),
      [] (const juce::File& outside) { outside.getChildFile ("Disk").deleteRecursively(); },
      0 },
    { "TheOneStarOnAShareBrieflyAway",
      {},
      { "Share/Presets/Pad.T618Preset" },
      { "Share=Share/Presets" },
      { "Share/Pad.T618Preset" },
      [] (const juce::File& outside) { outside.getChildFile ("Share").deleteRecursively(); },
      0 },
    { "AStarredLinkToAPresetOnADiskNotMounted",
      sixHere(),
      { "Disk/Lead.T618Preset" },
      { "Lead.T618Preset=Disk/Lead.T618Preset" },
      { "Lead.T618Preset" },
      [] (const juce::File& outside) { outside.getChildFile ("Disk").deleteRecursively(); },
      0 },
    { "StarsInAFolderThatMayNotBeRead",
      sixHereAnd (fourIn ("Locked")),
      {},
      {},
      {},
      [] (const juce::File&) { ASSERT_EQ (::chmod (bankFile ("Locked").getFullPathName().toRawUTF8(), 0), 0); },
      0,
      true },
    { "StarsInAFolderThatMayBeSearchedButNotRead",
      sixHereAnd (fourIn ("Locked")),
      {},
      {},
      {},
      [] (const juce::File&)
      {
          bankFile ("Locked/q0.T618Preset").deleteFile();
          ASSERT_EQ (::chmod (bankFile ("Locked").getFullPathName().toRawUTF8(), S_IXUSR | S_IXGRP | S_IXOTH), 0);
      },
      0,
      true },
    { "APresetDeletedFromAReadableFolder",
      sixHereAnd (fourIn ("Pads")),
      {},
      {},
      {},
      [] (const juce::File&) { bankFile ("Pads/q2.T618Preset").deleteFile(); },
      1 },
    { "APresetDeletedFromALinkedFolderThatIsThere",
      sixHere(),
      fourIn ("Disk/Presets"),
      { "Ext=Disk/Presets" },
      fourIn ("Ext"),
      [] (const juce::File& outside) { outside.getChildFile ("Disk/Presets/q1.T618Preset").deleteFile(); },
      1 },
    { "AFolderDeletedFromTheBank",
      sixHereAnd ({ "Old/Pad.T618Preset" }),
      {},
      {},
      {},
      [] (const juce::File&) { bankFile ("Old").deleteRecursively(); },
      1 },
    { "AFileWhereTheFolderWas",
      sixHereAnd ({ "Old/Pad.T618Preset" }),
      {},
      {},
      {},
      [] (const juce::File&)
      {
          bankFile ("Old").deleteRecursively();
          bankFile ("Old").replaceWithText ("x");
      },
      1 },
    { "AFolderWhereThePresetWas",
      sixHereAnd ({ "Pad.T618Preset" }),
      {},
      {},
      {},
      [] (const juce::File&)
      {
          bankFile ("Pad.T618Preset").deleteFile();
          bankFile ("Pad.T618Preset").createDirectory();
      },
      1 },
};
} // namespace

TEST_P (FavouritesPrune, TakesOnlyTheStarsOfPresetsKnownToBeGone)
{
    const auto& row = GetParam();
    auto stars = row.inBank;
    stars.addArray (row.starred);
    const auto prune = [&row, &stars]
    {
        EXPECT_EQ (pruneMissingFavourites (true), row.removed);
        EXPECT_EQ (readFavourites().size(), stars.size() - row.removed);
    };
    const t618test::FreshProcessPart unprivileged ("prune", prune, t618test::FreshProcessPart::Kind::unprivileged);

    const banktest::TempFolder outside;

    for (const auto& path : row.inBank)
        makePreset (bankFile (path));
    for (const auto& path : row.outside)
        makePreset (outside.folder.getChildFile (path));
    for (const auto& link : row.links)
        ASSERT_TRUE (
            banktest::makeSymbolicLink (bankFile (link.upToFirstOccurrenceOf ("=", false, false)),
                                        outside.folder.getChildFile (link.fromFirstOccurrenceOf ("=", false, false))));

    ASSERT_TRUE (writeFavourites (stars));
    for (const auto& star : row.starred)
        ASSERT_TRUE (bankFile (star).existsAsFile()) << star;

    row.then (outside.folder);

    if (row.unprivileged)
        EXPECT_EQ (unprivileged.run(), 0) << "the unprivileged part of the test failed";
    else
        prune();

    ::chmod (bankFile ("Locked").getFullPathName().toRawUTF8(), 0755);
}

INSTANTIATE_TEST_SUITE_P (Table, FavouritesPrune, ::testing::ValuesIn (kPruneRows), t618test::PrintedName());
