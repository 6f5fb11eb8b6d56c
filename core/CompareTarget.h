#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ABSlotStore.h"
#include "core/LoadedPresetState.h"
#include "core/ParameterRows.h"

namespace t618::core
{
/** What the window's A/B compare reads and keeps in the instance: the two slots,
    the loaded preset's baseline and restore count, and the live values it compares
    with them. CompareSlots is the one implementation. Message thread. */
class CompareTarget
{
public:
    virtual ~CompareTarget() = default;

    virtual ABSlotStore& getABSlots() noexcept = 0;
    virtual LoadedPresetState& getLoadedPreset() noexcept = 0;
    /** The host parameters by param::Index, whose live values the changed dot compares. */
    virtual const ParameterRows& getParameterRows() const noexcept = 0;
    /** Every parameter's plain value by id. */
    virtual ParameterValueMap snapshotParameterValues() const = 0;
    /** A restore on another thread whose seeding of the slots has not run yet. */
    virtual bool isSeedingPending() const = 0;
};
} // namespace t618::core
