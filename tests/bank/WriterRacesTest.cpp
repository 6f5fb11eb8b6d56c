// Races with other programs that the preset writer and the bank's moves must never
// lose: two saves to the same new name, and a folder swapped for a link to a place
// outside the bank while presets are saved and moved into it.
//
// The races run threads on shared folders. Built with ThreadSanitizer they show the
// writer shares nothing unguarded between threads; CI does not run that build (the
// same one as in tests/core/MeterThreadsTest.cpp), by hand:
//
//   cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DT618_BUILD_BENCHMARKS=OFF
//         -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
//   setarch -R cmake --build build-tsan --target t618_tests_bank -j3
//   setarch -R build-tsan/tests/t618_tests_bank --gtest_filter='WriterRaces.*:StaleTemporaries.*'

#include "WriterTestSupport.h"
#include "bank/NoReplaceMove.h"
#include "bank/PresetFile.h"
#include "bank/SavePlanning.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace t618;
using namespace t618::bank;

namespace
{
constexpr int kPairs = 12;
constexpr int kSwappedWrites = 3000;

PresetData presetNamed (const juce::String& name, const juce::String& note)
{
    PresetData record;
    record.name = name;
    record.note = note;
    record.values["zr_t618_a"] = 1.0f;
    return record;
}

juce::String noteOf (const juce::File& file)
{
    PresetData record;
    return readPresetFile (file, record) ? record.note : juce::String ("(unreadable)");
}

// What one instance's SAVE AS does: plans (the name is free), then writes as planned.
struct SaveAs
{
    juce::String note;
    SavePlan plan;
    WriteOutcome outcome = WriteOutcome::failed;
};

int countPresetFiles (const juce::File& folder)
{
    return folder.getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, "*.T618Preset");
}
} // namespace

// Two instances press OK on SAVE AS with the same new name at the same moment: both
// plans find the name free, but only one file may be made; the other instance hears
// the name is taken, and the file holds the first one's preset whole.
TEST (WriterRaces, TwoSavesToOneNewNameNeverOverwrite)
{
    const writertest::BankScratch scratch;
    int bothSaved = 0;

    for (int pair = 0; pair < kPairs; ++pair)
    {
        const auto name = "Race " + juce::String (pair);
        SaveAs first, second;
        first.note = "first instance";
        second.note = "second instance";
        std::atomic<int> planned { 0 };

        const auto save = [&] (SaveAs& instance)
        {
            instance.plan = planPresetSave ({}, {}, scratch.folder, true, name);
            planned.fetch_add (1);
            while (planned.load() < 2)
                std::this_thread::yield();

            ASSERT_TRUE (instance.plan.error.isEmpty());
            EXPECT_TRUE (instance.plan.newFile);
            instance.outcome = storePresetFile (instance.plan.target, presetNamed (name, instance.note), nullptr,
                                                WriteMode::createNew);
        };

        std::thread a (save, std::ref (first)), b (save, std::ref (second));
        a.join();
        b.join();

        const auto file = scratch.folder.getChildFile (name + ".T618Preset");
        const auto saved = (first.outcome == WriteOutcome::written) + (second.outcome == WriteOutcome::written);
        bothSaved += saved == 2;

        EXPECT_EQ (saved, 1) << name;
        const auto& winner = first.outcome == WriteOutcome::written ? first : second;
        const auto& loser = first.outcome == WriteOutcome::written ? second : first;
        EXPECT_EQ (loser.outcome, WriteOutcome::targetTaken) << name;
        EXPECT_EQ (noteOf (file), winner.note) << name;
    }

    EXPECT_EQ (bothSaved, 0) << "pairs where both saves reported Saved and one preset was lost";
    EXPECT_EQ (countPresetFiles (scratch.folder), kPairs);
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), kPairs) << "no temporary file left";
}

// Rewriting an existing preset still replaces it; making a new one never does.
TEST (WriterRaces, ReplaceRewritesAndCreateNewRefusesAnExistingFile)
{
    const writertest::BankScratch scratch;
    const auto file = scratch / "Kept.T618Preset";

    ASSERT_EQ (storePresetFile (file, presetNamed ("Kept", "one"), nullptr, WriteMode::createNew),
               WriteOutcome::written);
    EXPECT_EQ (storePresetFile (file, presetNamed ("Kept", "two"), nullptr, WriteMode::createNew),
               WriteOutcome::targetTaken);
    EXPECT_EQ (noteOf (file), "one");

    EXPECT_EQ (storePresetFile (file, presetNamed ("Kept", "three"), nullptr, WriteMode::replace),
               WriteOutcome::written);
    EXPECT_EQ (noteOf (file), "three");

    // A folder or a dangling link at the name is taken as well.
    (scratch / "Folder.T618Preset").createDirectory();
    EXPECT_EQ (
        storePresetFile (scratch / "Folder.T618Preset", presetNamed ("Folder", ""), nullptr, WriteMode::createNew),
        WriteOutcome::targetTaken);
    ASSERT_TRUE (banktest::makeSymbolicLink (scratch / "Dangling.T618Preset", scratch / "nowhere"));
    EXPECT_EQ (
        storePresetFile (scratch / "Dangling.T618Preset", presetNamed ("Dangling", ""), nullptr, WriteMode::createNew),
        WriteOutcome::targetTaken);
    EXPECT_FALSE ((scratch / "nowhere").exists());
}

// Where the file system has no no-replace rename, a new file is made by a hard link,
// which never replaces either.
TEST (WriterRaces, CreateNewWithoutTheNoReplaceRename)
{
    const writertest::BankScratch scratch;
    const auto file = scratch / "Linked.T618Preset";
    const auto previous = setNoReplaceRenameCall (
        [] (int, const char*, int, const char*)
        {
            errno = EINVAL;
            return -1;
        });

    EXPECT_EQ (storePresetFile (file, presetNamed ("Linked", "one"), nullptr, WriteMode::createNew),
               WriteOutcome::written);
    EXPECT_EQ (storePresetFile (file, presetNamed ("Linked", "two"), nullptr, WriteMode::createNew),
               WriteOutcome::targetTaken);
    setNoReplaceRenameCall (previous);

    EXPECT_EQ (noteOf (file), "one");
    EXPECT_EQ (scratch.folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file left";
}

// While another program swaps a bank folder for a link to a folder outside the bank
// (and back, thousands of times), presets are saved into it: each save lands in the
// bank or is refused as leading out of it; none lands outside.
TEST (WriterRaces, SavesIntoAFolderSwappedForALinkNeverLeaveTheBank)
{
    const writertest::BankScratch scratch;
    const banktest::TempFolder outside;
    const writertest::NoSyncs fast;
    int written = 0, refused = 0;

    {
        const writertest::FolderSwapper swapper (scratch / "Swap", scratch / "Elsewhere", outside.folder);
        ASSERT_TRUE (swapper.isReady());

        for (int i = 0; i < kSwappedWrites; ++i)
        {
            const auto name = "P" + juce::String (i);
            const auto outcome = storePresetFile ((scratch / "Swap").getChildFile (name + ".T618Preset"),
                                                  presetNamed (name, {}), nullptr, WriteMode::replace);
            written += outcome == WriteOutcome::written;
            refused += outcome == WriteOutcome::outsideBank;
        }

        EXPECT_GT (swapper.swapCount(), 0);
    }

    EXPECT_EQ (
        outside.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
        0)
        << "saves outside the bank";
    EXPECT_EQ (written + refused, kSwappedWrites) << "every save is either made in the bank or refused as leaving it";

    // The real folder ends under one of the two names; it holds every save made.
    const auto real = (scratch / "Swap").isSymbolicLink() ? scratch / "Elsewhere" : scratch / "Swap";
    EXPECT_EQ (countPresetFiles (real), written);
}

// The same for presets moved into the swapped folder: every move ends in the bank or
// is refused with the preset still where it was.
TEST (WriterRaces, MovesIntoAFolderSwappedForALinkNeverLeaveTheBank)
{
    const writertest::BankScratch scratch;
    const banktest::TempFolder outside;
    const writertest::NoSyncs fast;
    const auto source = scratch / "Source";
    source.createDirectory();

    for (int i = 0; i < kSwappedWrites; ++i)
        source.getChildFile ("M" + juce::String (i) + ".T618Preset").replaceWithText ("x");

    int moved = 0;
    {
        const writertest::FolderSwapper swapper (scratch / "Swap", scratch / "Elsewhere", outside.folder);
        ASSERT_TRUE (swapper.isReady());

        for (int i = 0; i < kSwappedWrites; ++i)
        {
            const auto name = "M" + juce::String (i) + ".T618Preset";
            moved += moveWithoutReplacing (source.getChildFile (name), (scratch / "Swap").getChildFile (name));
        }
    }

    EXPECT_EQ (outside.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 0)
        << "moves outside the bank";

    const auto real = (scratch / "Swap").isSymbolicLink() ? scratch / "Elsewhere" : scratch / "Swap";
    EXPECT_EQ (countPresetFiles (real), moved);
    EXPECT_EQ (countPresetFiles (source), kSwappedWrites - moved);
}
