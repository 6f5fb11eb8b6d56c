#include <gtest/gtest.h>

#include "core/AudioSanitise.h"
#include "core/PluginProcessor.h"

#include <limits>

using namespace t618;
using namespace t618::core;
using namespace t618::dsp;

namespace
{
juce::AudioBuffer<float> rampBuffer (int channels, int samples)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, 0.001f * (float) (i + 1) * (ch == 0 ? 1.0f : -1.0f));
    return b;
}
} // namespace

TEST (AudioCallbacks, SanitiseZeroesOnlyNonFiniteSamples)
{
    juce::AudioBuffer<double> b (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            b.setSample (ch, i, 1.0e300 * (i % 2 == 0 ? 1 : -1));
    b.setSample (0, 10, std::numeric_limits<double>::quiet_NaN());
    b.setSample (1, 3, std::numeric_limits<double>::infinity());
    b.setSample (1, 4, -std::numeric_limits<double>::infinity());
    sanitiseBuffer (b);
    EXPECT_EQ (b.getSample (0, 10), 0.0);
    EXPECT_EQ (b.getSample (1, 3), 0.0);
    EXPECT_EQ (b.getSample (1, 4), 0.0);
    EXPECT_EQ (b.getSample (0, 11), -1.0e300);
    EXPECT_EQ (b.getSample (1, 5), -1.0e300);
    EXPECT_TRUE (isBufferFinite (b));
}

TEST (AudioCallbacks, AudioBeforeAValidPrepareGoesThroughUntouched)
{
    struct Case
    {
        double rate;
        int block;
    };
    const Case cases[] = { { 0.0, 0 },
                           { std::numeric_limits<double>::quiet_NaN(), 512 },
                           { 48000.0, 0 },
                           { -44100.0, 256 },
                           { std::numeric_limits<double>::infinity(), 256 } };
    for (const auto& c : cases)
    {
        PluginProcessor p;
        if (c.rate != 0.0 || c.block != 0)
            p.prepareToPlay (c.rate, c.block);
        EXPECT_FALSE (p.preparedOk.load());
        auto buffer = rampBuffer (2, 300);
        const auto original = rampBuffer (2, 300);
        buffer.setSample (1, 7, std::numeric_limits<float>::quiet_NaN());
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 300; ++i)
                EXPECT_EQ (buffer.getSample (ch, i), (ch == 1 && i == 7) ? 0.0f : original.getSample (ch, i));
    }
}

TEST (AudioCallbacks, BlockDurationIsRoundedUpToWholeMilliseconds)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    juce::MidiBuffer midi;
    struct Case
    {
        int samples;
        juce::uint32 ms;
    };
    for (const auto& c : { Case { 441, 10 }, Case { 442, 11 }, Case { 0, 0 } })
    {
        juce::AudioBuffer<float> b (2, c.samples);
        b.clear();
        p.processBlock (b, midi);
        EXPECT_EQ (p.blockDurationMs.load(), c.ms) << c.samples;
    }
}
