// The loaded-preset record and what goes with it: the own-rewrite stamp rule, a
// deleted file kept as a missing preset, stale A/B seedings, and a record that is
// always read whole while another thread writes it.
//
// Thread checks: configure a build with -DCMAKE_CXX_FLAGS=-fsanitize=thread
// (and the same for the linker), build t618_tests_core and run
// `t618_tests_core --gtest_filter=LoadedPresetState.*` (not part of CI).

#include <gtest/gtest.h>

#include "bank/SavePlanning.h"
#include "core/LoadedPresetState.h"

#include <atomic>
#include <thread>

using namespace t618;
using namespace t618::core;

namespace
{
bank::LoadedFileStamp stampOf (juce::int64 time, juce::int64 size)
{
    auto stamp = bank::LoadedFileStamp::fromTime (time);
    stamp.size = size;
    return stamp;
}

struct LoadedPresetFile : ::testing::Test
{
    juce::File folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("LoadedPresetState", "");
    juce::File preset = folder.getChildFile ("Warm.T618Preset");

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (preset.replaceWithText ("<T618/>"));
    }
    void TearDown() override { folder.deleteRecursively(); }
};
} // namespace

TEST_F (LoadedPresetFile, AnOwnRewriteOfTheLoadedFileTakesItsNewStamp)
{
    LoadedPresetState state;
    const auto before = stampOf (1000, 3);
    state.record (preset, "Warm", before);

    state.restampAfterOwnRewrite (preset, before);
    EXPECT_TRUE (bank::sameFileStamp (state.getStamp(), bank::readLoadedFileStamp (preset)));
    EXPECT_EQ (state.getModificationTime(), bank::readLoadedFileStamp (preset).modificationTime);
}

TEST_F (LoadedPresetFile, AnOwnRewriteAfterAnotherInstancesSaveKeepsTheRecordedStamp)
{
    LoadedPresetState state;
    const auto recorded = stampOf (1000, 3);
    state.record (preset, "Warm", recorded);

    state.restampAfterOwnRewrite (preset, stampOf (2000, 3)); // the file changed before our write
    EXPECT_TRUE (bank::sameFileStamp (state.getStamp(), recorded));

    state.restampAfterOwnRewrite (folder.getChildFile ("Other.T618Preset"), recorded); // not the loaded file
    EXPECT_TRUE (bank::sameFileStamp (state.getStamp(), recorded));
}

TEST (LoadedPresetState, AMoveKeepsTheStampAndADeletionKeepsTheNameAsMissing)
{
    const juce::File warm ("/bank/Warm.T618Preset"), moved ("/bank/Pads/Warm.T618Preset");
    LoadedPresetState state;
    state.record (warm, "Warm", stampOf (1000, 3));

    state.moveTo (moved, "Warm");
    EXPECT_EQ (state.getFile(), moved);
    EXPECT_EQ (state.getModificationTime(), 1000);

    state.forgetDeletedFile (moved, "Warm");
    const auto record = state.getRecord();
    EXPECT_EQ (record.name, "Warm");
    EXPECT_EQ (record.file, juce::File());
    EXPECT_EQ (record.stamp.modificationTime, 0);
    EXPECT_EQ (record.missingFile, moved);
    EXPECT_EQ (record.missingName, "Warm");
}

TEST (LoadedPresetState, ALeftSeedingIsDroppedOnceALaterSeedingCame)
{
    LoadedPresetState state;
    const auto seeding = state.countSeeding();
    state.leaveSeeding (seeding, "Warm", { { "zr_t618_eq1gain_sldr", 6.0f } });
    ASSERT_TRUE (state.getLatestLeftSeeding().has_value());
    EXPECT_EQ (state.getLatestLeftSeeding()->slotName, "Warm");
    EXPECT_TRUE (state.getLatestLeftSeeding().has_value()) << "it stays in place";

    state.countSeeding(); // a preset load on the message thread
    EXPECT_FALSE (state.getLatestLeftSeeding().has_value());
}

TEST (LoadedPresetState, TheNoticeIsTakenOnce)
{
    LoadedPresetState state;
    state.setPendingNotice ("The Default preset could not be written.");
    EXPECT_EQ (state.takePendingNotice(), "The Default preset could not be written.");
    EXPECT_TRUE (state.takePendingNotice().isEmpty());
}

TEST (LoadedPresetState, TheWindowsBaselineWaitsForARestoreToBeAdopted)
{
    LoadedPresetState state;
    const ParameterValueMap restored { { "zr_t618_eq1gain_sldr", 7.0f } }, window { { "zr_t618_eq1gain_sldr", 1.0f } };
    const int seen = state.getGeneration();
    state.setBaseline (restored);
    state.advanceGeneration(); // a restore

    state.adoptBaselineUnlessRestored (seen, window);
    EXPECT_EQ (state.getBaseline(), restored);
    state.adoptBaselineUnlessRestored (state.getGeneration(), window);
    EXPECT_EQ (state.getBaseline(), window);
}

TEST (LoadedPresetState, ARecordIsReadWholeWhileAnotherThreadWritesIt)
{
    // A session save on the host's thread reads the record while the browser loads
    // presets: name, file and stamp always belong to the same load.
    LoadedPresetState state;
    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            for (int i = 0; i < 20000; ++i)
            {
                const auto name = juce::String (i);
                state.record (juce::File ("/bank/" + name + ".T618Preset"), name, stampOf (i, i));
            }
            done = true;
        });

    int mismatches = 0, reads = 0;
    while (! done.load() || reads == 0)
    {
        const auto record = state.getRecord();
        ++reads;
        if (record.name.isEmpty())
            continue;
        if (record.file.getFileNameWithoutExtension() != record.name
            || record.stamp.modificationTime != record.name.getLargeIntValue())
            ++mismatches;
    }
    writer.join();
    EXPECT_EQ (mismatches, 0) << reads << " reads";
}
