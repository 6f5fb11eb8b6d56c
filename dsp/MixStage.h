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

    /** True while the blend is the processed signal alone: all wet, and no glide of
        the gains left. The mixer would then return wetBuffer exactly, so the chain
        skips the stage (the mixer keeps no other state that could drift). */
    bool passesWetAlone() const noexcept { return wetTarget == 1.0 && glideLeft == 0; }

    juce::AudioBuffer<double> wetBuffer;

private:
    juce::dsp::DryWetMixer<double> mixer { 0 };

    // The mixer's wet target and the samples its gains still glide, mirrored (the
    // framework's mixer does not tell).
    double wetTarget = 1.0;
    int glideLeft = 0;
    int glideLength = 0;

    JUCE_DECLARE_NON_COPYABLE (MixStage)
};
} // namespace t618::dsp
