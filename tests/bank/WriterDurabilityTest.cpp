// What a save leaves on the disk when the power goes: the new file and its folder
// entry are synced before "Saved" can be said.

#include "WriterTestSupport.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetFile.h"
#include "bank/PresetRules.h"

#include <gtest/gtest.h>

using namespace t618;
using namespace t618::bank;

namespace
{
void makeFile (const juce::File& file, const char* text)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithText (text));
}
} // namespace

// The bytes reach the disk before the rename, and the folder after it: a power cut
// after "Saved" keeps the preset.
TEST (WriterDurability, ASaveSyncsTheFileThenItsFolder)
{
    const writertest::BankScratch scratch;
    const auto target = scratch / "Kept.T618Preset";
    const writertest::SyncRecorder recorder (target);

    PresetData record;
    record.note = "lasting";
    ASSERT_EQ (storePresetFile (target, record, nullptr, WriteMode::createNew), WriteOutcome::written);

    const auto syncs = recorder.syncs();
    ASSERT_EQ (syncs.size(), 2u);

    // First the temporary file, full, while the target is not there yet.
    EXPECT_FALSE (syncs[0].isFolder);
    EXPECT_EQ (juce::File (syncs[0].path).getParentDirectory(), scratch.folder);
    EXPECT_EQ (classifyTemporaryFileName (juce::File (syncs[0].path).getFileNameWithoutExtension()),
               TemporaryName::current);
    EXPECT_EQ (syncs[0].watchedSize, -1);

    // Then the folder, with the target in it at its full size.
    EXPECT_TRUE (syncs[1].isFolder);
    EXPECT_EQ (juce::File (syncs[1].path), scratch.folder);
    EXPECT_EQ (syncs[1].watchedSize, target.getSize());
    EXPECT_GT (target.getSize(), 0);
}

// A rewrite in place is synced the same way.
TEST (WriterDurability, ARewriteSyncsTheFileThenItsFolder)
{
    const writertest::BankScratch scratch;
    const auto target = scratch / "Rewritten.T618Preset";
    ASSERT_TRUE (writePresetFile (target, PresetData {}, nullptr));
    const writertest::SyncRecorder recorder (target);

    ASSERT_TRUE (rewritePresetNoteAndTags (target, "a much longer description than before", { "tag" }));

    const auto syncs = recorder.syncs();
    ASSERT_EQ (syncs.size(), 2u);
    EXPECT_FALSE (syncs[0].isFolder);
    EXPECT_TRUE (syncs[1].isFolder);
    EXPECT_EQ (juce::File (syncs[1].path), scratch.folder);
    EXPECT_EQ (syncs[1].watchedSize, target.getSize());
}

// A move syncs both folders once the entry has moved.
TEST (WriterDurability, AMoveSyncsBothFolders)
{
    const writertest::BankScratch scratch;
    const auto from = scratch / "A/Warm.T618Preset";
    const auto to = scratch / "B/Warm.T618Preset";
    makeFile (from, "warm");
    (scratch / "B").createDirectory();
    const writertest::SyncRecorder recorder (to);

    ASSERT_TRUE (moveWithoutReplacing (from, to));

    const auto syncs = recorder.syncs();
    juce::Array<juce::File> folders;
    for (const auto& sync : syncs)
    {
        EXPECT_TRUE (sync.isFolder);
        EXPECT_EQ (sync.watchedSize, 4);
        folders.add (juce::File (sync.path));
    }
    EXPECT_TRUE (folders.contains (scratch / "A"));
    EXPECT_TRUE (folders.contains (scratch / "B"));
}
