#include "dsp/MixStage.h"

#include "dsp/PageTouch.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
namespace
{
// The framework mixer's gain glide.
constexpr double glideSeconds = 0.05;
} // namespace

MixStage::MixStage() : wetBuffer (1, 4096)
{
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::linear);
    mixer.setWetLatency (0.0);
}

void MixStage::prepare (juce::dsp::ProcessSpec spec)
{
    const int channels = (int) spec.numChannels, samples = (int) spec.maximumBlockSize;
    if (wetBuffer.getNumChannels() != channels || wetBuffer.getNumSamples() != samples)
    {
        wetBuffer.setSize (channels, samples);
        touchChannels (wetBuffer); // before the clearing below: see touchPages
    }

    wetBuffer.clear();
    mixer.reset();
    mixer.prepare (spec);
    glideLength = (int) std::floor (glideSeconds * spec.sampleRate);
    glideLeft = 0;
}

void MixStage::setMix (float dryFraction)
{
    // The mixer limits the proportion to 0..1 itself; limiting first keeps its range check quiet.
    const auto wet = juce::jlimit (0.0, 1.0, (double) (1.0f - dryFraction));
    mixer.setWetMixProportion (wet);
    if (wet != wetTarget)
    {
        wetTarget = wet;
        glideLeft = std::max (0, glideLength);
    }
}

void MixStage::process (juce::AudioBuffer<double>& dry)
{
    mixer.pushDrySamples (juce::dsp::AudioBlock<const double> (dry));
    mixer.mixWetSamples (juce::dsp::AudioBlock<double> (wetBuffer));
    glideLeft = std::max (0, glideLeft - wetBuffer.getNumSamples());

    // Resizes only when the sizes differ, reusing the block's memory where it can.
    dry.makeCopyOf (wetBuffer, true);
}

void MixStage::reset()
{
    mixer.reset();
    glideLeft = 0;
}
} // namespace t618::dsp
