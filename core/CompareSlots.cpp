#include "core/CompareSlots.h"

namespace t618::core
{
CompareSlots::CompareSlots (SlotHost& live, LoadedPresetState& loadedPreset, const ParameterRows& rows)
    : host (live), loaded (loadedPreset), parameterRows (rows)
{
}

CompareSlots::~CompareSlots() = default;

void CompareSlots::seedFromLoad (const juce::String& name)
{
    loaded.countSeeding(); // a seeding still left by an earlier restore is stale now
    store.seedBothSlots (name);
    resetBaselineFromSlot();
}

void CompareSlots::resetBaselineFromSlot()
{
    const auto& baseline = store.getSlotBaseline (juce::jlimit (0, 1, store.getCurrentSlot()));
    if (! baseline.empty())
        loaded.setBaseline (baseline);
}

void CompareSlots::seedAfterRestore (const juce::String& slotName, const ParameterValueMap& baseline, bool hasBaseline)
{
    const auto seeding = loaded.countSeeding();
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm != nullptr && mm->isThisTheMessageThread())
    {
        store.seedBothSlots (slotName);
        if (hasBaseline)
            store.setBothBaselines (baseline);
        return;
    }

    // The store is touched on the message thread only.
    loaded.leaveSeeding (seeding, slotName, hasBaseline ? baseline : ParameterValueMap {});
    seeder.triggerAsyncUpdate();
}

void CompareSlots::seedLeftSeeding()
{
    // A restore or preset load that seeded the slots since has made this one stale.
    const auto seeding = loaded.getLatestLeftSeeding();
    if (! seeding.has_value())
        return;
    store.seedBothSlots (seeding->slotName);
    if (! seeding->baseline.empty())
        store.setBothBaselines (seeding->baseline);
    loaded.advanceGeneration();
}
} // namespace t618::core
