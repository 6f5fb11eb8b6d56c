// Whole-instance cost of one stereo plug-in, as a host drives it.
//
// BM_Chain/<rate>/<os>/<hammer>: 512-sample blocks; counters "per_ch_sample" (time
// per channel-sample) and "realtime_x" (seconds of audio processed per second of
// CPU: 100 means 1 % of a core).
// BM_ChainBlock64/<os>/<hammer>: 64-sample blocks at 48 kHz; each block is timed
// on its own and "p99_us" is the 99th-percentile block time in microseconds.

#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618::core;
using namespace t618::dsp;

namespace
{
constexpr int kChannels = 2;

// Converts the plain value to the host's 0 to 1 scale through the parameter's own range. An id the
// tree does not know is skipped silently, so the run would go on with that setting unchanged.
void setPlain (PluginProcessor& p, const juce::String& id, float plain)
{
    if (auto* r = p.getValueTreeState().getParameter (id))
        r->setValueNotifyingHost (r->convertTo0to1 (plain));
}

// Both switches are set before prepareToPlay, so preparation already sees the configuration under
// test. The rate and block size are stored on the processor first, since prepareToPlay does not
// record them itself.
std::unique_ptr<PluginProcessor> makeInstance (double rate, int block, bool os, bool hammer)
{
    auto p = std::make_unique<PluginProcessor>();
    setPlain (*p, ids::osBtn, os ? 1.0f : 0.0f);
    setPlain (*p, ids::hammerActvBtn, hammer ? 1.0f : 0.0f);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

// `start` is the absolute index of the first sample, so successive blocks continue both sines
// without a jump. The `ch` term shifts the 220 Hz phase by one radian per channel, so left and
// right differ.
void fill (juce::AudioBuffer<float>& b, long long start, double rate)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const double t = (double) (start + i) / rate;
            b.setSample (
                ch, i,
                (float) (0.3 * std::sin (2.0 * M_PI * 220.0 * t + ch) + 0.1 * std::sin (2.0 * M_PI * 3100.0 * t)));
        }
}

void BM_Chain (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const bool os = state.range (1) != 0;
    const bool hammer = state.range (2) != 0;
    constexpr int block = 512;

    auto p = makeInstance (rate, block, os, hammer);
    juce::AudioBuffer<float> source (kChannels, block), work (kChannels, block);
    juce::MidiBuffer midi;
    fill (source, 0, rate);

    for (auto _ : state)
    {
        // processBlock overwrites its buffer, so each pass needs fresh input. The copy is inside
        // the timed loop and counts towards the result.
        work.makeCopyOf (source, true);
        p->processBlock (work, midi);
        benchmark::DoNotOptimize (work.getReadPointer (0));
    }

    const auto frames = (double) state.iterations() * block;
    state.SetItemsProcessed ((int64_t) (frames * kChannels));
    // Rate plus invert yields elapsed time divided by the count: 1,024,000 channel-samples in
    // 10.24 ms read as 10 ns.
    state.counters["per_ch_sample"] =
        benchmark::Counter (frames * kChannels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["realtime_x"] = benchmark::Counter (frames / rate, benchmark::Counter::kIsRate);
}

void BM_ChainBlock64 (benchmark::State& state)
{
    const bool os = state.range (0) != 0;
    const bool hammer = state.range (1) != 0;
    constexpr double rate = 48000.0;
    constexpr int block = 64;

    auto p = makeInstance (rate, block, os, hammer);
    juce::AudioBuffer<float> work (kChannels, block);
    juce::MidiBuffer midi;
    std::vector<double> times;
    // Reserved up front so that recording never reallocates during the run; once the capacity is
    // reached, later blocks go unrecorded.
    times.reserve (1 << 20);
    long long pos = 0;

    for (auto _ : state)
    {
        // The signal is generated outside the t0 to t1 span, so p99_us leaves it out, while the
        // benchmark's own time per iteration includes it.
        fill (work, pos, rate);
        pos += block;
        const auto t0 = std::chrono::steady_clock::now();
        p->processBlock (work, midi);
        const auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize (work.getReadPointer (0));
        if (times.size() < times.capacity())
            times.push_back (std::chrono::duration<double, std::micro> (t1 - t0).count());
    }

    if (! times.empty())
    {
        // With 200 times, 0.99 * 199 = 197.01 gives index 197. A single time gives index 0.
        const auto k = (size_t) std::floor (0.99 * (double) (times.size() - 1));
        std::nth_element (times.begin(), times.begin() + (long) k, times.end());
        state.counters["p99_us"] = times[k];
    }
    // The time the block lasts when played, 64 / 48000 s or about 1333 us, to set p99_us against.
    state.counters["block_budget_us"] = 1.0e6 * block / rate;
}
} // namespace

BENCHMARK (BM_Chain)
    ->ArgNames ({ "rate", "os", "hammer" })
    ->ArgsProduct ({ { 44100, 48000, 96000, 192000 }, { 0, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

BENCHMARK (BM_ChainBlock64)
    ->ArgNames ({ "os", "hammer" })
    ->ArgsProduct ({ { 0, 1 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);
