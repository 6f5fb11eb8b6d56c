#pragma once

#include <juce_events/juce_events.h>

#include "core/ABSlotStore.h"
#include "core/CompareTarget.h"
#include "core/LoadedPresetState.h"
#include "core/ParameterRows.h"

namespace t618::core
{
/** The instance's A/B slots and what the window's compare reads beside them: the
    store, the loaded preset's reference values it keeps in step with the current
    slot, and the seeding of both slots after a session restore. A restore may run
    off the message thread, where the store is never touched: the seeding is then
    left with the loaded-preset record and done on the message thread's next turn.
    Message thread, but for seedAfterRestore. */
class CompareSlots : public CompareTarget
{
public:
    CompareSlots (SlotHost& live, LoadedPresetState& loadedPreset, const ParameterRows& rows);
    ~CompareSlots() override;

    ABSlotStore& getABSlots() noexcept override { return store; }
    const ABSlotStore& getABSlots() const noexcept { return store; }
    LoadedPresetState& getLoadedPreset() noexcept override { return loaded; }
    const ParameterRows& getParameterRows() const noexcept override { return parameterRows; }
    ParameterValueMap snapshotParameterValues() const override { return host.snapshotParameterValues(); }

    /** A preset load: both slots take the live state under name, and the preset's
        reference values the current slot's. A seeding an earlier restore left for
        the message thread is stale from now on. */
    void seedFromLoad (const juce::String& name);
    /** The loaded preset's reference values take the current slot's. */
    void resetBaselineFromSlot();
    /** A session restore, on whatever thread the host restores: both slots take the
        live state under slotName, and baseline when the session held one. */
    void seedAfterRestore (const juce::String& slotName, const ParameterValueMap& baseline, bool hasBaseline);
    /** True while a restore off the message thread waits to seed the slots. */
    bool isSeedingPending() const override { return seeder.isUpdatePending(); }

private:
    SlotHost& host;
    LoadedPresetState& loaded;
    const ParameterRows& parameterRows;
    ABSlotStore store { host };

    class Seeder : public juce::AsyncUpdater
    {
    public:
        explicit Seeder (CompareSlots& s) : slots (s) {}
        ~Seeder() override { cancelPendingUpdate(); }
        void handleAsyncUpdate() override { slots.seedLeftSeeding(); }

    private:
        CompareSlots& slots;
    };
    Seeder seeder { *this };

    void seedLeftSeeding();

    JUCE_DECLARE_NON_COPYABLE (CompareSlots)
};
} // namespace t618::core
