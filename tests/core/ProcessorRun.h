#pragma once

// A processor as a host drives it in the chain tests: seeded drift, a clock that
// stands still, optional settings made before preparation, and fixed test signals.

#include "common/ProcessorValues.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace t618test
{
inline juce::uint32 standingProcessorClock()
{
    return 1000u;
}

using PlainSetting = std::pair<const juce::String*, float>;

/** Every parameter at its factory default: a new instance starts from the "Default"
    preset, which other tests in the same process may have written. */
inline void setFactoryDefaults (t618::core::PluginProcessor& p)
{
    for (const auto& spec : t618::parameterTable())
        setPlain (p, *spec.id, spec.defaultValue);
}

/** A prepared processor; settings are made as the host would, before preparation,
    over the factory defaults. */
inline std::unique_ptr<t618::core::PluginProcessor> makeProcessor (double rate, int block, int channels = 2,
                                                                   const std::vector<PlainSetting>& settings = {})
{
    auto p = std::make_unique<t618::core::PluginProcessor>();
    setFactoryDefaults (*p);
    if (channels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        EXPECT_TRUE (p->setBusesLayout (mono));
    }
    for (auto* chain : { &p->getChains().getMain(), &p->getChains().getIir() })
    {
        chain->variation().setSeed (1234);
        chain->setClock (&standingProcessorClock);
    }
    for (const auto& [id, value] : settings)
        setPlain (*p, *id, value);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

/** A deterministic test signal: two sines and a little noise-like wobble. */
inline double signalAt (int ch, long long i)
{
    const double t = (double) i;
    return 0.3 * std::sin (0.031 * t + ch) + 0.1 * std::sin (0.0071 * t * (ch + 1)) + 0.01 * std::sin (1.7 * t);
}

using Signal = std::function<double (int channel, long long sample)>;

template <typename T>
void fill (juce::AudioBuffer<T>& b, long long start, const Signal& signal = &signalAt)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, (T) signal (ch, start + i));
}

/** Runs total samples of the signal through p in blocks of size block, from sample
    offset of the signal on; returns the output per channel. */
template <typename T>
std::vector<std::vector<double>> run (t618::core::PluginProcessor& p, int channels, long long total, int block,
                                      long long offset = 0, const Signal& signal = &signalAt)
{
    std::vector<std::vector<double>> out ((size_t) channels);
    juce::AudioBuffer<T> b (channels, block);
    juce::MidiBuffer midi;
    for (long long pos = 0; pos < total; pos += block)
    {
        const int n = (int) std::min<long long> (block, total - pos);
        b.setSize (channels, n, false, false, true);
        fill (b, offset + pos, signal);
        p.processBlock (b, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch].push_back ((double) b.getSample (ch, i));
    }
    return out;
}
} // namespace t618test
