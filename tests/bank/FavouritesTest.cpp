/*
 * Checks the favourites list, which is stored as one setting holding bank-relative paths joined by
 * line feeds. Tests usually seed the list with storeRaw or by starring, call one of the operations
 * on files built by bankFile or childFileForName, and then compare both the answer and the stored
 * text. The settings file and the bank folder are the shared state, so table tests store a new
 * list before each case. Later tests cover paths that are hard to store: those beginning with a
 * tilde, blank names and text that looks like XML.
 */
#include "bank/Favourites.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/SettingsFile.h"
#include "common/FreshProcessPart.h"
#include "common/TestNames.h"

#include <gtest/gtest.h>

using namespace t618::bank;

namespace
{
// The messages are spelled out here rather than fetched, so a change of wording fails these tests
// until both places agree.
const juce::String kSaveFailure = "The favorites list could not be saved (the settings file is not writable, or the "
                                  "disk is full). Nothing was changed; the stars are as they were.";
const juce::String kCannotStar = "That preset cannot be starred: its name or its folder's name holds a character the "
                                 "favorites list cannot store (a line break or a backslash), or it is not inside the "
                                 "preset bank. Rename it to star it.";

// Bypasses the list writer, so tests can store text it would not produce, such as blank lines,
// duplicates or paths that lead outside the bank. A failed assertion leaves only this helper; the
// calling test goes on.
void storeRaw (const juce::String& value)
{
    ASSERT_TRUE (updateSettingsFile ([&value] (juce::PropertySet& file) { file.setValue ("favourites", value); }));
}

// The text exactly as stored, including the "./" put before a leading tilde, which readFavourites
// takes off again.
juce::String storedRaw()
{
    return readSetting ("favourites");
}

// Joins the paths as text because getChildFile would treat a path beginning with "/" or "~" as
// absolute and leave the bank.
juce::File bankFile (const juce::String& path)
{
    return juce::File (getBankRoot().getFullPathName() + "/" + path);
}

void makePresets (const juce::StringArray& paths)
{
    for (const auto& path : paths)
    {
        bankFile (path).getParentDirectory().createDirectory();
        bankFile (path).replaceWithText ("x");
    }
}
} // namespace

TEST (Favourites, ReadCleansTheStoredList)
{
    // LF, CRLF and a lone CR each end an entry, blank lines vanish, and of two spellings of one
    // path the first stays, so "A.T618PRESET" yields to "a.T618Preset". Absolute paths, those with
    // a leading "~" and those with a ".." part are dropped, but "..x" and "b~" are ordinary names.
    const struct
    {
        const char* stored;
        juce::StringArray read;
    } cases[] = {
        { "", {} },
        { "a.T618Preset\n\n   \r\nB/c.T618Preset\r\nA.T618PRESET\rd.T618Preset",
          { "a.T618Preset", "B/c.T618Preset", "d.T618Preset" } },
        { " padded ", { " padded " } }, // entries are not trimmed
        { "/etc/passwd\n~/x.T618Preset\n../x.T618Preset\nA/../../x\nok/..x.T618Preset\nA/b~.T618Preset",
          { "ok/..x.T618Preset", "A/b~.T618Preset" } },
    };

    for (const auto& c : cases)
    {
        storeRaw (c.stored);
        EXPECT_EQ (readFavourites(), c.read) << c.stored;
        EXPECT_EQ (getFavourites(), c.read) << c.stored;
    }
}

TEST (Favourites, WriteJoinsWithLineFeeds)
{
    ASSERT_TRUE (writeFavourites ({ "a.T618Preset", "B/c.T618Preset" }));
    EXPECT_EQ (storedRaw(), "a.T618Preset\nB/c.T618Preset");
    EXPECT_TRUE (writeFavourites ({ "a.T618Preset", "B/c.T618Preset" })); // unchanged: nothing to save

    FavouritesList list { "x", "Y", "X", "y", "z" };
    // Compares ignoring case and keeps the first spelling and its position: "X" falls to "x" and
    // "y" to "Y".
    removeDuplicatePaths (list);
    EXPECT_EQ (list, juce::StringArray ("x", "Y", "z"));
}

TEST (Favourites, ToggleStarsAndUnstarsIgnoringCase)
{
    // The stale text shows that a successful call clears the error. The answer of toggleFavourite
    // is the state of the star afterwards, not whether the call worked.
    juce::String error = "stale";
    const auto pad = bankFile ("Pads/Warm.T618Preset");

    EXPECT_FALSE (isInFavourites (pad));
    EXPECT_TRUE (toggleFavourite (pad, error));
    EXPECT_EQ (error, "");
    EXPECT_TRUE (isInFavourites (pad));
    // This test creates none of the presets, so no second file exists for the other spelling to
    // mean. FavouritesCaseTest.cpp covers spellings that name two real files.
    EXPECT_TRUE (isInFavourites (bankFile ("PADS/warm.T618Preset")));
    EXPECT_TRUE (toggleFavourite (bankFile ("Lead.T618Preset"), error));
    EXPECT_EQ (storedRaw(), "Pads/Warm.T618Preset\nLead.T618Preset");

    EXPECT_FALSE (toggleFavourite (bankFile ("pads/WARM.T618Preset"), error)); // a case variant unstars
    EXPECT_EQ (storedRaw(), "Lead.T618Preset");

    for (const auto& outside : { juce::File(), getBankRoot().getParentDirectory().getChildFile ("x.T618Preset"),
                                 bankFile ("Tab\tName.T618Preset"), bankFile ("Back\\slash.T618Preset") })
    {
        // Cleared each time so that every refusal has to set the message itself.
        error.clear();
        EXPECT_FALSE (toggleFavourite (outside, error)) << outside.getFullPathName();
        EXPECT_EQ (error, kCannotStar);
        EXPECT_FALSE (isInFavourites (outside));
    }
    EXPECT_EQ (storedRaw(), "Lead.T618Preset");
}

TEST (Favourites, RetargetFollowsMovesAndRenames)
{
    // The answer counts the stars that were moved. In the first case "Pads" takes "Pads/a" and
    // "Pads/Sub/b" but not "PadsX/c", because a folder matches only up to a slash. When a move
    // lands on a starred path, the two entries become one and the answer is still 1. Moving a path
    // onto itself counts as 0.
    const struct
    {
        const char* stored;
        const char* from;
        const char* to;
        int answer;
        const char* after;
    } cases[] = {
        { "Pads/a\nPads/Sub/b\nPadsX/c\nd", "Pads", "Keys", 2, "Keys/a\nKeys/Sub/b\nPadsX/c\nd" },
        { "x\nPADS/a", "Pads", "Keys", 1, "x\nKeys/a" }, // the prefix is matched ignoring case
        { "a\nb\nc", "b", "B2", 1, "a\nB2\nc" },         // a renamed file keeps its place
        { "a\nb", "b", "a", 1, "a" },                    // onto a starred path: the earlier entry stays
        { "b\na", "b", "a", 1, "a" },
        { "a\nb", "Pads", "Keys", 0, "a\nb" },
        { "a\nb", "a", "a", 0, "a\nb" },
    };

    for (const auto& c : cases)
    {
        storeRaw (c.stored);
        juce::String error = "stale";
        EXPECT_EQ (retargetFavourites (bankFile (c.from), bankFile (c.to), error), c.answer) << c.stored;
        EXPECT_EQ (error, "");
        EXPECT_EQ (storedRaw(), c.after) << c.stored;
    }

    // A place without a bank-relative path: minus the stars that cannot follow, nothing changed.
    storeRaw ("Pads/a\nPads/b\nc");
    juce::String error;
    // Two stars lie under "Pads" and neither can be written for a place outside the bank, hence
    // -2. The sign tells a refusal apart from a move, and the list stays untouched.
    EXPECT_EQ (retargetFavourites (bankFile ("Pads"), getBankRoot().getParentDirectory().getChildFile ("Pads"), error),
               -2);
    EXPECT_EQ (retargetFavourites (bankFile ("Pads"), bankFile ("Bad\nName"), error), -2);
    // A source without a path has no stars under it, so this is 0 and not a refusal.
    EXPECT_EQ (retargetFavourites (juce::File(), bankFile ("Pads"), error), 0);
    EXPECT_EQ (storedRaw(), "Pads/a\nPads/b\nc");
}

TEST (Favourites, RemoveUnderAFolderOrFile)
{
    storeRaw ("Pads/a\nPads/Sub/b\nPadsX/c\nPads\nd");
    juce::String error = "stale";
    // Takes "Pads/a", "Pads/Sub/b" and the entry "Pads" itself, whatever the case, which makes 3.
    // "PadsX/c" only shares the first letters and stays.
    EXPECT_EQ (removeFavouritesUnder (bankFile ("pads"), error), 3);
    EXPECT_EQ (error, "");
    EXPECT_EQ (storedRaw(), "PadsX/c\nd");

    EXPECT_EQ (removeFavouritesUnder (bankFile ("d"), error), 1);
    EXPECT_EQ (removeFavouritesUnder (bankFile ("nothing"), error), 0);
    EXPECT_EQ (removeFavouritesUnder (juce::File(), error), 0);
    EXPECT_EQ (storedRaw(), "PadsX/c");
}

TEST (Favourites, PruneRemovesFewMissingEntriesOnly)
{
    // Pruning is all or nothing: 4 missing of 10 are removed, 5 of 10 are left alone. The limit is
    // not simply half, since 1 of 2 goes while 2 of 3 stay. The guard keeps a mostly absent bank
    // from costing the user the list.
    const struct
    {
        int entries, missing, removed;
    } cases[] = { { 10, 1, 1 }, { 10, 4, 4 }, { 10, 5, 0 }, { 2, 1, 1 }, { 3, 2, 0 }, { 4, 0, 0 } };

    for (const auto& c : cases)
    {
        // The cases reuse the same file names, so presets left from the previous case would make
        // missing entries look present.
        getBankRoot().deleteRecursively();
        getBankRoot().createDirectory();

        juce::StringArray stored, kept;
        for (int i = 0; i < c.entries; ++i)
        {
            const auto path = "F/p" + juce::String (i) + ".T618Preset";
            stored.add (path);
            // The first c.missing entries get no file; with 10 and 4, p0 to p3 are missing and p4
            // to p9 exist.
            if (i >= c.missing)
                makePresets ({ path });
        }
        storeRaw (stored.joinIntoString ("\n"));

        // With false nothing is removed, even where entries are missing. It runs first, so the
        // list is still whole for the call with true.
        EXPECT_EQ (pruneMissingFavourites (false), 0);
        EXPECT_EQ (readFavourites(), stored);

        EXPECT_EQ (pruneMissingFavourites (true), c.removed) << c.entries << " / " << c.missing;
        EXPECT_EQ (readFavourites().size(), c.entries - c.removed);
    }

    // An entry that does not resolve counts as missing.
    makePresets ({ "a", "b", "c" });
    // One missing entry of four is few enough to be pruned.
    storeRaw ("a\nb\nc\nBack\\slash");
    EXPECT_EQ (pruneMissingFavourites (true), 1);
    EXPECT_EQ (storedRaw(), "a\nb\nc");
}

TEST (Favourites, StarredFilesThatExistInBankOrder)
{
    makePresets ({ "Pad 10.T618Preset", "Pad 2.T618Preset", "B/x.T618Preset" });
    bankFile ("Folder.T618Preset").createDirectory();
    // Stored out of order on purpose. The missing entry and the folder with a preset's name are
    // left out, and numbers sort by value, so "Pad 2" comes before "Pad 10", which plain text
    // order would reverse.
    storeRaw ("Pad 10.T618Preset\nmissing.T618Preset\nB/x.T618Preset\nPad 2.T618Preset\nFolder.T618Preset");

    juce::StringArray names;
    for (const auto& file : getFavouriteFiles())
        names.add (getBankRelativePath (file));
    EXPECT_EQ (names, juce::StringArray ("B/x.T618Preset", "Pad 2.T618Preset", "Pad 10.T618Preset"));
}

TEST (Favourites, ASettingsFileThatCannotBeSavedKeepsTheStars)
{
    // Runs in a process of its own without privileges, because a root user could write to the
    // read-only folder and the save would not fail. The part is only set up here; it starts at
    // run(), after the list has been stored.
    const t618test::FreshProcessPart unsaved (
        "unsaved",
        []
        {
            const auto settings = juce::File (makeGlobalSettingsOptions().folderName);
            // Read-only for the folder and what is in it, so neither rewriting the settings file
            // nor replacing it can work.
            ASSERT_TRUE (settings.setReadOnly (true, true));

            juce::String error;
            // After a failed save the answer is the state the star still has: true for Lead, which
            // stays starred, and false for New, which never was.
            EXPECT_TRUE (toggleFavourite (bankFile ("Lead.T618Preset"), error)); // was starred: stays starred
            EXPECT_EQ (error, kSaveFailure);
            EXPECT_FALSE (toggleFavourite (bankFile ("New.T618Preset"), error));
            EXPECT_EQ (error, kSaveFailure);

            // The count is 1 although nothing was stored: it tells how many stars the change
            // concerned. Callers must look at the error to learn that it did not happen, unlike
            // the negative counts for a place that cannot be stored.
            EXPECT_EQ (retargetFavourites (bankFile ("Lead.T618Preset"), bankFile ("L2.T618Preset"), error), 1);
            EXPECT_EQ (error, kSaveFailure);
            EXPECT_EQ (removeFavouritesUnder (bankFile ("Lead.T618Preset"), error), 1);
            EXPECT_EQ (error, kSaveFailure);
            EXPECT_EQ (readFavourites(), juce::StringArray ("Lead.T618Preset"));

            // The permissions outlast this process, so they are given back before it ends.
            settings.setReadOnly (false, true);
        },
        t618test::FreshProcessPart::Kind::unprivileged);

    storeRaw ("Lead.T618Preset");
    // The expectations inside the part reach this process only through its result, where 0 means
    // they held.
    EXPECT_EQ (unsaved.run(), 0) << "the unprivileged part of the test failed";

    EXPECT_EQ (getFavouritesSaveErrorText(), kSaveFailure);
    EXPECT_EQ (getFavouritesCannotStarText(), kCannotStar);
}

// A bank path that begins with "~" is stored behind "./", so the reader, which drops
// home-folder paths, reads it back; lists written before read as they always did.
TEST (Favourites, APathBeginningWithATildeRoundTrips)
{
    storeRaw ("");
    const auto root = getBankRoot();
    // childFileForName takes the name literally, so "~Mix.T618Preset" stays a file of the bank
    // instead of being read as a home folder.
    const auto mix = childFileForName (root, "~Mix.T618Preset");
    const auto pad = childFileForName (childFileForName (root, "~Old"), "Pad.T618Preset");
    ASSERT_TRUE (pad.getParentDirectory().createDirectory());
    ASSERT_TRUE (mix.replaceWithText ("x") && pad.replaceWithText ("x"));

    juce::String error;
    EXPECT_TRUE (toggleFavourite (mix, error));
    EXPECT_TRUE (toggleFavourite (pad, error));
    EXPECT_EQ (error, "");
    // The marker goes before the whole path, so a tilde folder gets it once and the preset inside
    // it needs none. Only the stored text has it; readers see the plain path.
    EXPECT_EQ (storedRaw(), "./~Mix.T618Preset\n./~Old/Pad.T618Preset");
    EXPECT_EQ (readFavourites(), juce::StringArray ("~Mix.T618Preset", "~Old/Pad.T618Preset"));
    EXPECT_TRUE (isInFavourites (mix));
    EXPECT_TRUE (isInFavourites (pad));
    EXPECT_EQ (getFavouriteFiles(), juce::Array<juce::File> ({ mix, pad }));
    EXPECT_EQ (pruneMissingFavourites (true), 0) << "both resolve to their files";

    const auto renamed = childFileForName (root, "~Older");
    // Moving the folder has to take the marker off, swap the prefix and put the marker back, or
    // the renamed star would be dropped at the next read.
    EXPECT_EQ (retargetFavourites (pad.getParentDirectory(), renamed, error), 1);
    EXPECT_EQ (storedRaw(), "./~Mix.T618Preset\n./~Older/Pad.T618Preset");
    EXPECT_EQ (removeFavouritesUnder (renamed, error), 1);
    EXPECT_FALSE (toggleFavourite (mix, error));
    EXPECT_EQ (storedRaw(), "");

    mix.deleteFile();
    pad.getParentDirectory().deleteRecursively();
}

TEST (Favourites, ListsWrittenBeforeReadAsTheyDid)
{
    // Only "./" directly before a tilde is taken off; "./x.T618Preset" and "A/./b" come back
    // unchanged. The other checks still apply to what follows the marker: "./~/../../etc/passwd"
    // is dropped for its ".." parts, and "/./~x" because it is absolute.
    const struct
    {
        const char* stored;
        juce::StringArray read;
    } cases[] = {
        { "~Mix.T618Preset\n~/x.T618Preset\n~user/x", {} }, // a bare "~" stays a home folder
        { "./x.T618Preset\nA/./b", { "./x.T618Preset", "A/./b" } },
        { "./~Mix.T618Preset\n./~/a\n./~/../../etc/passwd\n./~", { "~Mix.T618Preset", "~/a", "~" } },
        { "/./~x\n../~x", {} },
    };

    for (const auto& c : cases)
    {
        storeRaw (c.stored);
        EXPECT_EQ (readFavourites(), c.read) << c.stored;
    }
}

// A star the list could not read back is never reported as made.
TEST (Favourites, AStarThatWouldNotReadBackIsRefused)
{
    storeRaw ("Lead.T618Preset");
    const auto blank = childFileForName (getBankRoot(), "   "); // a line of blanks is no entry
    ASSERT_TRUE (blank.replaceWithText ("x"));

    juce::String error;
    EXPECT_FALSE (toggleFavourite (blank, error));
    EXPECT_EQ (error, kCannotStar);
    EXPECT_FALSE (isInFavourites (blank));
    // The one star of Lead cannot follow to a name that would not read back, so the answer is -1
    // and the old entry stays.
    EXPECT_EQ (retargetFavourites (bankFile ("Lead.T618Preset"), blank, error), -1);
    EXPECT_EQ (storedRaw(), "Lead.T618Preset");
    blank.deleteFile();
}

namespace
{
/** A first star whose path the framework's XML parser takes for an element (a folder
    and a preset of these names), and a few presets starred after it. */
struct XmlLookingStar
{
    const char* label;
    const char* folder;
    const char* preset;
};

// googletest prints a case through this overload, which it finds only in the namespace of the
// type.
void PrintTo (const XmlLookingStar& c, std::ostream* os)
{
    *os << c.label;
}

class FavouritesStoredAsText : public ::testing::TestWithParam<XmlLookingStar>
{
};

// The slash that joins folder and preset completes the markup: "<a" and ">x.T618Preset" become an
// empty element followed by text. Neither name does so alone.
const XmlLookingStar kXmlLookingStars[] = {
    { "AnEmptyElement", "<a", ">x.T618Preset" },                  // "<a/>x.T618Preset"
    { "AnElementWithText", "<a>b<", "a>.T618Preset" },            // "<a>b</a>.T618Preset"
    { "AnElementWithAnAttribute", "<p n=\"1\"", ">.T618Preset" }, // "<p n="1"/>.T618Preset"
};
} // namespace

TEST_P (FavouritesStoredAsText, EveryLaterStarReadsBack)
{
    const auto root = getBankRoot();
    const auto first = childFileForName (childFileForName (root, GetParam().folder), GetParam().preset);
    ASSERT_TRUE (first.getParentDirectory().createDirectory());
    ASSERT_TRUE (first.replaceWithText ("x"));
    // Guards the premise: if the parser refused this path, the rest would pass without testing
    // anything.
    ASSERT_NE (juce::parseXML (getBankRelativePath (first)), nullptr) << "the path looks like XML";
    makePresets ({ "Lead.T618Preset", "Pads/Warm.T618Preset", "Bass.T618Preset" });

    juce::String error;
    // Starred first so that the stored value begins with the markup, both while it is the only
    // entry and after others have been added.
    EXPECT_TRUE (toggleFavourite (first, error));
    for (const auto* path : { "Lead.T618Preset", "Pads/Warm.T618Preset", "Bass.T618Preset" })
        EXPECT_TRUE (toggleFavourite (bankFile (path), error)) << path;
    EXPECT_EQ (error, "");

    const juce::StringArray expected { getBankRelativePath (first), "Lead.T618Preset", "Pads/Warm.T618Preset",
                                       "Bass.T618Preset" };
    EXPECT_EQ (readFavourites(), expected);
    EXPECT_TRUE (isInFavourites (first));

    // As the framework reads the file (another instance, an older version).
    juce::PropertiesFile framework (makeGlobalSettingsOptions());
    // Comparing the framework's own reading with the plain joined text shows that the value was
    // not stored as a child element, where the text after the element would be lost.
    EXPECT_EQ (framework.getValue (kFavouritesKey), expected.joinIntoString ("\n"));
}

INSTANTIATE_TEST_SUITE_P (Table, FavouritesStoredAsText, ::testing::ValuesIn (kXmlLookingStars),
                          t618test::PrintedName());

// Files the framework wrote kept an XML-looking list as a child element, of which it
// reads back the element alone: such a file reads as it always did, and stars made
// after it stay.
TEST (Favourites, AListStoredAsAnElementStillReads)
{
    const auto file = makeGlobalSettingsOptions().getDefaultFile();
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // Written by hand in the child element form. The second setting uses the ordinary attribute
    // form and is there to show that saving the list leaves other settings alone.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                       "  <VALUE name=\"favourites\">\n    <a/>\n  </VALUE>\n"
                                       "  <VALUE name=\"labels_on\" val=\"0\"/>\n</PROPERTIES>\n"));
    EXPECT_EQ (readFavourites(), juce::StringArray ("<a/>"));

    juce::String error;
    EXPECT_TRUE (toggleFavourite (bankFile ("Lead.T618Preset"), error));
    EXPECT_TRUE (toggleFavourite (bankFile ("Bass.T618Preset"), error));
    // The element's text counts as an ordinary entry and keeps its first place when the list is
    // written again with the new stars.
    EXPECT_EQ (readFavourites(), juce::StringArray ("<a/>", "Lead.T618Preset", "Bass.T618Preset"));
    EXPECT_EQ (readSetting ("labels_on"), "0");
}
