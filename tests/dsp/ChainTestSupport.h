#pragma once

// A chain on its own, as the processor would run it: seeded drift, a clock that
// stands still, settings stored before preparation, and a fixed test signal.

#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace t618test
{
inline juce::uint32 standingClock()
{
    return 1000u;
}

/** Three sines, 0.8 to 3.1 kHz at 48 kHz: far enough above the subsonic filter that
    it barely colours a crossfade of them, and low enough that a high-pass acts. */
inline double chainSignalAt (int channel, long long i)
{
    const double t = (double) i;
    return 0.3 * std::sin (0.196 * t + channel) + 0.2 * std::sin (0.41 * t + 0.3 * channel)
           + 0.15 * std::sin (0.105 * t * (1 + channel));
}

using Setting = std::pair<const juce::String*, float>;

struct TestChain
{
    t618::dsp::RateContext rates;
    t618::dsp::SubProcessor chain;
    long long position = 0;
    std::vector<std::vector<double>> output;
    double (*signal) (int channel, long long i) = &chainSignalAt;

    TestChain (const juce::String& name, double rate, int blockSize, int channels,
               const std::vector<Setting>& settings = {})
        : chain (rates, name), output ((size_t) channels)
    {
        rates.setSampleRate (rate);
        if (chain.isMain())
            chain.bindSmoothedParameters();
        chain.seedRandomSources (1234);
        chain.setClock (&standingClock);
        for (const auto& [id, value] : settings)
            chain.setParameter (*id, value);
        chain.prepare (blockSize, channels, rate);
    }

    void set (const juce::String& id, float value) { chain.setParameter (id, value); }

    /** total samples of the test signal in blocks of blockSize; the output is kept. */
    void run (long long total, int blockSize)
    {
        const int channels = (int) output.size();
        juce::AudioBuffer<double> b (channels, blockSize);
        for (long long done = 0; done < total; done += blockSize)
        {
            const int n = (int) std::min<long long> (blockSize, total - done);
            b.setSize (channels, n, false, false, true);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    b.setSample (ch, i, signal (ch, position + i));
            chain.process (b);
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    output[(size_t) ch].push_back (b.getSample (ch, i));
            position += n;
        }
    }

    double out (int channel, long long i) const { return output[(size_t) channel][(size_t) i]; }
};

/** value(p) of a chain crossfade of the given length from 0 towards 1 (rising) or
    from 1 towards 0, p samples after it started. */
inline double fadeValue (long long p, int length, bool rising)
{
    const double v = p <= 0 ? 0.0 : (p < length ? (double) p / (double) length : 1.0);
    return rising ? v : 1.0 - v;
}
} // namespace t618test
