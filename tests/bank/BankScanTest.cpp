/*
 * Checks how a pass over the bank folder builds its index: which files get rows, what each row
 * holds, when a preset is read again and how the fingerprint is summed. The tests write a small
 * tree, build an index, then often pass that index to the next build so that unchanged rows can be
 * reused. A counting reader shows which files were really opened, and a separate walk with the
 * standard library computes the fingerprint to compare against.
 */
#include "bank/BankScan.h"
#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/BankPollPass.h"
#include "bank/PresetFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace t618;
using namespace t618::bank;

namespace
{
// Note and tags go into the XML attributes unescaped, so callers must not pass straight double
// quotes, ampersands or angle brackets.
void writePreset (const juce::File& file, const std::string& note = {}, const std::string& tags = {})
{
    banktest::writeWrapped (file, banktest::kDeclaration + "<T618><EXTRA id=\"zr_t618_presetnote\" value=\"" + note
                                      + "\"/><EXTRA id=\"zr_t618_presettags\" value=\"" + tags + "\"/></T618>");
}

void setModificationSeconds (const juce::File& file, time_t seconds)
{
    // The first time is for access, the second for modification. Zero nanoseconds give a whole
    // second, and the no-follow flag below would date a link itself, not its target.
    const struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ (utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0);
}

/** Reads presets and counts the reads. */
struct CountingReader
{
    int reads = 0;
    juce::StringArray names;

    PresetReadFunction function()
    {
        // The returned function captures this, so the reader must outlive the build that uses it.
        // A read is counted before it is tried, so failed reads count too.
        return [this] (const juce::File& file, PresetData& record)
        {
            ++reads;
            names.add (file.getFileName());
            return readPresetFile (file, record);
        };
    }
};

// The fingerprint as documented: per visible, non-link entry, the path's hash (h =
// 101 h + code point, over 64 bits) plus its time in whole seconds times 1000.
juce::uint64 expectedFingerprint (const std::filesystem::path& root)
{
    // Terms are only added, with unsigned wrap-around, so the order in which the iterator yields
    // entries does not matter. Folders count like files, but the root itself is not yielded.
    juce::uint64 sum = 0;
    namespace fs = std::filesystem;

    for (auto it = fs::recursive_directory_iterator (root); it != fs::recursive_directory_iterator(); ++it)
    {
        const auto name = it->path().filename().string();
        if (name[0] == '.' || it->is_symlink())
        {
            // Without this the walk would still descend into a hidden folder and count the visible
            // names inside it.
            it.disable_recursion_pending();
            continue;
        }

        juce::uint64 hash = 0;
        // Decoding to code points matters: an accented letter stored as two bytes must be one step
        // of the hash. For the path "/a" the steps give 47, then 101 * 47 + 97 = 4844.
        const auto path = juce::String (juce::CharPointer_UTF8 (it->path().c_str()));
        for (auto* c = path.toUTF32().getAddress(); *c != 0; ++c)
            hash = 101 * hash + (juce::uint64) *c;

        struct stat info;
        lstat (it->path().c_str(), &info);
        // A file dated 1700000000 seconds adds 1700000000000 to its path's hash.
        sum += hash + (juce::uint64) info.st_mtime * 1000;
    }

    return sum;
}

juce::StringArray rowNames (const BankIndex& index)
{
    juce::StringArray names;
    for (const auto& row : index.entries)
        names.add (row.file.getRelativePathFrom (getBankRoot()));
    return names;
}
} // namespace

TEST (BankIndexPass, ReadsAtMostTwoThousandPresetsPerPass)
{
    const auto root = getBankRoot();
    for (int folder = 0; folder < 25; ++folder)
        for (int i = 0; i < 100; ++i)
            writePreset (root.getChildFile ("F" + juce::String (folder) + "/P" + juce::String (i) + ".T618Preset"),
                         "note", "tag");

    CountingReader reader;
    BankIndex first;
    ASSERT_TRUE (buildBankIndex (root, nullptr, first, nullptr, kBankReadBudget, reader.function()));
    // There are 25 * 100 = 2500 presets, so 500 are left over. They still get rows and are counted
    // as unread.
    EXPECT_EQ (reader.reads, 2000);
    EXPECT_EQ (first.entries.size(), 2500u);
    EXPECT_EQ (first.unreadCount, 500);

    reader.reads = 0;
    BankIndex second;
    ASSERT_TRUE (buildBankIndex (root, nullptr, second, &first, kBankReadBudget, reader.function()));
    // The 2000 rows already read are reused, and the budget goes to the 500 that were not.
    EXPECT_EQ (reader.reads, 500);
    EXPECT_EQ (second.unreadCount, 0);

    reader.reads = 0;
    BankIndex third;
    ASSERT_TRUE (buildBankIndex (root, nullptr, third, &second, kBankReadBudget, reader.function()));
    EXPECT_EQ (reader.reads, 0);
    EXPECT_EQ (third.unreadCount, 0);
    // The fingerprint depends on paths and times alone, so it does not change as more presets are
    // read.
    EXPECT_EQ (third.fingerprint, second.fingerprint);

    for (const auto& row : third.entries)
        ASSERT_TRUE (row.readAttempted && row.readOk) << row.file.getFullPathName();
}

TEST (BankIndexPass, OnlyATouchedOrMovedPresetIsReadAgain)
{
    const auto root = getBankRoot();
    for (const auto* name : { "A.T618Preset", "B.T618Preset", "Pads/C.T618Preset", "Pads/D.T618Preset" })
        writePreset (root.getChildFile (name));

    BankIndex first;
    ASSERT_TRUE (buildBankIndex (root, nullptr, first, nullptr, kBankReadBudget));

    setModificationSeconds (root.getChildFile ("B.T618Preset"), 1700000000);
    CountingReader reader;
    BankIndex second;
    ASSERT_TRUE (buildBankIndex (root, nullptr, second, &first, kBankReadBudget, reader.function()));
    EXPECT_EQ (reader.names, juce::StringArray ("B.T618Preset"));
    EXPECT_NE (second.fingerprint, first.fingerprint);

    // A renamed folder makes new paths: its presets are read again.
    ASSERT_TRUE (root.getChildFile ("Pads").moveFileTo (root.getChildFile ("Keys")));
    reader = {};
    BankIndex third;
    ASSERT_TRUE (buildBankIndex (root, nullptr, third, &second, kBankReadBudget, reader.function()));
    // Sorted because the order of reads within the folder is not what is being tested.
    reader.names.sort (false);
    EXPECT_EQ (reader.names, juce::StringArray ("C.T618Preset", "D.T618Preset"));
}

TEST (BankIndexPass, FingerprintMatchesTheDocumentedSum)
{
    const auto root = getBankRoot();
    writePreset (root.getChildFile ("Default.T618Preset"));
    // The name holds a two-byte and a four-byte UTF-8 character, so a hash over bytes or UTF-16
    // units would not match.
    writePreset (
        root.getChildFile (juce::String (juce::CharPointer_UTF8 ("Pads/Cr\xc3\xa8me \xf0\x9f\x8e\xb9.T618Preset"))));
    root.getChildFile ("Pads/readme.txt").replaceWithText ("x");
    root.getChildFile ("Empty").createDirectory();
    root.getChildFile (".hidden/x.T618Preset").getParentDirectory().createDirectory();
    root.getChildFile (".hidden/x.T618Preset").replaceWithText ("x");
    banktest::makeSymbolicLink (root.getChildFile ("Link"), root.getChildFile ("Pads"));

    // Taken only after the whole tree is made, because adding an entry also changes the
    // modification time of its folder.
    const auto expected = expectedFingerprint (root.getFullPathName().toStdString());
    // With no budget and no index to fill, the scan still returns the full sum: the fingerprint
    // needs no preset to be read.
    int budget = 0;
    EXPECT_EQ (scanBankFolder (root, root, nullptr, nullptr, nullptr, budget), expected);

    BankIndex index;
    ASSERT_TRUE (buildBankIndex (root, nullptr, index, nullptr, kBankReadBudget));
    EXPECT_EQ (index.fingerprint, expected);

    // Anything visible changes it: a new non-preset file too.
    root.getChildFile ("Empty/notes.txt").replaceWithText ("x");
    EXPECT_NE (scanBankFolder (root, root, nullptr, nullptr, nullptr, budget), expected);
}

TEST (BankIndexPass, WhichFilesGetRows)
{
    const auto root = getBankRoot();
    writePreset (root.getChildFile ("Pad.t618preset"));
    writePreset (root.getChildFile ("Sub/Lead.T618PRESET"));
    writePreset (root.getChildFile (".x.T618Preset"));
    // Has no leading dot, so it is the "_temp" and hex digits before the extension that keep this
    // one out.
    writePreset (root.getChildFile ("Pad_temp3fa9c0d1.T618Preset"));
    writePreset (root.getChildFile ("notes.txt"));
    writePreset (root.getChildFile (".Hidden/In.T618Preset"));
    banktest::makeSymbolicLink (root.getChildFile ("Linked.T618Preset"), root.getChildFile ("Pad.t618preset"));
    banktest::makeSymbolicLink (root.getChildFile ("LinkedFolder"), root.getChildFile ("Sub"));

    BankIndex index;
    ASSERT_TRUE (buildBankIndex (root, nullptr, index, nullptr, kBankReadBudget));
    EXPECT_EQ (rowNames (index), juce::StringArray ("Pad.t618preset", "Sub/Lead.T618PRESET"));

    // The path map must agree with the final order of the rows, since a lookup yields a position
    // in entries.
    for (int row = 0; row < (int) index.entries.size(); ++row)
        EXPECT_EQ (index.rowByPath.at (index.entries[(size_t) row].file.getFullPathName()), row);
}

TEST (BankIndexPass, RowsCarryFoldedTextsAndReadResults)
{
    const auto root = getBankRoot();
    writePreset (root.getChildFile (juce::String (juce::CharPointer_UTF8 (u8"Pads/Warm/Soft Ærø.T618Preset"))),
                 u8"Slow “attack”", "Warm Pad, Dark");
    banktest::writeWrapped (root.getChildFile ("Broken.T618Preset"), "not a preset");

    BankIndex index;
    ASSERT_TRUE (buildBankIndex (root, nullptr, index, nullptr, kBankReadBudget));
    ASSERT_EQ (index.entries.size(), 2u);

    const auto& broken = index.entries[0];
    EXPECT_TRUE (broken.readAttempted);
    EXPECT_FALSE (broken.readOk);
    // Name, folder, note and tags are joined by single spaces. With the last three empty, three
    // spaces remain after the name.
    EXPECT_EQ (broken.searchText, "broken   ");
    EXPECT_TRUE (broken.tags.isEmpty());

    const auto& soft = index.entries[1];
    EXPECT_TRUE (soft.readAttempted && soft.readOk);
    // Folding lowers the case, turns "Ærø" into "aero" and curly quotes into straight ones, and
    // drops the comma between tags. The description below keeps its original characters.
    EXPECT_EQ (soft.searchText, "soft aero pads/warm slow \"attack\" warm pad dark");
    EXPECT_EQ (soft.description, juce::String (juce::CharPointer_UTF8 ("Slow \xe2\x80\x9c"
                                                                       "attack\xe2\x80\x9d")));
    EXPECT_EQ (soft.tags, juce::StringArray ("Warm Pad", "Dark"));
    EXPECT_EQ (soft.foldedTags, juce::StringArray ("warm pad", "dark"));
    EXPECT_EQ (soft.modificationTime, soft.file.getLastModificationTime().toMilliseconds());
    EXPECT_EQ (soft.modificationTime % 1000, 0);

    // Without budget a row is listed by name and folder only, and never reused.
    BankIndex unread;
    ASSERT_TRUE (buildBankIndex (root, nullptr, unread, nullptr, 0));
    EXPECT_EQ (unread.unreadCount, 2);
    // The text ends after the folder, with no separators for the note and tags that were not read.
    EXPECT_EQ (unread.entries[1].searchText, "soft aero pads/warm");
    EXPECT_FALSE (unread.entries[1].readAttempted);
}

TEST (BankIndexPass, AMissingRootGivesNoIndex)
{
    const auto root = getBankRoot();
    ASSERT_TRUE (root.deleteRecursively());

    BankIndex index;
    index.unreadCount = 7;
    EXPECT_FALSE (buildBankIndex (root, nullptr, index, nullptr, kBankReadBudget));

    // A missing root still gives a result, with a null index, fingerprint 0 and the caller's
    // generation, so a caller must check the index before using it.
    const auto result = runBankPollPass (root, nullptr, 5, nullptr);
    ASSERT_TRUE (result.has_value());
    EXPECT_EQ (result->index, nullptr);
    EXPECT_EQ (result->fingerprint, 0u);
    EXPECT_EQ (result->generation, 5u);
}
