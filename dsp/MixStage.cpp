#include "dsp/MixStage.h"

namespace t618::dsp
{
MixStage::MixStage() : wetBuffer (1, 4096)
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0);
}

void MixStage::prepare (juce::dsp::ProcessSpec spec)
{
    const int channels = (int) spec.numChannels, samples = (int) spec.maximumBlockSize;
    if (wetBuffer.getNumChannels() != channels || wetBuffer.getNumSamples() != samples)
        wetBuffer.setSize (channels, samples);

    wetBuffer.clear();
    mixer.reset();
    mixer.prepare (spec);
}

void MixStage::setMix (float dryFraction)
{
    // The mixer limits the proportion to 0..1 itself; limiting first keeps its range check quiet.
    const auto wet = (double) (1.0f - dryFraction);
    mixer.setWetMixProportion (juce::jlimit (0.0, 1.0, wet));
}

void MixStage::process (juce::AudioBuffer<double>& dry)
{
    mixer.pushDrySamples (juce::dsp::AudioBlock<const double> (dry));
    mixer.mixWetSamples (juce::dsp::AudioBlock<double> (wetBuffer));

    // Resizes only when the sizes differ, reusing the block's memory where it can.
    dry.makeCopyOf (wetBuffer, true);
}

void MixStage::reset()
{
    mixer.reset();
}
} // namespace t618::dsp
