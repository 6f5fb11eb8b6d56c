#pragma once

#include "model/PresetData.h"

#include <array>
#include <map>

namespace t618::core
{
/** Parameter values by id: a slot's or a preset's reference values. */
using ParameterValueMap = std::map<juce::String, float>;

/** What the A/B store needs of the live parameter values (LiveParameterValues). */
class SlotHost
{
public:
    virtual ~SlotHost() = default;

    /** The live settings without bypass and extras. */
    virtual PresetData captureSlotState() const = 0;
    /** Applies each value that differs inside a host gesture, with the chain's
        preset crossfade. */
    virtual void applyParameterValues (const PresetData& record) = 0;
    /** Every parameter's current plain value, bypass and "Dump Info" included. */
    virtual ParameterValueMap snapshotParameterValues() const = 0;
};

/** The two compare slots of an instance. The live parameters always belong to the
    current slot; the other one holds a stored record. Slots live only in memory:
    they are not saved with the session and never hold the bypass or extras.

    Message thread only; the store has no lock of its own.
*/
class ABSlotStore
{
public:
    explicit ABSlotStore (SlotHost& host);

    static constexpr int numSlots = 2;

    enum SwitchResult
    {
        nothingHappened = 0,
        copiedIntoEmptySlot = 1,
        appliedStoredSlot = 2
    };

    /** Moves to slot index; see SwitchResult. An index that is current or above 1
        does nothing. */
    int switchToSlot (unsigned int index);

    /** The other slot becomes a copy of the live state, with the current slot's name
        and reference values. */
    void copySlotOver();

    /** Both slots take the live state under name (a preset load, the startup
        preset, a session restore). The current slot stays. */
    void seedBothSlots (const juce::String& name);

    /** Both slots' reference values. */
    void setBothBaselines (const ParameterValueMap& baseline);

    int getCurrentSlot() const noexcept { return currentSlot; }

    // A slot's name and reference values (index 0 or 1); the window keeps the
    // current slot's up to date before it switches or copies.
    const juce::String& getSlotName (int index) const noexcept { return slotNames[(size_t) index]; }
    void setSlotName (int index, const juce::String& name) { slotNames[(size_t) index] = name; }
    const ParameterValueMap& getSlotBaseline (int index) const noexcept { return slotBaselines[(size_t) index]; }
    void setSlotBaseline (int index, const ParameterValueMap& baseline) { slotBaselines[(size_t) index] = baseline; }

    const PresetData& getSlotRecord (int index) const noexcept { return slotRecords[(size_t) index]; }
    bool isSlotValid (int index) const noexcept { return slotValid[(size_t) index]; }

private:
    SlotHost& host;
    int currentSlot = 0;
    std::array<juce::String, numSlots> slotNames { "INIT", "INIT" };
    std::array<ParameterValueMap, numSlots> slotBaselines;
    std::array<PresetData, numSlots> slotRecords;
    std::array<bool, numSlots> slotValid { false, false };
};
} // namespace t618::core
