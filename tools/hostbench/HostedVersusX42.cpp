// The built bundle as a host runs it, beside x42-eq: the plug-in is loaded through
// the framework's VST 3 hosting (juce::VST3PluginFormat, the host side a DAW built
// on the framework has), so each block pays the host's and the wrapper's own work
// as well as the processor's. x42-eq runs through the LV2 C API on the same noise,
// in the same blocks, in the same iteration (tools/common/X42Eq.h). Every instance
// starts from the plug-in's factory defaults at 48 kHz and warms up for 0.5 s. Each
// iteration takes 1024 samples through, in turn: the plug-in in blocks of the
// benchmark's size, x42-eq in the same blocks, a second instance of the plug-in in
// one block of 1024 and, in mono, a stereo instance in the benchmark's blocks. A
// busy machine slows them alike.
//
// BM_HostedVersusX42/channels:<c>/block:<n>: c 1 (mono in and out) or 2, n the
// block size (32, 64, 1024). Counters: "t618_x" and "x42_x" (seconds of audio per
// second of CPU at n), "ratio" (t618_x / x42_x: above 1 the plug-in is the
// cheaper), "per_sample_vs_1024" (the plug-in's cost a sample at n over its cost
// a sample at 1024), "fixed_us" (what a block costs beyond its samples, as
// BM_VersusX42 works it out) and, in mono, "mono_vs_stereo" (the mono instance's
// cost over the stereo one's at n).
//
// The machine is shared: pin it to one core, give it the real-time scheduling an
// audio thread has, and compare medians of repetitions, for example
//
//   chrt -f 10 taskset -c 6 build/tools/t618_hostbench --benchmark_repetitions=10
//        --benchmark_report_aggregates_only=true
//
// T618_HOSTBENCH_BUNDLE=<path of a .vst3> runs another build's bundle instead.
//
// Under callgrind, what a block costs through the host lies in runPluginBlocks:
//
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*runPluginBlocks*'
//            build/tools/t618_hostbench --benchmark_filter='channels:2/block:32/'
//
// Each call of runPluginBlocks takes 1024 samples through (1024 / n blocks), and
// callgrind counts its calls (the benchmark's own runs to size the measurement
// included): instructions a block are the total over calls x 1024 / n. The calls it
// gives the plug-in's own functions count those outside the measured span too (the
// warm-up, the reference instance), so they give too many blocks.
// tools/hostbench/callgrind-split.sh does the run and splits a block's instructions
// into the host's, the wrapper's, the processor's outside the chain and the chain's.

#include <benchmark/benchmark.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "tools/common/SeededNoise.h"
#include "tools/common/VersusCounters.h"
#include "tools/common/X42Eq.h"

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr double kRate = 48000.0;
// Every block size divides this; the reference instance runs in blocks of it.
constexpr int kLongBlock = 1024;
constexpr double kWarmUpSeconds = 0.5;
constexpr double kNoiseSeconds = 4.0;

juce::File bundlePath()
{
    // Another build's bundle, to compare two builds in alternated runs.
    const auto other = juce::SystemStats::getEnvironmentVariable ("T618_HOSTBENCH_BUNDLE", {});
    if (other.isNotEmpty())
        return juce::File (other);
    // The module file lies in <bundle>/Contents/x86_64-linux/.
    return juce::File (T618_MODULE_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** The same seeded noise for all of them, cycled by whole long blocks. */
struct Noise : t618tools::SeededNoise
{
    Noise() : SeededNoise ((int) (kNoiseSeconds * kRate) / kLongBlock * kLongBlock) {}
};

/** An instance of the bundle hosted at the factory defaults, prepared for blocks of
    blockSize on numChannels in and out, with the host's buffer for them. */
struct HostedPlugin
{
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;

    HostedPlugin (juce::VST3PluginFormat& format, const juce::PluginDescription& description, int numChannels,
                  int blockSize)
        : buffer (numChannels, blockSize)
    {
        juce::String error;
        instance = format.createInstanceFromDescription (description, kRate, blockSize, error);
        if (instance == nullptr)
            return;
        const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        if (! instance->setBusesLayout (layout))
        {
            instance.reset();
            return;
        }
        // Not the user's Default preset, which would make the figures the machine's.
        for (auto* p : instance->getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
        instance->prepareToPlay (kRate, blockSize);
    }

    ~HostedPlugin()
    {
        if (instance != nullptr)
            instance->releaseResources();
    }

    /** 1024 samples from position on, in blocks of the buffer's size; the copy into
        the host's buffer is timed with the plug-in, as x42-eq reads its input where
        it lies and a host hands over a buffer it filled. */
    void run (const Noise& noise, long long position)
    {
        const int block = buffer.getNumSamples();
        for (int start = 0; start < kLongBlock; start += block)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.copyFrom (ch, 0, noise.at (position + start, ch), block);
            instance->processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }
    }
};

// Callgrind counts inside this function only (see the head comment).
__attribute__ ((noinline)) void runPluginBlocks (HostedPlugin& plugin, const Noise& noise, long long position)
{
    plugin.run (noise, position);
}

void BM_HostedVersusX42 (benchmark::State& state)
{
    const int channels = (int) state.range (0);
    const int block = (int) state.range (1);
    const int blocksPerLong = kLongBlock / block;

    t618tools::X42Eq x42 (kRate, channels, kLongBlock);
    if (! x42.isReady())
    {
        state.SkipWithError ("x42-eq is not installed (Debian: apt-get install x42-plugins): no comparison");
        return;
    }
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, bundlePath().getFullPathName());
    if (found.isEmpty())
    {
        state.SkipWithError ("the bundle was not found or did not load");
        return;
    }

    juce::ScopedNoDenormals noDenormals; // as a host's audio thread runs
    const Noise noise;
    HostedPlugin t618 (format, *found.getFirst(), channels, block);
    HostedPlugin reference (format, *found.getFirst(), channels, kLongBlock);
    std::unique_ptr<HostedPlugin> stereo;
    if (channels == 1)
        stereo = std::make_unique<HostedPlugin> (format, *found.getFirst(), 2, block);
    if (t618.instance == nullptr || reference.instance == nullptr || (stereo != nullptr && stereo->instance == nullptr))
    {
        state.SkipWithError ("the plug-in did not take the layout");
        return;
    }

    long long position = 0;
    auto runX42 = [&]
    {
        for (int b = 0; b < blocksPerLong; ++b)
        {
            const float* in[] { noise.at (position + b * block, 0), noise.at (position + b * block, 1) };
            x42.run (in, block);
            benchmark::DoNotOptimize (x42.output (0));
        }
    };

    for (; position < (long long) (kWarmUpSeconds * kRate); position += kLongBlock)
    {
        t618.run (noise, position);
        runX42();
        reference.run (noise, position);
        if (stereo != nullptr)
            stereo->run (noise, position);
    }

    double t618Seconds = 0.0, x42Seconds = 0.0, referenceSeconds = 0.0, stereoSeconds = 0.0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        runPluginBlocks (t618, noise, position);
        const auto t1 = std::chrono::steady_clock::now();
        runX42();
        const auto t2 = std::chrono::steady_clock::now();
        reference.run (noise, position);
        const auto t3 = std::chrono::steady_clock::now();
        if (stereo != nullptr)
            stereo->run (noise, position);
        const auto t4 = std::chrono::steady_clock::now();
        t618Seconds += t618tools::secondsBetween (t0, t1);
        x42Seconds += t618tools::secondsBetween (t1, t2);
        referenceSeconds += t618tools::secondsBetween (t2, t3);
        stereoSeconds += t618tools::secondsBetween (t3, t4);
        position += kLongBlock;
    }

    t618tools::setVersusCounters (state, kRate, kLongBlock, blocksPerLong, t618Seconds, x42Seconds, referenceSeconds);
    if (stereo != nullptr)
        state.counters["mono_vs_stereo"] = t618Seconds / stereoSeconds;
}
} // namespace

BENCHMARK (BM_HostedVersusX42)
    ->ArgNames ({ "channels", "block" })
    ->ArgsProduct ({ { 2, 1 }, { 32, 64, kLongBlock } })
    ->MinTime (2.0)
    ->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Loading a bundle and creating its instances wants the framework's message
    // manager, as in a host.
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
