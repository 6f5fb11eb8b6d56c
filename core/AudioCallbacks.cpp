// The host's audio thread enters here: sanitise, slice to the prepared block
// size, meter and tap each slice around the "main" chain, and silence any block
// whose output is not finite.
//
// The host's wrapper holds the callback lock (getCallbackLock()) around every call
// here, as the framework's AudioProcessor contract says; the oversampling switches
// and a new preparation take that same lock on the message thread, so neither
// overlaps a block. The block takes no lock of its own.

#include "core/PluginProcessor.h"

#include "core/AudioSanitise.h"
#include "core/SignalChains.h"

#include <cmath>

namespace t618::core
{
void PluginProcessor::stampBlockTime (int numSamples)
{
    const double rate = getSampleRate();
    stampBlock (juce::Time::getMillisecondCounter(),
                rate > 0.0 ? (juce::uint32) std::ceil ((double) numSamples * 1000.0 / rate) : 0u);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    stampBlockTime (buffer.getNumSamples());
    processBlockSafely (buffer);
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    stampBlockTime (buffer.getNumSamples());
    processBlockSafely (buffer);
}

template <typename Sample>
void PluginProcessor::processBlockSafely (juce::AudioBuffer<Sample>& buffer)
{
    sanitiseBuffer (buffer);

    // Nothing prepared yet (or the last preparation failed): pass the input through.
    if (! preparedOk.load())
        return;

    processInChunks (buffer);

    if (! isBufferFinite (buffer))
    {
        buffer.clear();
        reprepareRequested.store (true);
    }
}

template <typename Sample>
void PluginProcessor::processInChunks (juce::AudioBuffer<Sample>& buffer)
{
    const int m = lastPreparedBlockSize;
    const int n = buffer.getNumSamples();
    if (m <= 0 || n <= m)
    {
        processChain (buffer);
        return;
    }

    for (int pos = 0; pos < n; pos += m)
    {
        const int len = juce::jmin (m, n - pos);
        // A view of the caller's channels (no copy, no allocation up to 32 channels).
        juce::AudioBuffer<Sample> slice (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), pos, len);
        processChain (slice);
    }
}

// Meters and taps see the slice as it enters the chain and as it leaves it.
void PluginProcessor::processChain (juce::AudioBuffer<double>& slice)
{
    if (slice.getNumSamples() == 0)
    {
        meters.setAllIdle();
        return;
    }

    const int inputs = getMainBusNumInputChannels();
    meters.updateInputMeters (slice, inputs);
    pushAnalyserBlock (slice, analyser.analyserIn);
    chains->getMain().process (slice);
    pushAnalyserBlock (slice, analyser.analyserOut);
    meters.updateOutputMeters (slice, inputs);
}

void PluginProcessor::pushAnalyserBlock (const juce::AudioBuffer<double>& block, AnalyserTap& tap) noexcept
{
    // While bypassed (or with a broken bypass value) the analyser sees silence.
    const float bypass = chains->getMain().bypassForAnalyser.get();
    analyser.push (block, tap, bypass != 0.0f || std::isnan (bypass));
}

void PluginProcessor::processChain (juce::AudioBuffer<float>& slice)
{
    if (slice.getNumSamples() == 0)
    {
        meters.setAllIdle();
        return;
    }

    const int channels = slice.getNumChannels();
    const int samples = slice.getNumSamples();
    // Keeps the existing allocation when it is large enough, so prepared sizes never allocate.
    doubleScratch.setSize (channels, samples, false, false, true);
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* src = slice.getReadPointer (ch);
        double* dst = doubleScratch.getWritePointer (ch);
        for (int i = 0; i < samples; ++i)
            dst[i] = (double) src[i];
    }

    processChain (doubleScratch);

    for (int ch = 0; ch < channels; ++ch)
    {
        const double* src = doubleScratch.getReadPointer (ch);
        float* dst = slice.getWritePointer (ch);
        for (int i = 0; i < samples; ++i)
            dst[i] = (float) src[i];
    }
}

template void PluginProcessor::processBlockSafely (juce::AudioBuffer<float>&);
template void PluginProcessor::processBlockSafely (juce::AudioBuffer<double>&);
} // namespace t618::core
