// What the bank poll thread's passes make of a bank that changes, and of one that
// does not: an untouched bank gives back the snapshot it had, a pass after a change
// gives exactly the index a whole new pass would give (rows, order, texts,
// fingerprint), and a preset rewritten within the same second is read again.

#include "BankTestSupport.h"
#include "bank/BankPaths.h"
#include "bank/BankPollThread.h"
#include "bank/BankScan.h"
#include "bank/PresetFile.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace t618;
using namespace t618::bank;

namespace
{
juce::File bankFile (const juce::String& relative)
{
    return getBankRoot().getChildFile (relative);
}

std::string presetText (const std::string& note, const std::string& tags = {})
{
    return banktest::kDeclaration + "<T618><EXTRA id=\"zr_t618_presetnote\" value=\"" + note
           + "\"/><EXTRA id=\"zr_t618_presettags\" value=\"" + tags + "\"/></T618>";
}

void writePreset (const juce::String& relative, const std::string& note = "a note", const std::string& tags = {})
{
    banktest::writeWrapped (bankFile (relative + ".T618Preset"), presetText (note, tags));
}

timespec modificationOf (const juce::File& file)
{
    struct stat info
    {
    };
    ::stat (file.getFullPathName().toRawUTF8(), &info);
    return info.st_mtim;
}

void setModification (const juce::File& file, timespec when)
{
    const timespec times[2] = { when, when };
    ASSERT_EQ (::utimensat (AT_FDCWD, file.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0);
}

/** A poll thread driven one pass at a time, counting the presets it reads. */
struct Poll
{
    Poll()
        : thread ([this] (BankPollResult result) { last = std::move (result); }, {},
                  [this] (const juce::File& file, PresetData& record)
                  {
                      ++reads;
                      return readPresetFile (file, record);
                  })
    {
    }

    /** One whole pass from the last snapshot; its result. */
    const BankPollResult& pass()
    {
        last.reset();
        reads = 0;
        EXPECT_TRUE (thread.startPass (snapshot, 1));
        EXPECT_TRUE (thread.waitUntilIdle (60000));
        EXPECT_TRUE (last.has_value());
        if (! last.has_value())
            last.emplace();
        snapshot = last->index;
        return *last;
    }

    std::optional<BankPollResult> last;
    std::shared_ptr<const BankIndex> snapshot;
    std::atomic<int> reads { 0 };
    BankPollThread thread;
};

/** The bank as a whole new pass sees it, every preset read. */
BankIndex wholeNewIndex()
{
    BankIndex index;
    EXPECT_TRUE (buildBankIndex (getBankRoot(), nullptr, index, nullptr, 1 << 20));
    return index;
}

void expectSameIndex (const BankIndex& actual, const BankIndex& expected)
{
    ASSERT_EQ (actual.entries.size(), expected.entries.size());
    for (size_t row = 0; row < actual.entries.size(); ++row)
    {
        const auto& a = actual.entries[row];
        const auto& e = expected.entries[row];
        SCOPED_TRACE (e.file.getRelativePathFrom (getBankRoot()));
        EXPECT_EQ (a.file.getFullPathName(), e.file.getFullPathName());
        EXPECT_EQ (a.modificationTime, e.modificationTime);
        EXPECT_EQ (a.searchText, e.searchText);
        EXPECT_EQ (a.description, e.description);
        EXPECT_EQ (a.tags, e.tags);
        EXPECT_EQ (a.foldedTags, e.foldedTags);
        EXPECT_EQ (a.readOk, e.readOk);
        EXPECT_EQ (actual.rowByPath.at (a.file.getFullPathName()), (int) row);
    }
    EXPECT_EQ (actual.rowByPath.size(), expected.rowByPath.size());
    EXPECT_EQ (actual.unreadCount, expected.unreadCount);
    EXPECT_EQ (actual.fingerprint, expected.fingerprint);
}

/** A bank of odd names: digits that sort naturally, letter case, accents and other
    scripts, a folder whose name begins another's, nested folders. */
void writeOddBank()
{
    for (const auto* relative : { "Default", "Pad 2", "pad 10", "Pad 1", u8"Éclair", u8"Straße — Tape", "Pads/Warm",
                                  "Pads/warm 3", "Pads 2/Air.", "Pads 2/Deep/Low 20", "Pads 2/Deep/Low 3",
                                  u8"日本の音/Koto", u8"Ωmega/Ĳssel 7", "Keys/Rhodes", "Keys/Sub/Wurli" })
        writePreset (juce::String (juce::CharPointer_UTF8 (relative)), std::string ("note of ") + relative,
                     "Warm, Pad");
    bankFile ("Keys/readme.txt").replaceWithText ("not a preset");
    bankFile ("Empty").createDirectory();
}

/** One change a user (or another program) makes to the bank. */
struct BankChange
{
    const char* name;
    std::function<void()> make;
};

void PrintTo (const BankChange& change, std::ostream* out)
{
    *out << change.name;
}

std::string changeName (const ::testing::TestParamInfo<BankChange>& info)
{
    return info.param.name;
}

class AfterAChange : public ::testing::TestWithParam<BankChange>
{
};
} // namespace

// Nothing touched: the pass gives back the very snapshot it had, reads nothing and
// leaves the fingerprint; nothing is built for the browser to install.
TEST (BankPollChanges, AnUntouchedBankGivesBackTheSameSnapshot)
{
    writeOddBank();
    Poll poll;
    const auto first = poll.pass().index;
    ASSERT_NE (first, nullptr);

    for (int pass = 0; pass < 3; ++pass)
    {
        const auto& again = poll.pass();
        EXPECT_EQ (again.index, first) << "pass " << pass;
        EXPECT_EQ (again.fingerprint, first->fingerprint);
        EXPECT_EQ (poll.reads.load(), 0);
    }
}

TEST_P (AfterAChange, APassGivesTheIndexAWholeNewPassGives)
{
    writeOddBank();
    Poll poll;
    expectSameIndex (*poll.pass().index, wholeNewIndex());

    GetParam().make();
    const auto& result = poll.pass();
    ASSERT_NE (result.index, nullptr);
    const auto expected = wholeNewIndex();
    expectSameIndex (*result.index, expected);
    EXPECT_EQ (result.fingerprint, expected.fingerprint);

    int budget = 0;
    EXPECT_EQ (result.fingerprint, scanBankFolder (getBankRoot(), getBankRoot(), nullptr, nullptr, nullptr, budget));
}

INSTANTIATE_TEST_SUITE_P (
    BankPollChanges, AfterAChange,
    ::testing::Values (
        BankChange { "PresetAdded", [] { writePreset ("Pads/Warm 2", "new", "Bright"); } },
        BankChange { "PresetRemoved", [] { bankFile ("Pad 2.T618Preset").deleteFile(); } },
        BankChange { "PresetRenamed",
                     [] { bankFile ("Pads/Warm.T618Preset").moveFileTo (bankFile ("Pads/Cold.T618Preset")); } },
        BankChange { "PresetMovedToAnotherFolder",
                     [] { bankFile ("Pad 1.T618Preset").moveFileTo (bankFile ("Pads 2/Deep/Pad 1.T618Preset")); } },
        BankChange { "PresetRewritten", [] { writePreset ("Keys/Sub/Wurli", "rewritten", "Keys"); } },
        BankChange { "FolderAdded", [] { writePreset ("Pads 10/First", "in a new folder"); } },
        BankChange { "FolderRemoved", [] { bankFile ("Pads 2").deleteRecursively(); } },
        BankChange { "FolderRenamed", [] { bankFile ("Keys").moveFileTo (bankFile ("Keyboards")); } },
        BankChange { "NonPresetFileAdded", [] { bankFile ("Empty/notes.txt").replaceWithText ("x"); } },
        BankChange { "ManyPresetsAdded",
                     []
                     {
                         for (int i = 0; i < 40; ++i)
                             writePreset ("Pads/Batch " + juce::String (i), "batch");
                     } }),
    changeName);

// A preset saved again within the same second keeps its time in whole seconds; it is
// read again all the same, whether the save put a new file in its place or wrote the
// old one over.
TEST (BankPollChanges, APresetRewrittenWithinTheSameSecondIsReadAgain)
{
    writeOddBank();
    const auto file = bankFile ("Keys/Rhodes.T618Preset");
    const auto before = modificationOf (file);

    Poll poll;
    ASSERT_EQ (poll.pass().index->entries[(size_t) poll.snapshot->rowByPath.at (file.getFullPathName())].description,
               "note of Keys/Rhodes");

    // A new file renamed into place, its time set back into the same second.
    banktest::writeWrapped (file, presetText ("note of Keys/Rhodez"));
    setModification (file, { before.tv_sec, (before.tv_nsec + 1) % 1000000000 });
    const auto& renamedIn = poll.pass();
    EXPECT_EQ (renamedIn.index->entries[(size_t) renamedIn.index->rowByPath.at (file.getFullPathName())].description,
               "note of Keys/Rhodez");

    // The same file written over in place, no entry of its folder added or removed.
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.truncate();
        const auto bytes = banktest::wrapXmlBytes (presetText ("note of Keys/Rhodey"));
        out.write (bytes.getData(), bytes.getSize());
    }
    setModification (file, { before.tv_sec, (before.tv_nsec + 2) % 1000000000 });
    const auto& inPlace = poll.pass();
    EXPECT_EQ (inPlace.index->entries[(size_t) inPlace.index->rowByPath.at (file.getFullPathName())].description,
               "note of Keys/Rhodey");
    expectSameIndex (*inPlace.index, wholeNewIndex());
}

// The read budget spreads over the passes as before: a bank bigger than one pass's
// budget becomes searchable pass by pass, and then stands still.
TEST (BankPollChanges, ABankBiggerThanTheBudgetIsReadOverThePasses)
{
    for (int folder = 0; folder < 25; ++folder)
        for (int i = 0; i < 100; ++i)
            writePreset ("F" + juce::String (folder) + "/P" + juce::String (i));

    Poll poll;
    EXPECT_EQ (poll.pass().index->unreadCount, 500);
    EXPECT_EQ (poll.reads.load(), kBankReadBudget);

    EXPECT_EQ (poll.pass().index->unreadCount, 0);
    EXPECT_EQ (poll.reads.load(), 500);
    expectSameIndex (*poll.snapshot, wholeNewIndex());

    const auto settled = poll.snapshot;
    EXPECT_EQ (poll.pass().index, settled);
    EXPECT_EQ (poll.reads.load(), 0);
}

// A temporary file a cut-short save left behind after the first pass is still dealt
// with by a later one, deep in the bank, and the preset it holds is indexed.
TEST (BankPollChanges, ALaterPassRecoversATemporaryFileLeftDeepInTheBank)
{
    writeOddBank();
    Poll poll;
    poll.pass();

    const auto temporary = bankFile ("Pads 2/Deep/.Lost_temp0123456789abcdef.T618Preset");
    banktest::writeWrapped (temporary, presetText ("found again"));
    ASSERT_TRUE (temporary.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (11)));

    const auto& result = poll.pass();
    EXPECT_EQ (result.message, "Recovered the preset \"Pads 2/Deep/Lost\", which a save cut short had left hidden.");
    const auto recovered = bankFile ("Pads 2/Deep/Lost.T618Preset");
    ASSERT_TRUE (recovered.existsAsFile());
    ASSERT_EQ (result.index->rowByPath.count (recovered.getFullPathName()), 1u);
    expectSameIndex (*result.index, wholeNewIndex());
}

namespace
{
/** Sets every folder's and file's time of the bank an hour back, so that the poll
    trusts the folders' stamps and looks into them only when told of a change. */
void settleBank()
{
    const auto anHourAgo = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    for (const auto& entry :
         juce::RangedDirectoryIterator (getBankRoot(), true, "*", juce::File::findFilesAndDirectories))
        ASSERT_TRUE (entry.getFile().setLastModificationTime (anHourAgo));
    ASSERT_TRUE (getBankRoot().setLastModificationTime (anHourAgo));
}

/** Writes a preset's new bytes over the old ones in the same file, as an editor or a
    sync program may: no entry of its folder is added, removed or renamed. */
void rewriteInPlace (const juce::File& file, const std::string& note)
{
    ASSERT_TRUE (banktest::writeBytesInPlace (file, banktest::wrapXmlBytes (presetText (note))));
}

/** Poll passes run one after another with one memory, as the poll thread runs them. */
struct Passes
{
    /** One pass; with blind, the kernel's reports of what changed since the last pass
        are taken away first (a change made on another machine). */
    const BankIndex& pass (bool blind = false)
    {
        if (blind)
            memory.survey.getKernelWatch().takeChanges();
        auto result = runBankPollPass (getBankRoot(), snapshot, 1, nullptr, {}, &memory);
        EXPECT_TRUE (result.has_value() && result->index != nullptr);
        if (result.has_value() && result->index != nullptr)
            snapshot = result->index;
        return *snapshot;
    }

    juce::String descriptionOf (const juce::File& file) const
    {
        const auto row = snapshot->rowByPath.find (file.getFullPathName());
        return row != snapshot->rowByPath.end() ? snapshot->entries[(size_t) row->second].description
                                                : juce::String ("(no row)");
    }

    BankPollMemory memory;
    std::shared_ptr<const BankIndex> snapshot;
};
} // namespace

// A preset another program writes over in place, in a folder whose stamp the poll
// trusts, is seen on the very next pass: the kernel reports the write (its word on
// files modified, closed after writing or touched).
TEST (BankPollChanges, APresetWrittenOverInPlaceIsSeenOnTheNextPass)
{
    writeOddBank();
    settleBank();
    const auto file = bankFile ("Keys/Rhodes.T618Preset");

    Passes passes;
    passes.pass();
    passes.pass();
    ASSERT_EQ (passes.descriptionOf (file), "note of Keys/Rhodes");

    rewriteInPlace (file, "written over in place");
    passes.pass();
    EXPECT_EQ (passes.descriptionOf (file), "written over in place");

    // Only touched: its time moves on, and the row follows it.
    const auto touched = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    ASSERT_TRUE (file.setLastModificationTime (touched));
    passes.pass();
    EXPECT_EQ (
        passes.snapshot->entries[(size_t) passes.snapshot->rowByPath.at (file.getFullPathName())].modificationTime,
        touched.toMilliseconds() / 1000 * 1000);
}

// A preset added where the kernel says nothing (a share written by another machine)
// is seen on the next pass all the same: its folder's own stamp changed.
TEST (BankPollChanges, AFolderWhoseStampChangedIsReadAgainUntold)
{
    writeOddBank();
    settleBank();

    Passes passes;
    passes.pass();
    passes.pass();

    writePreset ("Pads/Added", "added elsewhere");
    passes.pass (true);
    EXPECT_EQ (passes.descriptionOf (bankFile ("Pads/Added.T618Preset")), "added elsewhere");
    EXPECT_EQ (passes.snapshot->entries.size(), wholeNewIndex().entries.size());
}

// A preset written over in place where the kernel says nothing leaves no stamp of its
// folder changed: the routine look that every folder gets within
// BankSurvey::kFullLookPasses passes finds it.
TEST (BankPollChanges, APresetWrittenOverInPlaceUntoldIsFoundByTheRoutineLook)
{
    writeOddBank();
    settleBank();
    const auto file = bankFile ("Pads 2/Deep/Low 3.T618Preset");

    Passes passes;
    passes.pass();
    rewriteInPlace (file, "written over on another machine");

    int passesTaken = 0;
    while (passesTaken < (int) BankSurvey::kFullLookPasses
           && passes.descriptionOf (file) != "written over on another machine")
    {
        passes.pass (true);
        ++passesTaken;
    }
    EXPECT_EQ (passes.descriptionOf (file), "written over on another machine");
    EXPECT_GT (passesTaken, 1) << "the kernel's word was taken away: only the routine look can have found it";
}
