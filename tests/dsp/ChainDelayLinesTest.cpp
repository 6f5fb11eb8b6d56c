// The chain's delay lines hold what the chain can ask of them (a section's
// latency, or the chain's for the mix and bypass lines, plus one block) and no
// more; and how long a ring is never shows in the output.

#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "dsp/ChainTestSupport.h"
#include "dsp/HalfBandOversampler.h"

#include <cmath>
#include <memory>
#include <ostream>
#include <vector>

using namespace t618;
using namespace t618::dsp;
using namespace t618test;

namespace
{
constexpr int kChannels = 2;
constexpr int kMixLine = 0, kBypassLine = 1;

/** The latency one section's line stands in for: that of the oversampler the rate
    selects (4x below 88.2 kHz, 2x up to 96 kHz), none above 96 kHz or in "iir". */
int sectionAsk (double rate, bool mainChain)
{
    if (! mainChain || rate > 96000.0)
        return 0;
    const HalfBandOversampler oversampler (1, rate < 88200.0 ? 2 : 1);
    return (int) std::lround (oversampler.getLatencyInSamples());
}

/** The longest delay a line's owner can ask: the chain's latency for the mix and
    bypass lines (three sections), a section's own for the others. */
int askOf (int line, double rate, bool mainChain)
{
    const int section = sectionAsk (rate, mainChain);
    return line == kMixLine || line == kBypassLine ? 3 * section : section;
}

void expectLinesHoldTheirAsk (SubProcessor& chain, double rate, int blockSize)
{
    const auto lines = chain.getDelayLines();
    for (int l = 0; l < (int) lines.size(); ++l)
    {
        const auto& line = *lines[(size_t) l];
        const int ask = askOf (l, rate, chain.isMain());
        EXPECT_EQ (line.getDelaySamples (0), (double) ask) << chain.getName() << " line " << l;
        EXPECT_EQ (line.getDelaySamples (1), (double) ask) << chain.getName() << " line " << l;
        EXPECT_GT (line.getCapacity(), ask) << chain.getName() << " line " << l;
        EXPECT_LE (line.getCapacity(), ask + blockSize) << chain.getName() << " line " << l;
    }
}

//==============================================================================
struct SizeCase
{
    double rate;
    int blockSize;
    bool oversampled;
};

void PrintTo (const SizeCase& c, std::ostream* os)
{
    *os << (int) c.rate << "Hz " << c.blockSize << "samples " << (c.oversampled ? "oversampled" : "plain");
}

class ChainDelayLines : public ::testing::TestWithParam<SizeCase>
{
};

// Prepared with the switch one way, then run a block after it flips: the delays
// follow the rate alone, so the switch never asks a line for more.
TEST_P (ChainDelayLines, HoldTheirOwnersLongestDelayPlusOneBlock)
{
    const auto c = GetParam();
    const float on = c.oversampled ? 1.0f : 0.0f;
    for (const auto* name : { &ids::chainMain, &ids::chainIir })
    {
        TestChain t (*name, c.rate, c.blockSize, *name == ids::chainMain ? kChannels : 1, { { &ids::osBtn, on } });
        expectLinesHoldTheirAsk (t.chain, c.rate, c.blockSize);

        t.set (ids::osBtn, 1.0f - on);
        t.run (c.blockSize, c.blockSize);
        expectLinesHoldTheirAsk (t.chain, c.rate, c.blockSize);
    }
}

std::vector<SizeCase> sizeCases()
{
    std::vector<SizeCase> cases;
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const int block : { 1, 64, 512, 4096 })
            for (const bool oversampled : { false, true })
                cases.push_back ({ rate, block, oversampled });
    return cases;
}

INSTANTIATE_TEST_SUITE_P (RatesAndBlocks, ChainDelayLines, ::testing::ValuesIn (sizeCases()), PrintedName());

//==============================================================================
struct Preparation
{
    double rate;
    int blockSize;
};

struct RingCase
{
    const char* name;
    std::vector<Preparation> preparations;
};

void PrintTo (const RingCase& c, std::ostream* os)
{
    *os << c.name;
}

class RingLength : public ::testing::TestWithParam<RingCase>
{
};

/** Gives every line of a just prepared chain the one-second ring the lines used to
    have (the stored delays stay). */
void giveOneSecondRings (SubProcessor& chain)
{
    for (auto* line : chain.getDelayLines())
        line->prepare (chain.getSpec());
}

/** Runs both chains over the same signal, in blocks of the prepared size and of odd
    shorter lengths, while the settings move every line through each of its uses:
    mix (the dry line), oversampling switched off (the sections' lines delay) and
    on again, and bypass fading in, held and fading out. */
void runAlike (TestChain& tight, TestChain& oneSecond, int blockSize, double rate)
{
    const auto both = [&] (const juce::String& id, float v)
    {
        tight.set (id, v);
        oneSecond.set (id, v);
    };
    const auto run = [&] (double seconds, int block)
    {
        const auto samples = (long long) (seconds * rate);
        tight.run (samples, block);
        oneSecond.run (samples, block);
    };
    const int odd = std::max (1, blockSize / 3 + 1);

    run (0.03, blockSize);
    both (ids::osBtn, 0.0f);
    run (0.03, odd);
    both (ids::bypassBtn, 1.0f);
    run (0.05, blockSize);
    both (ids::osBtn, 1.0f);
    both (ids::bypassBtn, 0.0f);
    run (0.05, odd);
}

TEST_P (RingLength, NeverChangesTheOutput)
{
    const std::vector<Setting> settings {
        { &ids::mixSldr, 40.0f }, { &ids::osBtn, 1.0f }, { &ids::hammerActvBtn, 1.0f }, { &ids::eq2GainSldr, 6.0f }
    };
    const auto& first = GetParam().preparations.front();
    TestChain tight (ids::chainMain, first.rate, first.blockSize, kChannels, settings);
    TestChain oneSecond (ids::chainMain, first.rate, first.blockSize, kChannels, settings);

    for (const auto& p : GetParam().preparations)
    {
        if (&p != &first)
            for (auto* t : { &tight, &oneSecond })
            {
                t->rates.setSampleRate (p.rate);
                t->chain.prepare (p.blockSize, kChannels, p.rate);
            }
        giveOneSecondRings (oneSecond.chain);
        expectLinesHoldTheirAsk (tight.chain, p.rate, p.blockSize);
        for (auto* line : oneSecond.chain.getDelayLines())
            ASSERT_EQ (line->getCapacity(), (int) p.rate);

        runAlike (tight, oneSecond, p.blockSize, p.rate);
    }

    for (int ch = 0; ch < kChannels; ++ch)
    {
        ASSERT_EQ (tight.output[(size_t) ch].size(), oneSecond.output[(size_t) ch].size());
        for (size_t i = 0; i < tight.output[(size_t) ch].size(); ++i)
            ASSERT_EQ (tight.output[(size_t) ch][i], oneSecond.output[(size_t) ch][i])
                << "channel " << ch << " sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Preparations, RingLength,
    ::testing::Values (RingCase { "fortyEightKilohertz", { { 48000.0, 512 } } },
                       RingCase { "largerBlockAfterSmaller", { { 48000.0, 64 }, { 48000.0, 2048 } } },
                       RingCase { "rateChanges",
                                  { { 96000.0, 256 }, { 44100.0, 512 }, { 192000.0, 128 }, { 88200.0, 1024 } } }),
    PrintedName());
} // namespace
