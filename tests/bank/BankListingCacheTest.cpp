// The kept folder listings answer exactly what a fresh listing answers, whatever
// changed in the bank since they were read, and read no folder again that did not
// change.

#include "bank/BankListingCache.h"
#include "BankTestSupport.h"
#include "bank/BankListings.h"
#include "bank/BankOrder.h"
#include "bank/FolderEntries.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace t618;
using namespace t618::bank;

namespace
{
// Far enough back that the cache trusts a folder's time; a folder changed just now is read on
// every use, as the last test shows.
constexpr time_t kAnHour = 3600;

// Creating the file also renews the modification time of its folder, which is why settle has to
// come after it.
void touch (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
}

void setModificationSeconds (const juce::File& file, time_t seconds)
{
    // Whole seconds, so that a time read and written back through juce, which counts in
    // milliseconds, comes out the same.
    const struct timespec times[2] = { { seconds, 0 }, { seconds, 0 } };
    ASSERT_EQ (utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0);
}

/** Dates the folder and every folder below it an hour back, as a bank nobody changed lately. */
void settle (const juce::File& root)
{
    // Taken once, so every folder gets the same time. Dating a folder does not alter its parent's
    // modification time, so the order of the walk does not matter.
    const auto then = ::time (nullptr) - kAnHour;
    setModificationSeconds (root, then);
    visitEntriesBelow (root, LinkHandling::asEntries,
                       [then] (const FolderEntry& entry)
                       {
                           if (entry.isFolder)
                               setModificationSeconds (entry.file, then);
                       });
}

struct Change
{
    // Becomes the last part of the test's name, so it has to be unique and made of letters and
    // digits.
    const char* label;
    // A plain function pointer: the lambdas of the table cannot capture, and get all they need
    // from the bank.
    void (*apply) (const banktest::TempFolder& bank);
};

// GoogleTest finds this by its name and the argument's type, and prints the label instead of the
// bytes of the struct.
void PrintTo (const Change& change, std::ostream* out)
{
    *out << change.label;
}

} // namespace

class BankListingCacheAfter : public ::testing::TestWithParam<Change>
{
protected:
    void SetUp() override
    {
        for (const auto* name :
             { "Default.T618Preset", "B.T618Preset", "a.T618Preset", ".hidden.T618Preset", "notes.txt",
               "Sub/Q.T618Preset", "Sub/R.T618Preset", "Sub/Deep/S.T618Preset", "Target.T618Preset" })
            touch (bank / name);
        (bank / "Empty").createDirectory();
        (bank / ".Hidden").createDirectory();
        // ALinkedPresetBecameAFolder swaps the target for a folder, which changes what this link
        // leads to while the time of Sub stays as it was.
        ASSERT_TRUE (banktest::makeSymbolicLink (bank / "Sub/Link.T618Preset", bank / "Target.T618Preset"));
        // Leads back to the bank itself: a walk that followed it would go round in circles.
        ASSERT_TRUE (banktest::makeSymbolicLink (bank / "Sub/Up", bank.folder));
        // Has to be last, since each entry made above renewed the time of its folder.
        settle (bank.folder);
    }

    /** Every answer of the cache equals a fresh listing. */
    void expectFreshAnswers()
    {
        juce::Array<juce::File> tree;
        collectSubfolders (bank.folder, tree);
        sortInBankOrder (tree);
        EXPECT_EQ (banktest::relativePaths (cache.subfoldersInBankOrder (bank.folder), bank.folder),
                   banktest::relativePaths (tree, bank.folder));

        // collectSubfolders leaves out the folder it starts from, so the bank itself is added to
        // be checked too. It is also the one folder still asked about after TheBankRemoved.
        tree.insert (0, bank.folder);
        for (const auto& folder : tree)
        {
            EXPECT_EQ (banktest::relativePaths (cache.presetsIn (folder), bank.folder),
                       banktest::relativePaths (listPresetsInFolder (folder), bank.folder))
                << folder.getFullPathName();
            EXPECT_EQ (cache.hasVisibleEntries (folder), ! listVisibleEntries (folder).empty());
        }
    }

    banktest::TempFolder bank;
    BankListingCache cache;
};

// The first pass fills the cache, the second must answer from it without a new reading, and the
// third must notice the change. GoogleTest builds a new fixture for each row, so no row sees
// another's bank or cache.
TEST_P (BankListingCacheAfter, AnswersAsAFreshListing)
{
    expectFreshAnswers();
    const auto reads = cache.listingsRead();
    expectFreshAnswers();
    EXPECT_EQ (cache.listingsRead(), reads) << "an unchanged bank is not read again";

    GetParam().apply (bank);
    expectFreshAnswers();
}

namespace
{
using Bank = banktest::TempFolder;

// Each change meets a settled bank whose listings the cache already holds.
const Change kChanges[] = {
    { "NoChange", [] (const Bank&) {} },
    { "APresetAdded", [] (const Bank& bank) { touch (bank / "Sub/Qa.T618Preset"); } },
    { "APresetRemoved", [] (const Bank& bank) { (bank / "Sub/R.T618Preset").deleteFile(); } },
    { "APresetRenamed", [] (const Bank& bank) { (bank / "B.T618Preset").moveFileTo (bank / "C.T618Preset"); } },
    { "AHiddenPresetAdded", [] (const Bank& bank) { touch (bank / ".x.T618Preset"); } },
    { "AFolderAdded", [] (const Bank& bank) { touch (bank / "Sub/New/X.T618Preset"); } },
    { "AFolderRemoved", [] (const Bank& bank) { (bank / "Sub/Deep").deleteRecursively(); } },
    { "AFolderRenamed", [] (const Bank& bank) { (bank / "Sub").moveFileTo (bank / "Pads"); } },
    { "AFolderReplaced",
      [] (const Bank& bank)
      {
          (bank / "Sub/Deep").moveFileTo (bank / "Old");
          // The old Deep has moved away, so this makes a new folder under the same path.
          touch (bank / "Sub/Deep/Other.T618Preset");
          // Gives the new folder an hour-old time like that of the one it replaces, so the age of
          // its time does not give the swap away.
          settle (bank / "Sub/Deep");
      } },
    { "AnEntryAddedAndTheFolderTimeSetBack",
      [] (const Bank& bank)
      {
          // Read before the file is added and put back after it, so the folder's modification time
          // does not show the new entry.
          const auto then = (bank / "Sub").getLastModificationTime();
          touch (bank / "Sub/Late.T618Preset");
          (bank / "Sub").setLastModificationTime (then);
      } },
    { "ALinkedPresetBecameAFolder",
      [] (const Bank& bank)
      {
          (bank / "Target.T618Preset").deleteFile();
          (bank / "Target.T618Preset").createDirectory();
      } },
    { "TheBankRemoved", [] (const Bank& bank) { bank.folder.deleteRecursively(); } },
};

} // namespace

INSTANTIATE_TEST_SUITE_P (Table, BankListingCacheAfter, ::testing::ValuesIn (kChanges),
                          [] (const auto& testCase) { return std::string (testCase.param.label); });

// A second change within one step of the file system's clock would leave the folder's time as it
// was, so a fresh time cannot vouch for a kept listing.
TEST (BankListingCache, AFolderChangedJustNowIsReadOnEveryUse)
{
    banktest::TempFolder temp;
    touch (temp / "Fresh/A.T618Preset");
    BankListingCache cache;

    cache.presetsIn (temp / "Fresh");
    const auto reads = cache.listingsRead();
    cache.presetsIn (temp / "Fresh");
    EXPECT_EQ (cache.listingsRead(), reads + 1);

    settle (temp / "Fresh");
    cache.presetsIn (temp / "Fresh"); // read once more: its times changed
    cache.presetsIn (temp / "Fresh");
    // Counted from reads: one for the second use while fresh, one for the first use after settle,
    // none for the last.
    EXPECT_EQ (cache.listingsRead(), reads + 2);
}
