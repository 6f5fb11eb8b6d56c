// Letter case in the favourites list. On Linux two files whose paths differ only in
// case are two presets: removing, moving or starring one leaves the star of the
// other. The list still keeps one entry of paths equal ignoring case (older lists
// read the same), so a star that differs from a path only in case stands for it only
// where the file system says they are one item (one entry under both names, as on a
// file system that ignores case; a hard link stands in for one here), or where that
// star names nothing (gone with the item, or never there).

#include "bank/BankPaths.h"
#include "bank/Favourites.h"
#include "bank/SettingsFile.h"
#include "bank/StarredPaths.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace t618::bank;

namespace
{
const juce::String kCaseClash = "That preset cannot be starred while another preset is starred whose name and folder "
                                "differ from its own only in upper and lower case: the favorites list keeps one star "
                                "for both. Unstar that one, or rename one of them.";

juce::File bankFile (const juce::String& path)
{
    return juce::File (getBankRoot().getFullPathName() + "/" + path);
}

/** One case: the bank's files (a path ending in "/" is an empty folder), the stored
    list, what happens (on disk, then to the stars) with its answer, and the list and
    error text after it. */
struct CaseRow
{
    const char* label;
    juce::StringArray files;
    const char* stored;
    std::function<int (juce::String& error)> act;
    int answer;
    const char* after;
    juce::String error = {};
};

void PrintTo (const CaseRow& row, std::ostream* os)
{
    *os << row.label;
}

class FavouritesCase : public ::testing::TestWithParam<CaseRow>
{
};

int removeThenUnstar (const char* path, juce::String& error)
{
    bankFile (path).deleteRecursively();
    return removeFavouritesUnder (bankFile (path), error);
}

int moveThenRetarget (const char* from, const char* to, juce::String& error)
{
    if (! bankFile (from).moveFileTo (bankFile (to)))
        return -100;
    return retargetFavourites (bankFile (from), bankFile (to), error);
}

int toggle (const char* path, juce::String& error)
{
    return toggleFavourite (bankFile (path), error) ? 1 : 0;
}

int isStarred (const char* path, juce::String& error)
{
    error.clear(); // asking reports nothing
    return isInFavourites (bankFile (path)) ? 1 : 0;
}

using namespace std::placeholders;

const CaseRow kCaseRows[] = {
    // Removing.
    { "DeletingAPresetKeepsTheStarOfItsCaseVariant",
      { "Bright.T618Preset", "bRIGHT.T618Preset" },
      "Bright.T618Preset",
      std::bind (removeThenUnstar, "bRIGHT.T618Preset", _1),
      0,
      "Bright.T618Preset" },
    { "DeletingAnEmptyFolderKeepsTheStarsInItsCaseVariant",
      { "ReadOnly/P.T618Preset", "readonly/" },
      "ReadOnly/P.T618Preset",
      std::bind (removeThenUnstar, "readonly", _1),
      0,
      "ReadOnly/P.T618Preset" },
    { "DeletingAFolderKeepsTheStarsOfItsCaseVariantAndTakesItsOwn",
      { "Pads/a.T618Preset", "PADS/b.T618Preset" },
      "Pads/a.T618Preset\nPADS/b.T618Preset\nPADS/Gone.T618Preset",
      std::bind (removeThenUnstar, "Pads", _1),
      1,
      "PADS/b.T618Preset\nPADS/Gone.T618Preset" },
    { "DeletingAPresetTakesAStarOfItsCaseVariantThatNamesNothing",
      { "Bright.T618Preset" },
      "bRIGHT.T618Preset",
      std::bind (removeThenUnstar, "Bright.T618Preset", _1),
      1,
      "" },
    // Moving and renaming.
    { "MovingAFolderLeavesTheStarsOfItsCaseVariant",
      { "Pads/a.T618Preset", "PADS/b.T618Preset", "Keys/" },
      "Pads/a.T618Preset\nPADS/b.T618Preset",
      std::bind (moveThenRetarget, "Pads", "Keys/Pads", _1),
      1,
      "Keys/Pads/a.T618Preset\nPADS/b.T618Preset" },
    { "RenamingAPresetLeavesTheStarOfItsCaseVariant",
      { "Bright.T618Preset", "bRIGHT.T618Preset" },
      "Bright.T618Preset",
      std::bind (moveThenRetarget, "bRIGHT.T618Preset", "Dark.T618Preset", _1),
      0,
      "Bright.T618Preset" },
    { "RenamingAFolderTakesAStarOfItsCaseVariantThatNamesNothing",
      { "Pads/a.T618Preset" },
      "PADS/a.T618Preset",
      std::bind (moveThenRetarget, "Pads", "Keys", _1),
      1,
      "Keys/a.T618Preset" },
    { "ACaseOnlyRenameTakesTheStarAlong",
      { "bright.T618Preset" },
      "bright.T618Preset",
      std::bind (moveThenRetarget, "bright.T618Preset", "Bright.T618Preset", _1),
      1,
      "Bright.T618Preset" },
    // Asking and starring.
    { "APresetIsStarredByItsOwnPathOnly",
      { "Bright.T618Preset", "bRIGHT.T618Preset" },
      "Bright.T618Preset",
      std::bind (isStarred, "bRIGHT.T618Preset", _1),
      0,
      "Bright.T618Preset" },
    { "AStarOfACaseVariantThatNamesNothingIsNotItsStar",
      { "Bright.T618Preset" },
      "bRIGHT.T618Preset",
      std::bind (isStarred, "Bright.T618Preset", _1),
      0,
      "bRIGHT.T618Preset" },
    { "StarringWhileACaseVariantPresetIsStarredIsRefused",
      { "Bright.T618Preset", "bRIGHT.T618Preset" },
      "Lead.T618Preset\nBright.T618Preset",
      std::bind (toggle, "bRIGHT.T618Preset", _1),
      0,
      "Lead.T618Preset\nBright.T618Preset",
      kCaseClash },
    { "StarringReplacesAStarOfACaseVariantThatNamesNothing",
      { "Bright.T618Preset" },
      "bRIGHT.T618Preset\nLead.T618Preset",
      std::bind (toggle, "Bright.T618Preset", _1),
      1,
      "Lead.T618Preset\nBright.T618Preset" },
    { "UnstarringTakesThePresetsOwnStar",
      { "Bright.T618Preset", "bRIGHT.T618Preset" },
      "Bright.T618Preset",
      std::bind (toggle, "Bright.T618Preset", _1),
      0,
      "" },
};
} // namespace

TEST_P (FavouritesCase, TouchesOnlyTheStarsOfItsOwnItem)
{
    const auto& row = GetParam();
    for (const auto& path : row.files)
    {
        if (path.endsWithChar ('/'))
            ASSERT_TRUE (bankFile (path.dropLastCharacters (1)).createDirectory());
        else
            ASSERT_TRUE (bankFile (path).create() && bankFile (path).replaceWithText ("x"));
    }
    ASSERT_TRUE (writeFavourites (juce::StringArray::fromLines (row.stored)));

    juce::String error = "stale";
    EXPECT_EQ (row.act (error), row.answer);
    EXPECT_EQ (error, row.error);
    EXPECT_EQ (readSetting (kFavouritesKey), juce::String (row.after));
}

INSTANTIATE_TEST_SUITE_P (Table, FavouritesCase, ::testing::ValuesIn (kCaseRows), t618test::PrintedName());

// Where one entry of the file system answers to both names (a file system that
// ignores case; a hard link here), a star under either name is the preset's star.
TEST (FavouritesCaseBlindFileSystem, AStarUnderAnotherCaseIsThePresetsStar)
{
    ASSERT_TRUE (bankFile ("Bright.T618Preset").replaceWithText ("x"));
    ASSERT_EQ (::link (bankFile ("Bright.T618Preset").getFullPathName().toRawUTF8(),
                       bankFile ("bRIGHT.T618Preset").getFullPathName().toRawUTF8()),
               0);
    ASSERT_TRUE (writeFavourites ({ "bRIGHT.T618Preset" }));

    EXPECT_TRUE (isInFavourites (bankFile ("Bright.T618Preset")));
    EXPECT_TRUE (namesSameStarredItem ("Bright.T618Preset", "bRIGHT.T618Preset"));
    juce::String error;
    EXPECT_FALSE (toggleFavourite (bankFile ("Bright.T618Preset"), error)) << "the click takes the star away";
    EXPECT_EQ (error, "");
    EXPECT_EQ (readSetting (kFavouritesKey), "");
}

namespace
{
/** A star asked for: the bank's files (a "=" joins a second name of the first's entry,
    as on a file system that ignores case), the stored list, the path asked about, and
    whether it is lit. */
struct LitRow
{
    const char* label;
    juce::StringArray files;
    const char* stored;
    const char* asked;
    bool lit;
};

void PrintTo (const LitRow& row, std::ostream* os)
{
    *os << row.label;
}

class FavouritesLit : public ::testing::TestWithParam<LitRow>
{
};

const LitRow kLitRows[] = {
    { "ItsOwnPath", { "Bright.T618Preset", "bRIGHT.T618Preset" }, "Bright.T618Preset", "Bright.T618Preset", true },
    { "ACaseVariantThatIsAnotherPreset",
      { "Bright.T618Preset", "bRIGHT.T618Preset" },
      "Bright.T618Preset",
      "bRIGHT.T618Preset",
      false },
    { "ACaseVariantThatNamesNothing", { "Bright.T618Preset" }, "bRIGHT.T618Preset", "Bright.T618Preset", false },
    { "AFolderInAnotherCase",
      { "Pads/Warm.T618Preset", "PADS/Warm.T618Preset" },
      "Pads/Warm.T618Preset",
      "PADS/Warm.T618Preset",
      false },
    { "ACaseVariantThatIsTheSameEntry",
      { "Bright.T618Preset=bRIGHT.T618Preset" },
      "bRIGHT.T618Preset",
      "Bright.T618Preset",
      true },
    { "NothingStarred", { "Bright.T618Preset" }, "Lead.T618Preset", "Bright.T618Preset", false },
};
} // namespace

// The browser lights its rows' stars from StarredPaths: it must answer as
// isInFavourites does, a case variant of a starred path lit only where it is the
// same item.
TEST_P (FavouritesLit, AStarIsLitForItsOwnItemOnly)
{
    const auto& row = GetParam();
    for (const auto& path : row.files)
    {
        const auto name = path.upToFirstOccurrenceOf ("=", false, false);
        ASSERT_TRUE (bankFile (name).create() && bankFile (name).replaceWithText ("x"));
        if (path.containsChar ('='))
        {
            ASSERT_EQ (::link (bankFile (name).getFullPathName().toRawUTF8(),
                               bankFile (path.fromFirstOccurrenceOf ("=", false, false)).getFullPathName().toRawUTF8()),
                       0);
        }
    }
    ASSERT_TRUE (writeFavourites (juce::StringArray::fromLines (row.stored)));

    EXPECT_EQ (isInFavourites (bankFile (row.asked)), row.lit);
    EXPECT_EQ (StarredPaths (readFavourites()).contains (row.asked), row.lit);
}

INSTANTIATE_TEST_SUITE_P (Table, FavouritesLit, ::testing::ValuesIn (kLitRows), t618test::PrintedName());
