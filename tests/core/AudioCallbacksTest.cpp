#include <gtest/gtest.h>

#include "ProcessorRun.h"
#include "common/DoubleBits.h"
#include "core/AudioSanitise.h"
#include "core/PluginProcessor.h"
#include "dsp/VectorLoops.h"
#include "model/Identifiers.h"

#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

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
        EXPECT_FALSE (p.getPreparation().isPrepared());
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
        EXPECT_EQ (p.getBlockStamp().getBlockDurationMs(), c.ms) << c.samples;
    }
}

// Short blocks share a reading of the clock, yet the stamp keeps up with them: after
// a pause, less than 9 ms of audio in 32-sample blocks moves it past the pause, a
// new block size is stamped with its first block, and a long block is stamped each
// time.
TEST (AudioCallbacks, BlockStampKeepsUpWithShortBlocks)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 1024);
    p.prepareToPlay (48000.0, 1024);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> shortBlock (2, 32), longBlock (2, 1024);
    shortBlock.clear();
    longBlock.clear();

    p.processBlock (shortBlock, midi);
    const juce::uint32 first = p.getBlockStamp().getLastBlockStartMs();
    EXPECT_EQ (p.getBlockStamp().getBlockDurationMs(), 1u);
    juce::Thread::sleep (40);
    for (int b = 0; b < 13; ++b) // 416 samples, 8.7 ms
        p.processBlock (shortBlock, midi);
    EXPECT_GE (p.getBlockStamp().getLastBlockStartMs() - first, 40u);

    juce::Thread::sleep (40);
    const juce::uint32 beforeLong = juce::Time::getMillisecondCounter();
    p.processBlock (longBlock, midi);
    EXPECT_EQ (p.getBlockStamp().getBlockDurationMs(), 22u);
    EXPECT_GE (p.getBlockStamp().getLastBlockStartMs(), beforeLong);
    juce::Thread::sleep (40);
    const juce::uint32 beforeNext = juce::Time::getMillisecondCounter();
    p.processBlock (longBlock, midi);
    EXPECT_GE (p.getBlockStamp().getLastBlockStartMs(), beforeNext);
}

// The host's wrapper holds the callback lock around every block (that is what keeps an
// oversampling switch or a new preparation from overlapping one); the block itself
// takes no lock of its own on the audio thread.
TEST (AudioCallbacks, ABlockTakesNoLockOfItsOwnBesideTheHosts)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> held { false }, processed { false };
    std::thread holder (
        [&]
        {
            const juce::ScopedLock lock (p.getCallbackLock());
            held = true;
            const auto giveUp = juce::Time::getMillisecondCounter() + 5000;
            while (! processed.load() && juce::Time::getMillisecondCounter() < giveUp)
                juce::Thread::sleep (1);
        });
    while (! held.load())
        juce::Thread::sleep (1);

    auto buffer = rampBuffer (2, 256);
    juce::MidiBuffer midi;
    const auto start = juce::Time::getMillisecondCounter();
    p.processBlock (buffer, midi);
    const auto took = juce::Time::getMillisecondCounter() - start;
    processed = true;
    holder.join();
    EXPECT_LT (took, 2000u) << "the block waited for the callback lock another thread held";
}

class NonFiniteOutput : public ::testing::TestWithParam<bool>
{
};

// With the Hammer on, the overflow also reaches the output saturators, whose DC
// trackers must not carry it through the new preparation.
TEST_P (NonFiniteOutput, SilencesTheBlockAndTheNextHousekeepingTickPreparesAgain)
{
    PluginProcessor p;
    auto* hammer = p.getValueTreeState().getParameter (ids::hammerActvBtn);
    ASSERT_NE (hammer, nullptr);
    hammer->setValueNotifyingHost (GetParam() ? 1.0f : 0.0f);
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    juce::MidiBuffer midi;

    const auto block = [] (double scale)
    {
        juce::AudioBuffer<double> b (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                b.setSample (ch, i, scale * std::sin (0.05 * i + ch));
        return b;
    };
    const auto isSilent = [] (const juce::AudioBuffer<double>& b)
    {
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < b.getNumSamples(); ++i)
                if (b.getSample (ch, i) != 0.0)
                    return false;
        return true;
    };

    // Finite input, so large that the chain's filters overflow to infinity and NaN.
    auto huge = block (1.0e308);
    p.processBlock (huge, midi);
    EXPECT_TRUE (isSilent (huge)) << "a block whose output is not finite is cleared, not passed on";
    EXPECT_TRUE (p.getRepairs().isReprepareRequested());

    p.getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p.getRepairs().isReprepareRequested()) << "the housekeeping tick prepared the chain again";
    EXPECT_TRUE (p.getPreparation().isPrepared());

    // Prepared again, the chain has forgotten the overflow.
    auto normal = block (0.25);
    p.processBlock (normal, midi);
    EXPECT_FALSE (p.getRepairs().isReprepareRequested());
    EXPECT_FALSE (isSilent (normal));
    EXPECT_TRUE (isBufferFinite (normal));
}

INSTANTIATE_TEST_SUITE_P (Hammer, NonFiniteOutput, ::testing::Bool(),
                          [] (const auto& test) { return test.param ? std::string ("On") : std::string ("Off"); });

//==============================================================================
// Every way a block can take through the audio callbacks silences an output its
// sample type cannot hold and has the chain prepared again: the float short path
// (a prepared stereo block no longer than the prepared size), the float general
// path (a longer stereo block, sliced; a mono block, widened), and double blocks.
namespace
{
constexpr int kPreparedBlock = 256;

struct BlockPathCase
{
    const char* name;
    bool doubles;
    int channels;
    int samples; // against a prepared size of kPreparedBlock
};

void PrintTo (const BlockPathCase& c, std::ostream* os)
{
    *os << c.name;
}

class NonFiniteOutputOnEveryPath : public ::testing::TestWithParam<BlockPathCase>
{
};

template <typename Sample>
juce::AudioBuffer<Sample> sineOf (int channels, int samples, Sample scale)
{
    juce::AudioBuffer<Sample> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, scale * (Sample) std::sin (0.05 * i + ch));
    return b;
}

template <typename Sample>
bool isSilent (const juce::AudioBuffer<Sample>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (b.getSample (ch, i) != (Sample) 0)
                return false;
    return true;
}

template <typename Sample>
void expectSilencedAndPreparedAgain (const BlockPathCase& c)
{
    // All dry and Trim Out at +12 dB: an input at the largest finite value of its
    // type leaves four times larger, which the type cannot hold.
    auto p = t618test::makeProcessor (48000.0, kPreparedBlock, c.channels,
                                      { { &ids::mixSldr, 100.0f }, { &ids::trimOutS, 12.0f } });
    ASSERT_EQ (p->getTotalNumInputChannels(), c.channels);
    juce::MidiBuffer midi;

    auto huge = sineOf<Sample> (c.channels, c.samples, std::numeric_limits<Sample>::max());
    p->processBlock (huge, midi);
    EXPECT_TRUE (isSilent (huge)) << "a block whose output is not finite is cleared, not passed on";
    EXPECT_TRUE (p->getRepairs().isReprepareRequested());

    p->getHousekeeping().timerCallback (Housekeeping::housekeepingTimer);
    EXPECT_FALSE (p->getRepairs().isReprepareRequested()) << "the housekeeping tick prepared the chain again";
    EXPECT_TRUE (p->getPreparation().isPrepared());

    auto normal = sineOf<Sample> (c.channels, c.samples, (Sample) 0.25);
    p->processBlock (normal, midi);
    EXPECT_FALSE (p->getRepairs().isReprepareRequested());
    EXPECT_FALSE (isSilent (normal));
    EXPECT_TRUE (isBufferFinite (normal));
}
} // namespace

TEST_P (NonFiniteOutputOnEveryPath, SilencesTheBlockAndTheNextHousekeepingTickPreparesAgain)
{
    if (GetParam().doubles)
        expectSilencedAndPreparedAgain<double> (GetParam());
    else
        expectSilencedAndPreparedAgain<float> (GetParam());
}

INSTANTIATE_TEST_SUITE_P (Paths, NonFiniteOutputOnEveryPath,
                          ::testing::Values (BlockPathCase { "FloatStereoShortPath", false, 2, kPreparedBlock },
                                             BlockPathCase { "FloatStereoShortPathShorterBlock", false, 2,
                                                             kPreparedBlock / 4 },
                                             BlockPathCase { "FloatStereoSliced", false, 2, 2 * kPreparedBlock + 88 },
                                             BlockPathCase { "FloatMono", false, 1, kPreparedBlock },
                                             BlockPathCase { "FloatMonoSliced", false, 1, 2 * kPreparedBlock + 88 },
                                             BlockPathCase { "DoubleStereo", true, 2, kPreparedBlock },
                                             BlockPathCase { "DoubleStereoSliced", true, 2, 2 * kPreparedBlock + 88 },
                                             BlockPathCase { "DoubleMono", true, 1, kPreparedBlock },
                                             BlockPathCase { "DoubleMonoSliced", true, 1, 2 * kPreparedBlock + 88 }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
// A stereo or mono float block is sanitised, metered and checked slice by slice on
// its way into and out of the chain: as if the whole block had been sanitised
// first, and silenced when any sample leaves as a float that is not finite (which
// the levels the meters take tell).
namespace
{
std::unique_ptr<PluginProcessor> seeded (int blockSize, int channels = 2)
{
    auto p = t618test::makeProcessor (48000.0, blockSize, channels);
    p->getChains().getMain().seedRandomSources (77);
    return p;
}

juce::AudioBuffer<float> sineBlock (int samples, float scale, int channels = 2)
{
    juce::AudioBuffer<float> b (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            b.setSample (ch, i, scale * std::sin (0.05f * (float) i + (float) ch));
    return b;
}

void expectSameMeters (PluginProcessor& a, PluginProcessor& b)
{
    for (const int direction : { 0, 1 })
        for (const int ch : { 0, 1 })
        {
            EXPECT_EQ (a.getLevels().getMeterLevel (false, direction, false, ch),
                       b.getLevels().getMeterLevel (false, direction, false, ch))
                << "direction " << direction << " channel " << ch;
            EXPECT_EQ (a.getLevels().getMeterLevel (false, direction, true, ch),
                       b.getLevels().getMeterLevel (false, direction, true, ch))
                << "direction " << direction << " channel " << ch;
            EXPECT_EQ (a.getLevels().getSlowMeterLevel (false, direction, ch),
                       b.getLevels().getSlowMeterLevel (false, direction, ch))
                << "direction " << direction << " channel " << ch;
        }
}

class FloatBlockEdges : public ::testing::TestWithParam<int> // the channels, in and out
{
};
} // namespace

TEST_P (FloatBlockEdges, NonFiniteSamplesReadAsZerosEverywhere)
{
    const int channels = GetParam();
    auto withBad = seeded (64, channels);
    auto withZeros = seeded (64, channels);
    juce::MidiBuffer midi;
    for (int round = 0; round < 3; ++round)
    {
        auto bad = sineBlock (192, 0.5f, channels);
        auto zeros = sineBlock (192, 0.5f, channels);
        // One in each slice of the prepared size, on either channel.
        const int right = channels - 1;
        const int places[][2] = { { 0, 5 + round }, { right, 70 }, { 0, 150 }, { right, 191 - round } };
        const float values[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
        for (int k = 0; k < 4; ++k)
        {
            bad.setSample (places[k][0], places[k][1], values[k]);
            zeros.setSample (places[k][0], places[k][1], 0.0f);
        }
        withBad->processBlock (bad, midi);
        withZeros->processBlock (zeros, midi);

        ASSERT_FALSE (withBad->getRepairs().isReprepareRequested());
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 192; ++i)
                ASSERT_EQ (bad.getSample (ch, i), zeros.getSample (ch, i)) << "channel " << ch << " sample " << i;
        expectSameMeters (*withBad, *withZeros);
    }
}

// The float block's own way (one pass over each edge) and the general way a double
// block takes give the same output and the same meters.
TEST_P (FloatBlockEdges, MatchTheGeneralPath)
{
    const int channels = GetParam();
    auto floats = seeded (64, channels);
    auto doubles = seeded (64, channels);
    juce::MidiBuffer midi;
    for (int round = 0; round < 4; ++round)
    {
        // A whole prepared block, a short one, and one cut into slices.
        const int samples = round == 1 ? 17 : round == 3 ? 150 : 64;
        auto f = sineBlock (samples, 0.3f + 0.1f * (float) round, channels);
        juce::AudioBuffer<double> d (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                d.setSample (ch, i, (double) f.getSample (ch, i));
        floats->processBlock (f, midi);
        doubles->processBlock (d, midi);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                ASSERT_EQ (f.getSample (ch, i), (float) d.getSample (ch, i)) << "channel " << ch << " sample " << i;
        expectSameMeters (*floats, *doubles);
    }

    // The analyser's taps, before and after the chain, hold the same blocks.
    const auto taps = [] (PluginProcessor& p) {
        return std::array { &p.getLevels().analyserIn(), &p.getLevels().analyserOut() };
    };
    for (int t = 0; t < 2; ++t)
    {
        auto& a = *taps (*floats)[(size_t) t];
        auto& b = *taps (*doubles)[(size_t) t];
        ASSERT_EQ (a.getNumReady(), b.getNumReady()) << "tap " << t;
        ASSERT_GT (a.getNumReady(), 0) << "tap " << t;
        std::vector<float> fromFloats ((size_t) t618::core::AnalyserTap::blockLength),
            fromDoubles ((size_t) t618::core::AnalyserTap::blockLength);
        while (a.getNumReady() > 0)
        {
            ASSERT_TRUE (a.read (fromFloats.data()));
            ASSERT_TRUE (b.read (fromDoubles.data()));
            EXPECT_EQ (fromFloats, fromDoubles) << "tap " << t;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, FloatBlockEdges, ::testing::Values (2, 1),
                          [] (const auto& test)
                          { return test.param == 2 ? std::string ("Stereo") : std::string ("Mono"); });

TEST (AudioCallbacks, StereoLevelsTellWhetherABlockLeavesAsFiniteFloats)
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    // Just above the largest float (rounds down to it), half an ulp above it (rounds
    // to infinity), far beyond, non-finite, and plain values.
    const double cases[] = { 0.5,
                             largest,
                             largest * (1.0 + 1.0e-9),
                             std::nextafter (largest + std::ldexp (1.0, 103), 0.0),
                             largest + std::ldexp (1.0, 103),
                             -1.0e39,
                             1.0e300,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN() };
    for (const double v : cases)
        for (const int where : { 0, 1, 6 })
        {
            juce::AudioBuffer<double> block (2, 7);
            juce::AudioBuffer<float> asFloats (2, 7);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 7; ++i)
                {
                    const double x = ch * 7 + i == where * 2 ? v : -0.25 * (double) i;
                    block.setSample (ch, i, x);
                    asFloats.setSample (ch, i, (float) x);
                }
            t618::dsp::StereoLevels levels;
            t618::dsp::VectorLoops::chosen().measureStereo (block.getReadPointer (0), block.getReadPointer (1), 7,
                                                            levels);
            EXPECT_EQ (leavesFiniteFloats (levels), isBufferFinite (asFloats)) << v << " at " << where;
        }
}

// A mono block's levels, from its one pass out of the chain, tell it alike.
TEST (AudioCallbacks, MonoLevelsTellWhetherABlockLeavesAsFiniteFloats)
{
    constexpr double largest = (double) std::numeric_limits<float>::max();
    const double cases[] = { 0.5,
                             largest,
                             largest * (1.0 + 1.0e-9),
                             largest + std::ldexp (1.0, 103),
                             -1.0e39,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN() };
    for (const double v : cases)
        for (const int where : { 0, 3, 6 })
        {
            double block[7];
            for (int i = 0; i < 7; ++i)
                block[i] = i == where ? v : -0.25 * (double) i;
            juce::AudioBuffer<float> asFloats (1, 7);
            float mix[7];
            t618::dsp::StereoLevels levels;
            t618::dsp::VectorLoops::chosen().leaveMono (block, asFloats.getWritePointer (0), mix, 7, levels);
            EXPECT_EQ (leavesFiniteFloats (levels), isBufferFinite (asFloats)) << v << " at " << where;
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ (t618test::bitsOf ((double) mix[i]), t618test::bitsOf ((double) asFloats.getSample (0, i)));
        }
}
