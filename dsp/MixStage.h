#pragma once

#include <juce_dsp/juce_dsp.h>

namespace t618::dsp
{
/** Dry/wet blend at the end of the audio chain.

    The block handed to process() is the mixer's dry input; wetBuffer, which the
    chain fills with the processed signal just before the call, is its wet input.
    The mixer itself adds no delay: the chain has already delayed the dry copy by
    the processed path's latency.
*/
class MixStage
{
public:
    MixStage();

    void prepare (juce::dsp::ProcessSpec spec);

    /** dryFraction is the Mix parameter over 100: 0 is all processed, 1 all dry. */
    void setMix (float dryFraction);

    /** Blends wetBuffer (processed) with the given dry block and leaves the result in the block. */
    void process (juce::AudioBuffer<double>& dry);

    void reset();

    juce::AudioBuffer<double> wetBuffer;

private:
    juce::dsp::DryWetMixer<double> mixer { 0 };

    JUCE_DECLARE_NON_COPYABLE (MixStage)
};
} // namespace t618::dsp
