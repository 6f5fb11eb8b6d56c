// One stereo instance of the plug-in beside x42-eq (a plain linear 4-band EQ with
// shelves, high-pass and low-pass, every section on and every gain away from 0 dB
// so none of it can be skipped), on the same noise, in the same run, at 48 kHz
// after 0.5 s of warm-up. Each iteration processes 1024 samples through each of
// three in turn and times them: the plug-in prepared for and run in blocks of the
// benchmark's size, x42-eq in the same blocks, and a second instance of the
// plug-in in one block of 1024. A busy machine slows all three alike.
//
// BM_VersusX42/setting:<s>/block:<n>: setting 0 the factory defaults, 1 oversampling
// and the Hammer on, 2 every band at +6 dB (with its drift), both shelves, both
// filters, Tremor 0.5 and voicing +50; n the block size (32, 64, 256, 1024).
// Counters: "t618_x" and "x42_x" (seconds of audio per second of CPU at n; 100
// means 1 % of one core), "ratio" (t618_x / x42_x), "per_sample_vs_1024" (the
// plug-in's cost per sample at n over its cost per sample at 1024) and "fixed_us"
// (what a block costs beyond its samples, from the two: for blocks of n taking
// F + n s each, F = (time at n - time at 1024) / (1024 / n - 1) per 1024 samples).
// The machine is shared and wall-clock figures wander: compare medians of
// repetitions (--benchmark_repetitions=5 --benchmark_report_aggregates_only=true).
//
// x42-eq is only run, as a yardstick: its LV2 bundle (Debian package x42-plugins,
// `apt-get install x42-plugins`) is loaded with dlopen from LV2_PATH or the usual
// LV2 folders. Without it, or without the LV2 headers (lv2-dev) at build time, the
// benchmark skips itself with a message.

#include <benchmark/benchmark.h>

#include "core/PluginProcessor.h"
#include "model/Identifiers.h"
#include "model/ParameterTable.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#if T618_HAVE_LV2
#include "tools/common/SeededNoise.h"
#include "tools/common/VersusCounters.h"
#include "tools/common/X42Eq.h"
#endif

using namespace t618;

namespace
{
constexpr double kRate = 48000.0;
// Every block size divides this; the reference instance runs in blocks of it.
constexpr int kLongBlock = 1024;
constexpr int kChannels = 2;
constexpr double kWarmUpSeconds = 0.5;
constexpr double kNoiseSeconds = 4.0;

/** The same seeded noise for all of them, cycled by whole long blocks. */
struct Noise : t618tools::SeededNoise
{
    Noise() : SeededNoise ((int) (kNoiseSeconds * kRate) / kLongBlock * kLongBlock) {}
};

void setPlain (core::PluginProcessor& p, const juce::String& id, float plain)
{
    if (auto* r = p.getValueTreeState().getParameter (id))
        r->setValueNotifyingHost (r->convertTo0to1 (plain));
}

/** A prepared instance at one of the benchmark's settings, from the factory
    defaults (not the user's Default preset, which would make the figures the
    machine's). */
std::unique_ptr<core::PluginProcessor> makeT618 (int setting, int blockSize)
{
    auto p = std::make_unique<core::PluginProcessor>();
    for (const auto& spec : parameterTable())
        setPlain (*p, *spec.id, spec.defaultValue);

    if (setting == 1)
    {
        setPlain (*p, ids::osBtn, 1.0f);
        setPlain (*p, ids::hammerActvBtn, 1.0f);
    }
    else if (setting == 2)
    {
        for (const auto* id : { &ids::eq1GainSldr, &ids::eq2GainSldr, &ids::eq3GainSldr, &ids::eq4GainSldr })
            setPlain (*p, *id, 6.0f);
        setPlain (*p, ids::lsfGainSldr, 0.5f);
        setPlain (*p, ids::hsGainSldr, 0.5f);
        setPlain (*p, ids::hpfSldr, 4.0f);
        setPlain (*p, ids::lpfSldr, 4.0f);
        setPlain (*p, ids::trGainSldr, 0.5f);
        setPlain (*p, ids::voicingSldr, 50.0f);
    }

    p->setRateAndBufferSizeDetails (kRate, blockSize);
    p->prepareToPlay (kRate, blockSize);
    return p;
}

void BM_VersusX42 (benchmark::State& state)
{
#if ! T618_HAVE_LV2
    state.SkipWithError ("built without the LV2 headers (lv2-dev): no x42-eq comparison");
    return;
#else
    t618tools::X42Eq x42 (kRate, kChannels, kLongBlock);
    if (! x42.isReady())
    {
        state.SkipWithError ("x42-eq is not installed (Debian: apt-get install x42-plugins): no comparison");
        return;
    }

    juce::ScopedNoDenormals noDenormals; // as a host's audio thread runs
    const Noise noise;
    const int setting = (int) state.range (0);
    const int block = (int) state.range (1);
    const int blocksPerLong = kLongBlock / block;
    auto t618 = makeT618 (setting, block);
    auto reference = makeT618 (setting, kLongBlock);
    juce::AudioBuffer<float> work (kChannels, block), longWork (kChannels, kLongBlock);
    juce::MidiBuffer midi;

    // The copy into the host's buffer is timed with the plug-in: x42-eq reads its
    // input where it lies, a VST 3 host hands over a buffer it filled.
    long long position = 0;
    auto runT618 = [&]
    {
        for (int b = 0; b < blocksPerLong; ++b)
        {
            for (int ch = 0; ch < kChannels; ++ch)
                work.copyFrom (ch, 0, noise.at (position + b * block, ch), block);
            t618->processBlock (work, midi);
            benchmark::DoNotOptimize (work.getReadPointer (0));
        }
    };
    auto runX42 = [&]
    {
        for (int b = 0; b < blocksPerLong; ++b)
        {
            const float* in[] { noise.at (position + b * block, 0), noise.at (position + b * block, 1) };
            x42.run (in, block);
            benchmark::DoNotOptimize (x42.output (0));
        }
    };
    auto runReference = [&]
    {
        for (int ch = 0; ch < kChannels; ++ch)
            longWork.copyFrom (ch, 0, noise.at (position, ch), kLongBlock);
        reference->processBlock (longWork, midi);
        benchmark::DoNotOptimize (longWork.getReadPointer (0));
    };

    for (; position < (long long) (kWarmUpSeconds * kRate); position += kLongBlock)
    {
        runT618();
        runX42();
        runReference();
    }

    double t618Seconds = 0.0, x42Seconds = 0.0, referenceSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        runT618();
        const auto t1 = std::chrono::steady_clock::now();
        runX42();
        const auto t2 = std::chrono::steady_clock::now();
        runReference();
        const auto t3 = std::chrono::steady_clock::now();
        t618Seconds += t618tools::secondsBetween (t0, t1);
        x42Seconds += t618tools::secondsBetween (t1, t2);
        referenceSeconds += t618tools::secondsBetween (t2, t3);
        position += kLongBlock;
    }

    t618tools::setVersusCounters (state, kRate, kLongBlock, blocksPerLong, t618Seconds, x42Seconds, referenceSeconds);
#endif
}
} // namespace

BENCHMARK (BM_VersusX42)
    ->ArgNames ({ "setting", "block" })
    ->ArgsProduct ({ { 0, 1, 2 }, { 32, 64, 256, kLongBlock } })
    ->MinTime (2.0)
    ->Unit (benchmark::kMicrosecond);
