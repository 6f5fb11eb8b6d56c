#pragma once

#include <juce_dsp/juce_dsp.h>

#include "dsp/DelayLine.h"
#include "dsp/LinearRamp.h"

#include <memory>

namespace t618::dsp
{
/** The chain's bypass: a 20 ms crossfade between the processed signal and the input
    delayed by the chain latency, so switching never clicks and a bypassed chain
    stays in time with its own output. The delay line keeps running in step while
    the chain processes, so a switch finds it filled.
*/
class BypassCrossfade
{
public:
    BypassCrossfade();

    enum class Path
    {
        processed,
        crossfade,
        bypassed
    };

    /** Sizes the dry copy and the line (for delays up to the chain latency), and
        stands the ramp at the bypass state. */
    void prepare (const juce::dsp::ProcessSpec& spec, bool bypassed, int chainLatency);

    /** This block's path. switchesAtOnce: the chain cannot crossfade now (the
        measurement chain, polarity inverted or fading, the reset block), so bypass
        either holds or is dropped at once. */
    Path choosePath (bool bypassOn, bool switchesAtOnce) noexcept;

    /** Before the chain runs on a crossfading block: keeps the delayed input. */
    void captureDry (const juce::AudioBuffer<double>& buffer);
    /** The delayed input captureDry kept. */
    const juce::AudioBuffer<double>& getDry() const noexcept { return dryBuffer; }
    /** After it ran: blends the delayed input in along the ramp. */
    void blendDry (juce::AudioBuffer<double>& buffer) noexcept;

    /** Makes the block the input delayed by the chain latency. */
    void delayBypassed (juce::AudioBuffer<double>& buffer) noexcept;

    DelayLine& getDelayLine() noexcept { return *delay; }
    const LinearRamp& getRamp() const noexcept { return ramp; }

private:
    LinearRamp ramp;
    std::unique_ptr<DelayLine> delay;
    juce::AudioBuffer<double> dryBuffer;
};
} // namespace t618::dsp
