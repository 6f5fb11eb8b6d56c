#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ABSlotStore.h"
#include "core/ParameterRows.h"
#include "core/SessionWindowState.h"
#include "model/PresetData.h"

namespace t618::dsp
{
class SubProcessor;
}

namespace t618::core
{
/** The instance's live parameter values as records: captured for a preset or an
    A/B slot, and made live again inside host gestures with the chain's preset
    crossfade around them. The extras a preset carries come from the window state.
    Message thread. */
class LiveParameterValues : public SlotHost
{
public:
    LiveParameterValues (const ParameterRows& rows, const SessionWindowState& windowState,
                         dsp::SubProcessor& mainChain);

    /** The live state as a preset record (every parameter but "Dump Info", and the extras). */
    PresetData capture (const juce::String& name, const juce::String& note) const;

    /** The live state for an A/B slot: no bypass, no extras. */
    PresetData captureSlotState() const override;
    /** Every value of the record that differs from the live one, each in a host
        gesture, with the chain's preset crossfade around them. */
    void applyParameterValues (const PresetData& record) override;
    /** Every parameter's plain value by id. */
    ParameterValueMap snapshotParameterValues() const override;

    /** Asks the chain to crossfade over a change of many values (before and after it). */
    void requestPresetRamp() noexcept;

private:
    // The owner's rows: a capture looks up no id, an apply only the record's.
    const ParameterRows& rows;
    const SessionWindowState& window;
    dsp::SubProcessor& chain;

    JUCE_DECLARE_NON_COPYABLE (LiveParameterValues)
};
} // namespace t618::core
