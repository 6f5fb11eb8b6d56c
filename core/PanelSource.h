#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/BlockStamp.h"
#include "core/InstanceWindow.h"
#include "core/MeterSource.h"
#include "core/ParameterChangeMask.h"
#include "core/ParameterRows.h"
#include "core/WindowChains.h"

namespace t618::core
{
/** What the knob panel reads and drives of the instance: the host parameters its
    controls attach to, by row, and their change bits, the chains it hunts and
    switches sections out in, the level meters, what the instance keeps for its
    window (the meter mode, the flag that tells the host of a change), and whether
    audio still runs. InstanceView is the one implementation; the panel's tests
    stand in their own. Message thread. */
class PanelSource
{
public:
    virtual ~PanelSource() = default;

    /** The processor the parameters belong to: the panel's framework base is made
        on it, and tells the host of nothing through it. */
    virtual juce::AudioProcessor& getEditedProcessor() noexcept = 0;
    /** The host parameters by param::Index, which the controls attach to. */
    virtual const ParameterRows& getParameterRows() const noexcept = 0;
    /** Which parameters changed off the message thread, for the controls' next frame. */
    virtual ParameterChangeMask& getParameterChanges() noexcept = 0;
    virtual WindowChains& getWindowChains() noexcept = 0;

    /** The readouts' levels. */
    virtual MeterSource& getMeters() noexcept = 0;

    /** The meter mode is kept among its entries; the panel marks a change the host
        must learn of there, and its timer takes it. */
    virtual InstanceWindow& getWindow() noexcept = 0;

    /** When the last audio block started and how long it lasts. */
    virtual const BlockStamp& getBlockStamp() const noexcept = 0;
};
} // namespace t618::core
