// Files and folders whose names are not valid UTF-8 are skipped by every walk of
// the bank: never listed, indexed, counted, copied, opened or deleted, and nothing
// beside them is lost. The framework's String overruns its buffer on such bytes, so
// a plain build may pass a test that an AddressSanitizer build shows writing past a
// heap block. That build is not part of CI (it compiles the framework a second
// time); by hand, from the repository root:
//
//   cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS="-fsanitize=address -fno-omit-frame-pointer"
//         -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address
//   cmake --build build-asan --target t618_tests_bank t618_tests_browser -j3
//   build-asan/tests/t618_tests_bank --gtest_filter='*NonUtf8*'
//   xvfb-run -a build-asan/tests/t618_tests_browser --gtest_filter='*NonUtf8*'
//
// Such a build leaves the tests' allocation hook out (the sanitizer must own the
// allocator), so the tests that count or fail allocations do not apply there.

#include "BankTestSupport.h"
#include "bank/BankListings.h"
#include "bank/BankPaths.h"
#include "bank/BankPollPass.h"
#include "bank/BankScan.h"
#include "bank/DesktopTrash.h"
#include "bank/FolderEntries.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"
#include "bank/SavePlanning.h"
#include "common/RawNames.h"

#include <gtest/gtest.h>

using namespace t618;
using namespace t618::bank;
using t618test::BadName;

namespace
{
void writePreset (const juce::File& file)
{
    banktest::writeWrapped (file,
                            banktest::kDeclaration + "<T618><EXTRA id=\"zr_t618_presetnote\" value=\"x\"/></T618>");
}

/** A bank with good presets and, beside them at the root and in a sub-folder, a
    preset, a text file and a folder (holding a preset) all named with the bad bytes. */
class NonUtf8Names : public ::testing::TestWithParam<BadName>
{
protected:
    void SetUp() override
    {
        writePreset (root / "Good.T618Preset");
        writePreset (root / "Pads/Warm.T618Preset");

        for (const auto* folder : { "", "Pads" })
        {
            const auto base = root.folder.getChildFile (folder);
            for (const auto& name : { bad + ".T618Preset", bad + ".txt" })
                ASSERT_TRUE (t618test::makeRawFile (t618test::rawChild (base, name))) << name;
            const auto badFolder = t618test::rawChild (base, bad);
            ASSERT_TRUE (t618test::makeRawFolder (badFolder));
            ASSERT_TRUE (t618test::makeRawFile (badFolder + "/Inside.T618Preset"));
            badPaths.push_back (badFolder);
            badPaths.push_back (t618test::rawChild (base, bad + ".T618Preset"));
            badPaths.push_back (t618test::rawChild (base, bad + ".txt"));
        }
    }

    void TearDown() override
    {
        for (const auto& path : badPaths)
            t618test::removeTree (path);
    }

    /** Every entry with a bad name is still where it was made. */
    void expectBadEntriesKept() const
    {
        for (const auto& path : badPaths)
            EXPECT_TRUE (t618test::rawExists (path)) << "lost: " << path;
    }

    const std::string bad = GetParam().bytes;
    banktest::TempFolder root;
    std::vector<std::string> badPaths;
};

juce::StringArray sortedNames (const std::vector<FolderEntry>& entries)
{
    juce::StringArray names;
    for (const auto& entry : entries)
        names.add (entry.name);
    names.sort (false);
    return names;
}
} // namespace

TEST_P (NonUtf8Names, AreNotValidNames)
{
    EXPECT_FALSE (isValidUtf8Name (bad.c_str()));
    EXPECT_EQ (textFromFileSystem (bad.c_str()), juce::String());

    // A data folder named that way counts as unset.
    const juce::File home ("/home/someone");
    EXPECT_EQ (findDesktopDataFolderFrom (("/" + bad).c_str(), home), home.getChildFile (".local/share"));
}

TEST_P (NonUtf8Names, AreLeftOutOfEveryListing)
{
    const juce::StringArray visible { "Good.T618Preset", "Pads" };
    EXPECT_EQ (sortedNames (listVisibleEntries (root.folder)), visible);
    EXPECT_EQ (sortedNames (listFolderEntries (root.folder, HiddenEntries::include)), visible);
    auto names = listEntryNames (root.folder);
    names.sort (false);
    EXPECT_EQ (names, visible);

    juce::Array<juce::File> folders;
    collectSubfolders (root.folder, folders);
    EXPECT_EQ (banktest::relativePaths (folders, root.folder), juce::StringArray ("Pads"));

    EXPECT_EQ (banktest::relativePaths (listPresetsInFolders ({ root.folder, root / "Pads" }), root.folder),
               juce::StringArray ("Good.T618Preset", "Pads/Warm.T618Preset"));
    expectBadEntriesKept();
}

TEST_P (NonUtf8Names, AreLeftOutOfTheIndexAndItsFingerprint)
{
    const auto result = runBankPollPass (root.folder, nullptr, 0, nullptr);
    ASSERT_TRUE (result.has_value());
    ASSERT_NE (result->index, nullptr);

    juce::StringArray rows;
    for (const auto& entry : result->index->entries)
    {
        rows.add (entry.file.getRelativePathFrom (root.folder));
        EXPECT_TRUE (entry.readOk) << entry.file.getFullPathName();
    }
    EXPECT_EQ (rows, juce::StringArray ("Good.T618Preset", "Pads/Warm.T618Preset"));
    EXPECT_EQ (result->index->unreadCount, 0);
    expectBadEntriesKept();

    // The fingerprint is the bank's without them: removing them changes nothing.
    // (Their folders' times do change, so those are set back first.)
    const auto rootTime = root.folder.getLastModificationTime();
    const auto padsTime = (root / "Pads").getLastModificationTime();
    for (const auto& path : badPaths)
        t618test::removeTree (path);
    root.folder.setLastModificationTime (rootTime);
    (root / "Pads").setLastModificationTime (padsTime);
    int budget = 0;
    EXPECT_EQ (scanBankFolder (root.folder, root.folder, nullptr, nullptr, nullptr, budget), result->fingerprint);
}

TEST_P (NonUtf8Names, AreNotCounted)
{
    int presets = -1, others = -1;
    countFolderContents (root.folder, presets, others);
    EXPECT_EQ (presets, 2);
    EXPECT_EQ (others, 0);
    expectBadEntriesKept();
}

TEST_P (NonUtf8Names, ASaveBesideThemKeepsEverything)
{
    const auto target = root / "Pads/New.T618Preset";
    PresetData record;
    record.name = "New";
    ASSERT_TRUE (writePresetFile (target, record, nullptr));

    EXPECT_EQ (getOnDiskFileName (root / "Pads/Warm.T618Preset"), "Warm.T618Preset");
    EXPECT_EQ (getOnDiskFileName (root / "Pads/Missing.T618Preset"), juce::String());
    EXPECT_EQ (banktest::relativePaths (listPresetsInFolder (root / "Pads"), root.folder),
               juce::StringArray ("Pads/New.T618Preset", "Pads/Warm.T618Preset"));
    expectBadEntriesKept();
}

TEST_P (NonUtf8Names, AreNotSeededIntoANewBank)
{
    banktest::TempFolder user;
    const auto bank = user / "Presets";
    prepareBankRoot (bank, { root.folder });

    juce::Array<juce::File> folders;
    collectSubfolders (bank, folders);
    folders.insert (0, bank);
    EXPECT_EQ (banktest::relativePaths (listPresetsInFolders (folders), bank),
               juce::StringArray ("Good.T618Preset", "Pads/Warm.T618Preset"));
    expectBadEntriesKept();
}

TEST_P (NonUtf8Names, GoToTheTrashWithTheirFolder)
{
    const auto trash = root / "Trash";
    ASSERT_EQ (moveToTrashFolder (root / "Pads", trash, juce::Time::getCurrentTime()), TrashOutcome::moved);

    const auto trashed = trash.getChildFile ("files/Pads");
    EXPECT_TRUE (trashed.getChildFile ("Warm.T618Preset").existsAsFile());
    for (const auto& name : { bad, bad + ".T618Preset", bad + ".txt", bad + "/Inside.T618Preset" })
        EXPECT_TRUE (t618test::rawExists (t618test::rawChild (trashed, name))) << name;
    badPaths.push_back (trashed.getFullPathName().toStdString());
}

INSTANTIATE_TEST_SUITE_P (Table, NonUtf8Names, ::testing::ValuesIn (t618test::kBadNames), t618test::badNameLabel);

TEST (Utf8Names, ValidNamesOfEveryLengthPass)
{
    for (const auto* name : { "Pad", "Caf\xc3\xa9", "\xe2\x82\xac 5", "\xe6\xa5\xbd\xe5\x99\xa8",
                              "Keys \xf0\x9f\x8e\xb9", ".hidden", "~x" })
        EXPECT_TRUE (isValidUtf8Name (name)) << name;
    EXPECT_EQ (textFromFileSystem ("Caf\xc3\xa9"), juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    EXPECT_FALSE (isValidUtf8Name (nullptr));
}
