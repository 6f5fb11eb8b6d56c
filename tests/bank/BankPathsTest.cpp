/*
 * Checks where the preset bank lies, how a new one is filled from a system bank, which paths and
 * names are let into it, and how the window state is kept in its Default preset. The bank root
 * comes from the environment and is fixed for the life of the process, so the folder rule is
 * tested through a function that takes the environment as arguments, and once more in a child
 * process. The window state tests share the one Default file: several of them begin by expecting
 * that none exists, the others write their own before reading it back.
 */
#include "bank/BankPaths.h"
#include "BankTestSupport.h"
#include "bank/PresetFile.h"
#include "common/FreshProcessPart.h"
#include "model/Identifiers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

using namespace t618;
using namespace t618::bank;

using namespace t618;

namespace
{
juce::File expectedBankBelow (const juce::File& dataFolder)
{
    return dataFolder.getChildFile ("Norvale Circuits").getChildFile ("T618 Solenne").getChildFile ("Presets");
}

// Flattens each child to "TAG id=value" in document order, so that one comparison of lists catches
// a wrong value, a changed order, a leftover duplicate and a lost entry alike.
juce::StringArray childrenOf (const juce::XmlElement& root)
{
    juce::StringArray lines;
    for (auto* child : root.getChildIterator())
        lines.add (child->getTagName() + " " + child->getStringAttribute ("id") + "="
                   + child->getStringAttribute ("value"));
    return lines;
}

// The extras go into the root element as they are, so they must be well-formed XML. Another root
// tag lets a test check that a foreign document is turned down.
void writeDefaultWithExtras (const std::string& extras, const std::string& rootTag = "T618")
{
    banktest::writeWrapped (getDefaultPresetFile(),
                            banktest::kDeclaration + "<" + rootTag + " fmt=\"1\">" + extras + "</" + rootTag + ">");
}

// Nothing is escaped here: an id or value holding a quote, an ampersand or a less-than sign would
// break the document.
std::string extra (const char* id, const char* value)
{
    return std::string ("<EXTRA id=\"") + id + "\" value=\"" + value + "\"/>";
}

// Every preset file below a folder, as paths relative to it.
juce::StringArray presetsBelow (const juce::File& folder)
{
    juce::StringArray paths;
    // Hidden files are listed too, as the search does not ask to skip them; a dot file copied by
    // mistake would therefore show up.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        paths.add (entry.getFile().getRelativePathFrom (folder));
    // Directory iteration has no promised order, so the paths are sorted, with case kept, to
    // compare as one string; "~x" then lands after the letters.
    paths.sort (false);
    return paths;
}
} // namespace

TEST (BankRoot, LiesBelowTheDesktopDataFolderAndIsCreatedOnce)
{
    const auto* xdg = std::getenv ("XDG_DATA_HOME");
    ASSERT_NE (xdg, nullptr);

    const auto root = getBankRoot();
    EXPECT_EQ (root, expectedBankBelow (juce::File (xdg)));
    EXPECT_TRUE (root.isDirectory());
    EXPECT_EQ (getBankRoot(), root);
    EXPECT_EQ (getDefaultPresetFile(), root.getChildFile ("Default.T618Preset"));
}

TEST (BankRoot, FolderRuleForTheEnvironment)
{
    // An unset, empty or relative value falls back to .local/share below the home passed in. The
    // "~/data" case differs: the tilde stands for the real home of the user running the test, not
    // for this one.
    const juce::File home ("/home/someone");
    const struct
    {
        const char* xdg;
        juce::File expected;
    } cases[] = {
        { "/data/share", expectedBankBelow (juce::File ("/data/share")) },
        { "", expectedBankBelow (home.getChildFile (".local/share")) },
        { "relative/share", expectedBankBelow (home.getChildFile (".local/share")) },
        { nullptr, expectedBankBelow (home.getChildFile (".local/share")) },
        { "~/data",
          expectedBankBelow (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("data")) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (findBankFolderFrom (c.xdg, home), c.expected) << (c.xdg != nullptr ? c.xdg : "(unset)");
}

// The bank root is computed once per process, so another environment needs another
// process: this test runs itself again with a relative XDG_DATA_HOME.
TEST (BankRoot, RelativeDataFolderFallsBackToHomeInAFreshProcess)
{
    // The child process enters here, told apart by T618_BANK_CHILD. The return below keeps it from
    // starting a child of its own, which would go on without end.
    if (const auto* child = std::getenv ("T618_BANK_CHILD"); child != nullptr && juce::String (child) == "1")
    {
        // In the child, the home directory is the temporary folder that the parent passed as HOME,
        // so nothing is created in the user's real home.
        const auto expected = expectedBankBelow (
            juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share"));
        EXPECT_EQ (getBankRoot(), expected);
        EXPECT_TRUE (expected.isDirectory());
        return;
    }

    banktest::TempFolder home;
    const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    juce::ChildProcess process;
    // The env command sets the variables for the child alone and leaves this process as it was.
    // The filter limits the child to this one test.
    ASSERT_TRUE (process.start (juce::StringArray {
        "/usr/bin/env", "T618_TEST_KEEP_ENV=1", "T618_BANK_CHILD=1", "HOME=" + home.folder.getFullPathName(),
        "XDG_DATA_HOME=relative/share", self.getFullPathName(),
        "--gtest_filter=BankRoot.RelativeDataFolderFallsBackToHomeInAFreshProcess" }));
    // Reading goes on until the child closes its output, so the exit code is asked for only after
    // that.
    const auto output = process.readAllProcessOutput();
    EXPECT_EQ (process.getExitCode(), 0u) << output;
    // A filter that matches no test also ends with exit code 0, so the count in the output is what
    // proves that the child ran the test.
    EXPECT_TRUE (output.contains ("[  PASSED  ] 1 test")) << output;
    EXPECT_TRUE (expectedBankBelow (home / ".local/share").isDirectory());
}

TEST (BankSeeding, CopiesTheFirstSystemBankOnlyOnCreation)
{
    banktest::TempFolder temp;
    // This folder is never created: a system bank that does not exist must be passed over in
    // favour of the next one.
    const auto missing = temp / "usr-local-share";
    const auto first = temp / "usr-share-1";
    const auto second = temp / "usr-share-2";

    // The paths are joined as text because getChildFile takes a path starting with a tilde as
    // absolute and would put "~x/Tilde.T618Preset" elsewhere. The last three entries must not be
    // copied: one is no preset, one lies in a hidden folder and one is itself hidden.
    for (const auto* path : { "Default.T618Preset", "Drums/Kick.T618Preset", "~x/Tilde.T618Preset", "Drums/readme.txt",
                              ".hidden/Secret.T618Preset", "Drums/.Dot.T618Preset" })
        banktest::writeWrapped (juce::File (first.getFullPathName() + "/" + path), banktest::kDeclaration + "<T618/>");
    // The second bank holds a preset the first lacks; its absence from the result shows that banks
    // are not merged.
    banktest::writeWrapped (second.getChildFile ("Other.T618Preset"), banktest::kDeclaration + "<T618/>");

    const auto root = temp / "user/Presets";
    EXPECT_EQ (prepareBankRoot (root, { missing, first, second }), root);
    EXPECT_EQ (presetsBelow (root).joinIntoString ("|"),
               "Default.T618Preset|Drums/Kick.T618Preset|~x/Tilde.T618Preset");
    EXPECT_EQ ((root.getChildFile ("Default.T618Preset")).loadFileAsString(),
               (first.getChildFile ("Default.T618Preset")).loadFileAsString());

    // An existing bank, even an empty one, is never seeded.
    const auto empty = temp / "empty/Presets";
    empty.createDirectory();
    prepareBankRoot (empty, { first });
    EXPECT_EQ (presetsBelow (empty).joinIntoString ("|"), "");

    // A plain file where the bank should be is left alone.
    const auto plain = temp / "plain/Presets";
    // Only the parent is made, which leaves the name "Presets" free for the plain file.
    plain.getParentDirectory().createDirectory();
    plain.replaceWithText ("not a folder");
    EXPECT_EQ (prepareBankRoot (plain, { first }), plain);
    EXPECT_TRUE (plain.existsAsFile());

    // No system bank: just the folder.
    const auto bare = temp / "bare/Presets";
    prepareBankRoot (bare, { missing });
    EXPECT_TRUE (bare.isDirectory());
    EXPECT_EQ (presetsBelow (bare).joinIntoString ("|"), "");
}

// Folder links of a system bank are followed, a link back up the tree only once.
TEST (BankSeeding, FollowsFolderLinksWithoutCycles)
{
    banktest::TempFolder temp;
    const auto system = temp / "system";
    const auto shared = temp / "shared";
    banktest::writeWrapped (system.getChildFile ("Pads/Warm.T618Preset"), banktest::kDeclaration + "<T618/>");
    banktest::writeWrapped (shared.getChildFile ("Keys.T618Preset"), banktest::kDeclaration + "<T618/>");
    ASSERT_TRUE (banktest::makeSymbolicLink (system.getChildFile ("Linked"), shared));
    // The link points at a folder above itself, so a copy that followed it without keeping track
    // would go down Pads/Loop/Pads/Loop and so on.
    ASSERT_TRUE (banktest::makeSymbolicLink (system.getChildFile ("Pads/Loop"), system));

    const auto root = temp / "user/Presets";
    prepareBankRoot (root, { system });
    EXPECT_TRUE (root.getChildFile ("Pads/Warm.T618Preset").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Linked/Keys.T618Preset").existsAsFile());
    // The full listing also rules out second copies, such as Pads/Loop/Pads/Warm.T618Preset.
    EXPECT_EQ (presetsBelow (root).joinIntoString ("|"), "Linked/Keys.T618Preset|Pads/Warm.T618Preset");
}

TEST (BankPaths, RelativePathOfFiles)
{
    const auto root = getBankRoot();
    // An empty result means that the file has no usable path in the bank. "PresetsX" begins with
    // the bank's own name, so a plain text prefix test would wrongly let it in. The last two lie
    // inside the bank but are refused for the backslash and the tab in their names.
    const struct
    {
        juce::File file;
        const char* expected;
    } cases[] = {
        { root.getChildFile ("Drums/Kick.T618Preset"), "Drums/Kick.T618Preset" },
        { root.getChildFile ("Default.T618Preset"), "Default.T618Preset" },
        { root, "" },
        { juce::File(), "" },
        { root.getParentDirectory().getChildFile ("Other.T618Preset"), "" },
        { root.getParentDirectory().getChildFile ("PresetsX/a.T618Preset"), "" },
        { root.getChildFile ("a\\b.T618Preset"), "" },
        { root.getChildFile ("a\tb.T618Preset"), "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (getBankRelativePath (c.file), c.expected) << c.file.getFullPathName();
}

TEST (BankPaths, ResolvingNeverLeavesTheBank)
{
    const auto root = getBankRoot();
    // Dot parts are refused, not worked out: "Drums/.." would lead no further than the bank itself
    // and still fails. A tilde is refused at the start of the path, where it would mean a home
    // folder, but not later on, as in "a~/b".
    const struct
    {
        const char* path;
        bool accepted;
    } cases[] = {
        { "Drums/Kick.T618Preset", true },
        { "Default.T618Preset", true },
        { "a~/b", true },
        { "", false },
        { "..", false },
        { "../x.T618Preset", false },
        { "Drums/../../x.T618Preset", false },
        { "Drums/..", false },
        { "./x.T618Preset", false },
        { "Drums/./x", false },
        { ".", false },
        { "/etc/passwd", false },
        { "~/x.T618Preset", false },
        { "~root/x", false },
        { "a\\..\\..\\x", false },
        { "a\tb", false },
        { "a\nb", false },
    };

    for (const auto& c : cases)
    {
        const auto file = resolveBankRelativePath (c.path);
        if (c.accepted)
        {
            // An accepted path must survive the round trip: resolved to a file and made relative
            // again, it gives the same text.
            EXPECT_EQ (file, juce::File (root.getFullPathName() + "/" + c.path)) << c.path;
            EXPECT_TRUE (file.isAChildOf (root)) << c.path;
            EXPECT_EQ (getBankRelativePath (file), c.path) << c.path;
        }
        else
        {
            EXPECT_EQ (file, juce::File()) << c.path;
        }
    }
}

TEST (BankPaths, NamesStayInTheirFolder)
{
    banktest::TempFolder temp;
    const auto folder = temp.folder;
    // A name is a single path part, so "~" and "~root" are plain names here, although a bank path
    // may not start with them. "..x" passes because only the exact names "." and ".." are refused.
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {
        { "Pad.T618Preset", true }, { "~", true },   { "~root", true }, { "~/x", false },
        { "a/b", false },           { "", false },   { ".", false },    { "..", false },
        { "a\nb", false },          { "..x", true },
    };

    for (const auto& c : cases)
    {
        const auto file = childFileForName (folder, c.name);
        if (c.accepted)
        {
            // Parent and name are checked separately, so a tilde expanded to a home folder fails
            // even if the last part looks right.
            EXPECT_EQ (file.getParentDirectory(), folder) << c.name;
            EXPECT_EQ (file.getFileName(), c.name) << c.name;
        }
        else
        {
            EXPECT_EQ (file, juce::File()) << c.name;
        }
    }

    EXPECT_EQ (childFileForName (juce::File(), "x"), juce::File());
    // The filesystem root already ends in a slash; the result must be "/x", without a second one.
    EXPECT_EQ (childFileForName (juce::File ("/"), "x"), juce::File ("/x"));
}

TEST (BankPaths, WritingATildeNameStaysInTheFolder)
{
    banktest::TempFolder temp;
    const auto target = childFileForName (temp.folder, "~.T618Preset");
    ASSERT_TRUE (writePresetFile (target, PresetData {}, nullptr));
    EXPECT_TRUE (juce::File (temp.folder.getFullPathName() + "/~.T618Preset").existsAsFile());

    juce::Array<juce::File> strays;
    // A temporary file named after the target would also start with a tilde and could end up in
    // the home folder. The top level of the home is searched for one, which presumes that no file
    // with "_temp" in its name was there before.
    for (const auto& entry : juce::RangedDirectoryIterator (
             juce::File::getSpecialLocation (juce::File::userHomeDirectory), false, "*_temp*", juce::File::findFiles))
        strays.add (entry.getFile());
    EXPECT_TRUE (strays.isEmpty());
}

TEST (BankPaths, SameOrInsideKeepsCaseUnlessAskedToIgnoreIt)
{
    // The folder must end where a path part ends: "DrumsX" begins with "Drums" but does not lie
    // inside it. An empty folder contains nothing, not even the empty path.
    const struct
    {
        const char* path;
        const char* folder;
        bool exactly, ignoringCase;
    } cases[] = {
        { "Drums/Kick.T618Preset", "Drums", true, true },
        { "Drums/Kick.T618Preset", "drums", false, true },
        { "Drums", "Drums", true, true },
        { "Drums", "drums", false, true },
        { "DrumsX/Kick.T618Preset", "Drums", false, false },
        { "Drum", "Drums", false, false },
        { "Drums/Kick.T618Preset", "", false, false },
        { "", "", false, false },
        { "A/B/C.T618Preset", "a/b", false, true },
        { "A/B/C.T618Preset", "A/B", true, true },
        { "Äpfel/x", "Äpfel", true, true }, // a folder's length counted in characters
        { "Äpfelx", "Äpfel", false, false },
    };

    for (const auto& c : cases)
    {
        // The literals hold UTF-8, which has to be named as such. "Äpfel" is five characters but
        // six bytes, so a length in bytes would look for the slash one place too far.
        const auto path = juce::String (juce::CharPointer_UTF8 (c.path));
        const auto folder = juce::String (juce::CharPointer_UTF8 (c.folder));
        EXPECT_EQ (isPathSameOrInside (path, folder), c.exactly) << c.path << " in " << c.folder;
        EXPECT_EQ (isPathSameOrInsideIgnoringCase (path, folder), c.ignoringCase) << c.path << " in " << c.folder;
    }
}

TEST (BankPaths, EnsureFolderExists)
{
    banktest::TempFolder temp;
    EXPECT_TRUE (ensureFolderExists (temp / "a/b/c").wasOk());
    EXPECT_TRUE ((temp / "a/b/c").isDirectory());
    // A second call finds the folder there and must report success as well.
    EXPECT_TRUE (ensureFolderExists (temp / "a/b/c").wasOk());

    (temp / "file").replaceWithText ("x");
    // A plain file stands where the parent folder would have to be, so creation has to fail, and
    // with a text that can be shown.
    const auto result = ensureFolderExists (temp / "file/sub");
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
}

TEST (DefaultWindowState, HeightOfTheFirstEntryInRange)
{
    // Zero stands for no usable height. The value is rounded before the range check: 343.5 becomes
    // 344 and passes, 343.4 becomes 343 and fails. The first entry with the id decides: 2068 is
    // too large, and the 700 after it is not tried. The id itself is matched with its letter case.
    const struct
    {
        std::string extras;
        int expected;
    } cases[] = {
        { extra ("zr_t618_wheight", "700"), 700 },
        { extra ("zr_t618_wheight", "2068") + extra ("zr_t618_wheight", "700"), 0 },
        { extra ("zr_t618_wheight", "343.5"), 344 },
        { extra ("zr_t618_wheight", "344.5"), 344 }, // ties to even
        { extra ("zr_t618_wheight", "2067"), 2067 },
        { extra ("zr_t618_wheight", "343.4"), 0 },
        { extra ("zr_t618_wheight", "1e12"), 0 },
        { extra ("zr_t618_wheight", "nan"), 0 },
        { extra ("zr_t618_wheight", "tall"), 0 },
        { extra ("ZR_T618_WHEIGHT", "700"), 0 },
        { "", 0 },
    };

    EXPECT_EQ (readDefaultWindowHeight(), 0); // no Default yet

    for (const auto& c : cases)
    {
        writeDefaultWithExtras (c.extras);
        EXPECT_EQ (readDefaultWindowHeight(), c.expected) << c.extras;
    }

    writeDefaultWithExtras (extra ("zr_t618_wheight", "800"), "t618"); // root compared ignoring case
    EXPECT_EQ (readDefaultWindowHeight(), 800);
    writeDefaultWithExtras (extra ("zr_t618_wheight", "800"), "Preset");
    EXPECT_EQ (readDefaultWindowHeight(), 0);
}

TEST (DefaultWindowState, PlotterSwitch)
{
    EXPECT_EQ (readDefaultPlotterSwitch(), -1);

    // The file stores 1 for off and 2 for on, read back as 0 and 1; -1 means no usable entry.
    // Spaces around the number are ignored, and of two entries the first counts.
    const struct
    {
        std::string extras;
        int expected;
    } cases[] = {
        { extra ("zr_t731_plotter_btn", "1"), 0 },
        { extra ("zr_t731_plotter_btn", " 2 "), 1 },
        { extra ("zr_t731_plotter_btn", "3"), -1 },
        { extra ("zr_t731_plotter_btn", "2") + extra ("zr_t731_plotter_btn", "1"), 1 },
        { "", -1 },
    };

    for (const auto& c : cases)
    {
        writeDefaultWithExtras (c.extras);
        EXPECT_EQ (readDefaultPlotterSwitch(), c.expected) << c.extras;
    }
}

TEST (DefaultWindowState, SavingCreatesAWindowOnlyDefault)
{
    ASSERT_FALSE (getDefaultPresetFile().exists());
    ASSERT_TRUE (saveWindowStateToDefault (720, true));

    const auto xml = loadPresetXml (getDefaultPresetFile());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "T618");
    EXPECT_EQ (xml->getStringAttribute ("fmt"), "1");
    // The order counts as well: the note comes first, then the height, then the switch, where true
    // is stored as 2.
    const juce::StringArray expected {
        "EXTRA zr_t618_presetnote=Window size only - no startup sound is stored here yet. Save over this preset to set "
        "one.",
        "EXTRA zr_t618_wheight=720", "EXTRA zr_t731_plotter_btn=2"
    };
    EXPECT_EQ (childrenOf (*xml), expected);
    EXPECT_EQ (readDefaultWindowHeight(), 720);
    EXPECT_EQ (readDefaultPlotterSwitch(), 1);
}

TEST (DefaultWindowState, SavingKeepsTheRestOfAnExistingDefault)
{
    // Two heights are stored on purpose. The new one takes the place of the first and the second
    // is dropped, while the parameter and the user's own note stay. The missing switch is added at
    // the end, as 1 for false.
    writeDefaultWithExtras ("<PARAM id=\"zr_t618_a\" value=\"1.5\"/>" + extra ("zr_t618_wheight", "500")
                            + extra ("zr_t618_presetnote", "mine") + extra ("zr_t618_wheight", "600"));
    ASSERT_TRUE (storeWindowStateInDefault (900, false));

    const auto xml = loadPresetXml (getDefaultPresetFile());
    ASSERT_NE (xml, nullptr);
    const juce::StringArray expected { "PARAM zr_t618_a=1.5", "EXTRA zr_t618_wheight=900",
                                       "EXTRA zr_t618_presetnote=mine", "EXTRA zr_t731_plotter_btn=1" };
    EXPECT_EQ (childrenOf (*xml), expected);
}

TEST (DefaultWindowState, SavingLeavesAnUnreadableDefaultAlone)
{
    const auto file = getDefaultPresetFile();
    file.replaceWithText ("not a preset");
    // Saving has to read the Default before changing it; when that fails it must report failure
    // and leave the bytes alone, not replace them with a new window-only preset.
    EXPECT_FALSE (saveWindowStateToDefault (700, true));
    EXPECT_EQ (file.loadFileAsString(), "not a preset");

    file.deleteFile();
    // A folder under the Default's name is the other unreadable case, and it must still be there
    // afterwards.
    file.createDirectory();
    EXPECT_FALSE (saveWindowStateToDefault (700, true));
    EXPECT_TRUE (file.isDirectory());
}

TEST (DefaultWriteFailure, MessagesByCause)
{
    // Root may write to a file despite its read-only mode, so the locked case only means something
    // in a process without those rights.
    const t618test::FreshProcessPart locked (
        "locked",
        []
        {
            const auto file = getDefaultPresetFile();
            file.replaceWithText ("x");
            file.setReadOnly (true);
            EXPECT_EQ (describeDefaultWriteFailure (file), "The Default is locked. Unlock it.");
            file.setReadOnly (false);
        },
        t618test::FreshProcessPart::Kind::unprivileged);

    const auto file = getDefaultPresetFile();
    // With nothing at the path, neither a lock nor a folder explains the failure, so the general
    // message is given.
    EXPECT_EQ (describeDefaultWriteFailure (file), "Cannot write the Default to the bank.");

    file.createDirectory();
    EXPECT_EQ (describeDefaultWriteFailure (file), "The Default is a folder. Remove it.");
    file.deleteRecursively();

    EXPECT_EQ (locked.run(), 0) << "the unprivileged part of the test failed";
}
