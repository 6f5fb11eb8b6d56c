// The output transformer ("Hammer") and the output saturators: a 20 ms fade in and
// out, a fade-out that ends inside a block leaves the rest of that block dry, the
// transformer starts from rest each time it comes back, and with oversampling on
// the op-amp and the saturators run inside the output section's oversampler.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <cmath>

using namespace t618;
using namespace t618::dsp;
using namespace t618test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kFade = 960;

// With oversampling off, the output section's delay line (a third of the chain's
// latency) lies between the Hammer and the output saturators' blend.
const int kOutputSectionDelay = SubProcessor::computeLatency (kRate) / 3;

// The high-pass pair before the Hammer: nothing that keeps state follows it, so
// once the Hammer is out the output is exactly that of a chain without it.
const std::vector<Setting> kFiltersBefore { { &ids::hpfPosBtn, 0.0f }, { &ids::hammerActvBtn, 1.0f } };
} // namespace

TEST (Hammer, FadesInAndOutOverTwentyMilliseconds)
{
    TestChain c ("main", kRate, 64, 2);
    c.run (640, 64);
    const auto& ramp = c.chain.getHammerRamp();
    ASSERT_EQ (ramp.current(), 0.0);

    for (const bool on : { true, false })
    {
        c.set (ids::hammerActvBtn, on ? 1.0f : 0.0f);
        for (long long done = 64; done <= 2 * kFade; done += 64)
        {
            c.run (64, 64);
            ASSERT_DOUBLE_EQ (ramp.current(), fadeValue (done, kFade, on)) << (on ? "in, " : "out, ") << done;
        }
    }
}

TEST (Hammer, AFadeOutEndingInsideABlockLeavesTheRestOfTheBlockDry)
{
    // Blocks of 100: the fade that starts at sample 1000 ends in the block 1900..1999.
    constexpr int block = 100;
    constexpr long long switchAt = 1000;
    TestChain faded ("main", kRate, block, 2, kFiltersBefore);
    auto without = kFiltersBefore;
    without.back().second = 0.0f;
    TestChain never ("main", kRate, block, 2, without);

    faded.run (switchAt, block);
    faded.set (ids::hammerActvBtn, 0.0f);
    faded.run (2000, block);
    never.run (switchAt + 2000, block);

    // Sample j of the fade reads the ramp at j + 1, which is 0 from j = 959 on: the
    // Hammer shapes samples up to 958 only, and the delay puts them kOutputSectionDelay later.
    const long long firstDry = switchAt + (kFade - 1) + kOutputSectionDelay;
    for (int ch = 0; ch < 2; ++ch)
    {
        EXPECT_NE (faded.out (ch, firstDry - 1), never.out (ch, firstDry - 1)) << "the last shaped sample";
        for (long long i = firstDry; i < switchAt + 2000; ++i)
            ASSERT_EQ (faded.out (ch, i), never.out (ch, i)) << "channel " << ch << ", sample " << i;
    }
}

TEST (Hammer, ItsFiltersAndDriveStartFromRestEachTimeItComesBack)
{
    // Kept below one 50 ms drift tick, so the transformer filters' gains stand still.
    constexpr int block = 64;
    constexpr long long returnAt = 1408;
    TestChain cameBack ("main", kRate, block, 2, { { &ids::hammerActvBtn, 1.0f } });
    TestChain firstTime ("main", kRate, block, 2);

    cameBack.run (320, block);
    cameBack.set (ids::hammerActvBtn, 0.0f);
    cameBack.run (returnAt - 320, block);
    firstTime.run (returnAt, block);

    const auto filtersOf = [] (TestChain& c) { return c.chain.getDriftingFilters(); };
    constexpr size_t txtr = 2, txhp = 3;
    ASSERT_NE (filtersOf (cameBack)[txtr]->getMemories (0), filtersOf (firstTime)[txtr]->getMemories (0))
        << "the first run left its state behind";

    for (auto* c : { &cameBack, &firstTime })
    {
        c->set (ids::hammerActvBtn, 1.0f);
        c->run (block, block);
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        for (const size_t f : { txtr, txhp })
            EXPECT_EQ (filtersOf (cameBack)[f]->getMemories (ch), filtersOf (firstTime)[f]->getMemories (ch))
                << filtersOf (cameBack)[f]->getName() << " channel " << ch;
        EXPECT_TRUE (cameBack.chain.getTransformerDrive().getChannelState (ch)
                     == firstTime.chain.getTransformerDrive().getChannelState (ch))
            << "transformer drive, channel " << ch;
    }
}

namespace
{
/** Magnitude of one frequency in a stretch of a channel (Goertzel). */
double levelAt (const TestChain& c, int channel, long long from, long long count, double hz)
{
    const double w = juce::MathConstants<double>::twoPi * hz / kRate;
    double re = 0.0, im = 0.0;
    for (long long i = 0; i < count; ++i)
    {
        const double x = c.out (channel, from + i);
        re += x * std::cos (w * (double) i);
        im -= x * std::sin (w * (double) i);
    }
    return std::sqrt (re * re + im * im) * 2.0 / (double) count;
}

double highSine (int, long long i)
{
    return 0.6 * std::sin (juce::MathConstants<double>::twoPi * 15000.0 / kRate * (double) i);
}
} // namespace

TEST (Hammer, WithOversamplingTheSaturatorsRunAboveTheBaseRate)
{
    // 15 kHz through the saturators: the third harmonic (45 kHz) folds back to 3 kHz
    // at the base rate; inside the oversampler it lies below the raised Nyquist and
    // the downsampler removes it.
    const auto run = [] (float os)
    {
        auto c = std::make_unique<TestChain> (
            "main", kRate, 480, 2, std::vector<Setting> { { &ids::hammerActvBtn, 1.0f }, { &ids::osBtn, os } });
        c->set (ids::voicingSldr, 60.0f);
        c->signal = &highSine;
        c->run (19200, 480);
        return c;
    };
    const auto base = run (0.0f);
    const auto oversampled = run (1.0f);
    const double aliasBase = levelAt (*base, 0, 9600, 9600, 3000.0);
    const double aliasOversampled = levelAt (*oversampled, 0, 9600, 9600, 3000.0);
    const double fundamental = levelAt (*base, 0, 9600, 9600, 15000.0);
    EXPECT_GT (fundamental, 0.1);
    EXPECT_GT (aliasBase, 1.0e-4 * fundamental) << "the base-rate saturators must alias for this to show";
    EXPECT_LT (aliasOversampled, 0.1 * aliasBase);
}

TEST (Hammer, WithOversamplingAndTheHammerOffTheOpAmpStillRuns)
{
    for (const float voicing : { 0.0f, 100.0f })
    {
        TestChain c ("main", kRate, 480, 2, { { &ids::osBtn, 1.0f } });
        c.set (ids::voicingSldr, voicing);
        c.chain.opAmpPeakDb = -100.0f;
        c.run (9600, 480);
        // Full voicing drives the op-amp 24 dB: the test signal goes far over its knee.
        if (voicing > 0.0f)
            EXPECT_GT (c.chain.opAmpPeakDb.load(), 6.0f);
        else
            EXPECT_EQ (c.chain.opAmpPeakDb.load(), -100.0f);
    }
}
