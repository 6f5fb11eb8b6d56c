/*
 * Checks the uncached bank listings against small folder trees built on disk: which entries they
 * take, in what order, and how they treat links and hidden names. Each test makes its own
 * temporary folder, fills it with touch, createDirectory and makeSymbolicLink, and compares paths
 * relative to that folder, so the results do not depend on where it lies. Results whose order the
 * file system decides are sorted before they are compared.
 */
#include "bank/BankListings.h"
#include "BankTestSupport.h"

#include <gtest/gtest.h>

using namespace t618::bank;

namespace
{
// Makes the missing parent folders first, so a test can name a nested file directly.
void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
}
} // namespace

TEST (BankListings, SubfoldersDepthFirstWithoutHiddenOnesAndLinks)
{
    banktest::TempFolder temp;
    // createDirectory makes the parents too, so A/B/C also yields A and A/B.
    for (const auto* path : { "A/B/C", "A/D", "E", ".hidden/F" })
        (temp / path).createDirectory();
    // Neither A/Link nor a second path to E may turn up in the result.
    banktest::makeSymbolicLink ((temp / "A/Link"), temp / "E");
    touch (temp / "A/file.T618Preset");

    juce::Array<juce::File> folders;
    collectSubfolders (temp.folder, folders);
    auto names = banktest::relativePaths (folders, temp.folder);

    // The file system's order is not fixed: check the set, then that each folder
    // comes right before its own sub-folders.
    auto sorted = names;
    sorted.sort (false);
    // F is missing as well as .hidden: a hidden folder is not entered.
    EXPECT_EQ (sorted, juce::StringArray ("A", "A/B", "A/B/C", "A/D", "E"));
    // C is the only folder in B, so it must follow at once; A/D may come before or after the pair.
    EXPECT_EQ (names.indexOf ("A/B") + 1, names.indexOf ("A/B/C"));
    EXPECT_LT (names.indexOf ("A"), names.indexOf ("A/B"));
    EXPECT_LT (names.indexOf ("A"), names.indexOf ("A/D"));
}

TEST (BankListings, PresetsOfAFolderInBankOrderWithTheDefaultFirst)
{
    banktest::TempFolder temp;
    // Mixed case and numbers test the order, 2 before 10; the names from ._x on, and the folder
    // made below, must all be left out.
    for (const auto* name : { "Pad 2.T618Preset", "pad 10.T618Preset", "Pad 1.T618Preset", "Alpha.T618Preset",
                              "default.T618Preset", "lower.t618preset", ".x.T618Preset", "._x.T618Preset",
                              "Pad_temp3fa9c0d1.T618Preset", "notes.txt", "Sub/Inner.T618Preset" })
        touch (temp / name);
    banktest::makeSymbolicLink ((temp / "Linked.T618Preset"), temp / "Alpha.T618Preset");
    (temp / "Folder.T618Preset").createDirectory();

    // The default leads whatever its case, the hidden .x preset is listed, and a link to a preset
    // counts as one. The extension matches in either case.
    EXPECT_EQ (banktest::relativePaths (listPresetsInFolder (temp.folder), temp.folder).joinIntoString (" | "),
               "default.T618Preset | .x.T618Preset | Alpha.T618Preset | Linked.T618Preset | lower.t618preset | "
               "Pad 1.T618Preset | Pad 2.T618Preset | pad 10.T618Preset");

    EXPECT_TRUE (listPresetsInFolder (temp / "missing").isEmpty());
}

// Needs a file system that tells case apart; elsewhere the two defaults would be one file and the
// count of three would fail.
TEST (BankListings, TheFirstDefaultMovesOnlyWhenNoneLeads)
{
    banktest::TempFolder temp;
    for (const auto* name : { "Default.T618Preset", "DEFAULT.T618Preset", "Bass.T618Preset" })
        touch (temp / name);

    const auto names = banktest::relativePaths (listPresetsInFolder (temp.folder), temp.folder);
    // Stops the test here if the count is off, as the checks by position would then mean nothing.
    ASSERT_EQ (names.size(), 3);
    // The first of the two comes to the front; the other keeps its place after Bass.
    EXPECT_TRUE (names[0].equalsIgnoreCase ("Default.T618Preset"));
    EXPECT_EQ (names[1], "Bass.T618Preset");
    EXPECT_TRUE (names[2].equalsIgnoreCase ("Default.T618Preset"));
}

TEST (BankListings, WalkFilesFolderByFolder)
{
    banktest::TempFolder temp;
    for (const auto* name : { "b.T618Preset", "a.T618Preset", "Sub/d.T618Preset", "Sub/c.T618Preset" })
        touch (temp / name);

    // The folders keep the order they are given in, and only the files within each are sorted: one
    // sort over all would put a before c. Sub's presets appear once, so listing the outer folder
    // does not descend into it.
    EXPECT_EQ (banktest::relativePaths (listPresetsInFolders ({ temp / "Sub", temp.folder }), temp.folder)
                   .joinIntoString (" | "),
               "Sub/c.T618Preset | Sub/d.T618Preset | a.T618Preset | b.T618Preset");
}

// A listing of names and kinds makes no status call per entry, yet tells every kind
// as the listing with stamps does: files, folders, links to either, a dangling link.
TEST (BankListings, KindsAloneAgreeWithTheStampedListing)
{
    banktest::TempFolder temp;
    touch (temp / "Warm.T618Preset");
    touch (temp / ".hidden.T618Preset");
    (temp / "Pads").createDirectory();
    banktest::makeSymbolicLink (temp / "ToPads", temp / "Pads");
    banktest::makeSymbolicLink (temp / "ToWarm.T618Preset", temp / "Warm.T618Preset");
    // The target is never made, so this link dangles, yet it must still be listed.
    banktest::makeSymbolicLink (temp / "Nowhere.T618Preset", temp / "Gone");

    // Turns each entry into one line of name, path and three flag digits, so a failed comparison
    // shows which entry differs and in what.
    const auto describe = [] (const std::vector<FolderEntry>& entries)
    {
        juce::StringArray lines;
        for (const auto& e : entries)
            lines.add (e.name + " " + e.file.getFullPathName() + " " + juce::String ((int) e.isFolder)
                       + juce::String ((int) e.isLink) + juce::String ((int) e.leadsToFolder));
        // Two listings need not return their entries in the same order.
        lines.sort (false);
        return lines;
    };

    for (const auto hidden : { HiddenEntries::include, HiddenEntries::leaveOut })
    {
        // Starts as refused, so that granted below proves the call has set it.
        auto access = FolderAccess::refused;
        const auto kinds = listFolderEntries (temp.folder, hidden, &access, EntryDetail::kinds);
        EXPECT_EQ (access, FolderAccess::granted);
        EXPECT_EQ (describe (kinds), describe (listFolderEntries (temp.folder, hidden)));
        // Six entries were made: a preset, a hidden preset, a folder and three links. Leaving out
        // the hidden one gives five.
        EXPECT_EQ (kinds.size(), hidden == HiddenEntries::include ? 6u : 5u);
    }
}
