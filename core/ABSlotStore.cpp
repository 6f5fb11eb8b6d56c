/*
 * Keeps a record, a name and a baseline for each slot and exchanges parameter states with the
 * host. Live edits reach the current slot's record only when the host is captured, so a switch
 * saves them before it leaves the slot.
 */
#include "core/ABSlotStore.h"

namespace t618::core
{
ABSlotStore::ABSlotStore (SlotHost& slotHost) : host (slotHost)
{
}

int ABSlotStore::switchToSlot (unsigned int index)
{
    const auto b = (size_t) currentSlot;
    if (index == (unsigned int) currentSlot || index >= (unsigned int) numSlots)
        return nothingHappened;
    const auto a = (size_t) index;

    // Must come before applyParameterValues, which overwrites the live values.
    slotRecords[b] = host.captureSlotState();
    slotValid[b] = true;

    if (slotValid[a])
    {
        // Only the values the record holds: the bypass and the extras stay live.
        host.applyParameterValues (slotRecords[a]);
        currentSlot = (int) a;
        return appliedStoredSlot;
    }

    // An empty slot has nothing to apply: it takes the state just captured, and the live values
    // stay as they are.
    slotRecords[a] = slotRecords[b];
    slotValid[a] = true;
    slotNames[a] = slotNames[b];
    slotBaselines[a] = slotBaselines[b];
    currentSlot = (int) a;
    return copiedIntoEmptySlot;
}

void ABSlotStore::copySlotOver()
{
    const auto c = (size_t) currentSlot;
    // Mirrors the index: with two slots, 0 gives 1 and 1 gives 0.
    const auto o = (size_t) (numSlots - 1 - currentSlot);
    slotRecords[o] = host.captureSlotState();
    slotValid[o] = true;
    slotNames[o] = slotNames[c];
    slotBaselines[o] = slotBaselines[c];
}

void ABSlotStore::seedBothSlots (const juce::String& name)
{
    // Captured once, so the slots start out identical.
    const auto record = host.captureSlotState();
    const auto baseline = host.snapshotParameterValues();
    for (size_t i = 0; i < (size_t) numSlots; ++i)
    {
        slotRecords[i] = record;
        slotValid[i] = true;
        slotNames[i] = name;
        slotBaselines[i] = baseline;
    }
}

void ABSlotStore::setBothBaselines (const ParameterValueMap& baseline)
{
    for (auto& b : slotBaselines)
        b = baseline;
}
} // namespace t618::core
