// The A/B slots as the instance keeps them: seeded by a preset load and by a
// session restore, with a restore off the message thread seeding them on the
// message thread's next turn unless a later seeding has come. No processor: the
// live values are a map.

#include <gtest/gtest.h>

#include "common/MessagePump.h"
#include "common/TableParameters.h"
#include "core/CompareSlots.h"

#include <thread>

using namespace t618;
using namespace t618::core;

namespace
{
/** The live values the slots capture and apply, as one map. */
struct LiveValues : SlotHost
{
    // Only the values are filled in; the other fields of the record keep their defaults.
    PresetData captureSlotState() const override
    {
        PresetData record;
        record.values = values;
        return record;
    }
    // Only the ids in the record are written: applying a record with gain alone leaves mix as it
    // was.
    void applyParameterValues (const PresetData& record) override
    {
        for (const auto& [id, v] : record.values)
            values[id] = v;
    }
    ParameterValueMap snapshotParameterValues() const override { return values; }

    ParameterValueMap values { { "gain", 1.0f }, { "mix", 50.0f } };
};

struct CompareSlotsTest : ::testing::Test
{
    LiveValues live;
    LoadedPresetState loaded;
    t618test::TableParameters table;
    ParameterRows rows { table.parameters };
    // Members are initialised in the order they are declared, and slots is built from live, loaded
    // and rows, so it has to stay below them.
    CompareSlots slots { live, loaded, rows };

    const ABSlotStore& store() const { return slots.getABSlots(); }

    // The join means the call has returned when this helper does. The test itself occupies the
    // message thread meanwhile, so the posted seeding cannot have run yet and a check for a
    // pending one is reliable.
    void restoreOnAnotherThread (const juce::String& name, const ParameterValueMap& baseline, bool hasBaseline)
    {
        std::thread host ([&] { slots.seedAfterRestore (name, baseline, hasBaseline); });
        host.join();
    }
};
} // namespace

TEST_F (CompareSlotsTest, ALoadSeedsBothSlotsAndThePresetsReferenceValuesFromTheLiveState)
{
    slots.seedFromLoad ("Warm");
    for (int slot = 0; slot < ABSlotStore::numSlots; ++slot)
    {
        EXPECT_EQ (store().getSlotName (slot), "Warm");
        EXPECT_EQ (store().getSlotBaseline (slot), live.values);
        EXPECT_EQ (store().getSlotRecord (slot).values, live.values);
    }
    EXPECT_EQ (loaded.getBaseline(), live.values);
    EXPECT_EQ (slots.snapshotParameterValues(), live.values);
}

TEST_F (CompareSlotsTest, TheReferenceValuesFollowTheCurrentSlot)
{
    slots.seedFromLoad ("Warm");
    slots.getABSlots().switchToSlot (1);
    // The map leaves out mix on purpose: the reference values must become exactly those of slot 1,
    // not a mixture with the ones the load set.
    const ParameterValueMap slotB { { "gain", 7.0f } };
    slots.getABSlots().setSlotBaseline (1, slotB);
    slots.resetBaselineFromSlot();
    EXPECT_EQ (loaded.getBaseline(), slotB);
}

struct RestoreCase
{
    const char* name;
    bool hasBaseline;
};

class CompareSlotsRestore : public CompareSlotsTest, public ::testing::WithParamInterface<RestoreCase>
{
};

TEST_P (CompareSlotsRestore, OnTheMessageThreadTheSlotsAreSeededAtOnce)
{
    const ParameterValueMap stored { { "gain", 3.0f } };
    slots.seedAfterRestore ("Warm", stored, GetParam().hasBaseline);
    EXPECT_FALSE (slots.isSeedingPending());
    EXPECT_EQ (store().getSlotName (0), "Warm");
    EXPECT_EQ (store().getSlotName (1), "Warm");
    // With the flag set the slots take the stored map, gain 3 alone. Without it the stored map is
    // ignored and the live values, gain 1 and mix 50, are used.
    EXPECT_EQ (store().getSlotBaseline (1), GetParam().hasBaseline ? stored : live.values);
}

TEST_P (CompareSlotsRestore, OffTheMessageThreadTheSlotsWaitForTheMessageThread)
{
    const ParameterValueMap stored { { "gain", 3.0f } };
    // The generation is noted before the restore, so the check at the end covers the restore and
    // the delayed seeding together: they may raise it by one only.
    const int before = loaded.getGeneration();
    restoreOnAnotherThread ("Warm", stored, GetParam().hasBaseline);

    EXPECT_TRUE (slots.isSeedingPending());
    EXPECT_EQ (store().getSlotName (0), "INIT") << "the store is touched on the message thread only";
    // The name in the loaded state is already set on the restoring thread, while the slots still
    // wait.
    EXPECT_EQ (loaded.getLeftSlotName(), "Warm");

    ASSERT_TRUE (t618test::pumpMessagesUntil ([this] { return ! slots.isSeedingPending(); }, 2000));
    EXPECT_EQ (store().getSlotName (0), "Warm");
    EXPECT_EQ (store().getSlotName (1), "Warm");
    EXPECT_EQ (store().getSlotBaseline (1), GetParam().hasBaseline ? stored : live.values);
    EXPECT_EQ (loaded.getGeneration(), before + 1);
}

INSTANTIATE_TEST_SUITE_P (WithAndWithoutStoredReferenceValues, CompareSlotsRestore,
                          ::testing::Values (RestoreCase { "WithReferenceValues", true },
                                             RestoreCase { "WithoutReferenceValues", false }),
                          [] (const auto& test) { return std::string (test.param.name); });

TEST_F (CompareSlotsTest, ALoadAfterARestoreOffTheMessageThreadMakesItsSeedingStale)
{
    restoreOnAnotherThread ("Old", {}, false);
    // The load comes while the seeding of the restore is still pending, so that seeding must find
    // itself outdated when its turn comes.
    slots.seedFromLoad ("New");
    const int afterLoad = loaded.getGeneration();

    // The result of the pump is not checked; what counts is that the names and the generation are
    // still those of the load afterwards.
    t618test::pumpMessagesUntil ([this] { return ! slots.isSeedingPending(); }, 2000);
    EXPECT_EQ (store().getSlotName (0), "New");
    EXPECT_EQ (store().getSlotName (1), "New");
    EXPECT_EQ (loaded.getGeneration(), afterLoad);
}
