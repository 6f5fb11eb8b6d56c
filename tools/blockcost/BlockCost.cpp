// Runs one instance at 48 kHz in blocks of a given size, for instruction counts
// under callgrind that repeat from run to run (seeded drift, a stepped clock):
//
//   valgrind --tool=callgrind --collect-atstart=no
//            --toggle-collect='*runMeasuredBlocks*' t618_blockcost <block size> [setting]
//
// The totals callgrind prints cover the measured blocks only, whose number the
// tool prints; instructions per block are one over the other. Two block sizes
// give the fixed cost of a block and the cost of a sample: c(n) = fixed + n x
// perSample. The setting is a name from the fingerprint's table (t618_chainprint),
// "defaults" unless given; its later values are set from the start.
//
//   t618_blockcost --print <block size>
//
// prints a fingerprint of every setting's output at that block size (the later
// values arriving halfway), as t618_chainprint does at its own block sizes: a
// change meant to keep the output bit for bit keeps these lines too, also in
// short blocks (1, 32) that the fingerprint does not run.
//
// --mono before either form runs a mono instance (one channel in and out) instead.

#include "tools/chainprint/ChainRender.h"
#include "tools/common/SeededNoise.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace t618;
using namespace t618::chainprint;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kWarmUpSeconds = 0.5;
constexpr int kMeasuredSamples = 1 << 15;
constexpr int kNoiseSamples = 1 << 16;

int numChannels = 2;

/** Seeded noise, copied block by block into the host's float buffer (as the
    benchmark beside x42-eq does, the copy counts with the block). */
struct Noise
{
    t618tools::SeededNoise samples { kNoiseSamples };
    int position = 0;

    void fill (juce::AudioBuffer<float>& b)
    {
        const int n = b.getNumSamples();
        if (position + n > kNoiseSamples)
            position = 0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            b.copyFrom (ch, 0, samples.at (position, ch), n);
        position += n;
    }
};

void runBlock (core::PluginProcessor& p, juce::AudioBuffer<float>& b, Noise& noise)
{
    juce::MidiBuffer midi;
    noise.fill (b);
    p.processBlock (b, midi);
    clockNow += (juce::uint32) std::ceil (1000.0 * b.getNumSamples() / kRate);
}

// Callgrind counts inside this function only (--toggle-collect).
__attribute__ ((noinline)) void runMeasuredBlocks (core::PluginProcessor& p, juce::AudioBuffer<float>& b, Noise& noise,
                                                   int count)
{
    for (int i = 0; i < count; ++i)
        runBlock (p, b, noise);
}

std::unique_ptr<core::PluginProcessor> prepared (const Values& values, int block)
{
    auto p = makeProcessor (values);
    if (numChannels == 1)
    {
        juce::AudioProcessor::BusesLayout mono;
        mono.inputBuses.add (juce::AudioChannelSet::mono());
        mono.outputBuses.add (juce::AudioChannelSet::mono());
        p->setBusesLayout (mono);
    }
    p->setRateAndBufferSizeDetails (kRate, block);
    p->prepareToPlay (kRate, block);
    return p;
}

int measure (const Setting& setting, int block)
{
    auto values = setting.values;
    values.insert (values.end(), setting.later.begin(), setting.later.end());
    auto p = prepared (values, block);
    juce::AudioBuffer<float> b (numChannels, block);
    Noise noise;
    for (int i = 0; i < (int) (kWarmUpSeconds * kRate) / block; ++i)
        runBlock (*p, b, noise);

    const int count = std::max (1, kMeasuredSamples / block);
    runMeasuredBlocks (*p, b, noise, count);
    std::printf ("%s: %d blocks of %d samples measured\n", setting.name, count, block);
    return 0;
}

int printFingerprints (int block)
{
    for (const auto& s : settings())
    {
        auto p = prepared (s.values, block);
        juce::AudioBuffer<float> b (numChannels, block);
        Noise noise;
        const int total = (int) (renderSeconds * kRate);
        std::uint64_t hash = 1469598103934665603ull;
        for (int pos = 0; pos < total; pos += block)
        {
            if (pos <= total / 2 && total / 2 < pos + block)
                for (const auto& [id, v] : s.later)
                    setPlain (*p, *id, v);
            runBlock (*p, b, noise);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const float v = b.getSample (ch, i);
                    std::uint32_t bits;
                    std::memcpy (&bits, &v, sizeof bits);
                    hash = (hash ^ bits) * 1099511628211ull;
                }
        }
        std::printf ("%-18s %5d %016" PRIx64 "\n", s.name, block, hash);
    }
    return 0;
}

int usage (const char* program)
{
    std::fprintf (
        stderr,
        "usage: %s [--mono] <block size> [setting of t618_chainprint]\n       %s [--mono] --print <block size>\n",
        program, program);
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    const char* program = argv[0];
    if (argc > 1 && std::strcmp (argv[1], "--mono") == 0)
    {
        numChannels = 1;
        --argc;
        ++argv;
    }
    const bool print = argc > 1 && std::strcmp (argv[1], "--print") == 0;
    const int first = print ? 2 : 1;
    const int block = argc > first ? std::atoi (argv[first]) : 0;
    const char* settingName = argc > first + 1 ? argv[first + 1] : "defaults";
    const Setting* setting = nullptr;
    for (const auto& s : settings())
        if (std::strcmp (s.name, settingName) == 0)
            setting = &s;
    if (block <= 0 || setting == nullptr || argc > first + (print ? 1 : 2))
        return usage (program);

    juce::ScopedJuceInitialiser_GUI juce;
    juce::ScopedNoDenormals noDenormals;
    return print ? printFingerprints (block) : measure (*setting, block);
}
