// The chain's 20 ms crossfades: the low shelf and the high-pass fade in and out,
// a high-pass position change fades both filters out, moves them and fades them
// in, polarity crossfades, bypass switches at once where a crossfade cannot run,
// and a bypassed block is the delayed input whatever the mix did before.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <cmath>

using namespace t618;
using namespace t618::dsp;
using namespace t618test;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 64;
constexpr int kFade = 960; // 20 ms at 48 kHz
constexpr long long kBefore = 10 * kBlock;
constexpr long long kAfter = 2 * kFade;

// Only linear stages follow these crossfades, among them the subsonic high-pass
// (4.92 Hz, Q 0.707). A crossfade it filters differs from the crossfade of its
// outputs by its first-order term: about 4.92 / 800 / 0.707 (0.9 %) of the
// section's effect on the lowest sine of the test signal. Twice that is allowed.
constexpr double kThroughSubsonicShare = 0.018;

// The output section lies between the low shelf and the output; with oversampling
// off its delay line stands in for its oversampler's latency, a third of the chain's.
const int kOutputSectionDelay = SubProcessor::computeLatency (kRate) / 3;

struct EngageCase
{
    const char* name;
    const juce::String* switchId;
    std::vector<Setting> settings;
    bool switchOn;  // fading in (true) or out
    int delayAfter; // samples of delay between the stage and the output
};

class EngageCrossfade : public ::testing::TestWithParam<EngageCase>
{
};

const LinearRamp& engageRamp (const SubProcessor& chain, const juce::String& switchId)
{
    return switchId == ids::lsActvBtn ? chain.getLowShelfRamp() : chain.getHpfEngageRamp();
}

/** A chain with the section held on or off throughout, or switched after kBefore
    samples; a switched chain's ramp is checked block by block. */
TestChain& runCase (std::unique_ptr<TestChain>& c, const EngageCase& p, float initial, bool switches)
{
    auto settings = p.settings;
    settings.push_back ({ p.switchId, initial });
    c = std::make_unique<TestChain> ("main", kRate, kBlock, 2, settings);
    c->run (kBefore, kBlock);
    if (! switches)
    {
        c->run (kAfter, kBlock);
        return *c;
    }
    c->set (*p.switchId, initial != 0.0f ? 0.0f : 1.0f);
    for (long long done = kBlock; done <= kAfter; done += kBlock)
    {
        c->run (kBlock, kBlock);
        EXPECT_DOUBLE_EQ (engageRamp (c->chain, *p.switchId).current(), fadeValue (done, kFade, p.switchOn))
            << done << " samples after the switch";
    }
    return *c;
}
} // namespace

TEST_P (EngageCrossfade, OutputMovesLinearlyFromOneStateToTheOtherOverTwentyMs)
{
    const auto& p = GetParam();
    std::unique_ptr<TestChain> onChain, offChain, switched;
    const auto& on = runCase (onChain, p, 1.0f, false);
    const auto& off = runCase (offChain, p, 0.0f, false);
    const auto& sw = runCase (switched, p, p.switchOn ? 0.0f : 1.0f, true);
    const auto& from = p.switchOn ? off : on;

    double sectionEffect = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (long long i = kBefore; i < kBefore + kAfter; ++i)
            sectionEffect = std::max (sectionEffect, std::abs (on.out (ch, i) - off.out (ch, i)));
    EXPECT_GT (sectionEffect, 0.1) << "the section must change the signal for this to show";

    for (int ch = 0; ch < 2; ++ch)
    {
        for (long long i = 0; i < kBefore; ++i)
            ASSERT_EQ (sw.out (ch, i), from.out (ch, i)) << "before the switch, sample " << i;

        for (long long j = 0; j < kAfter; ++j)
        {
            const long long i = kBefore + j;
            // Sample j after the switch reads the ramp at j + 1: it has moved by one step.
            const double v = fadeValue (j + 1 - p.delayAfter, kFade, p.switchOn);
            const double expected = off.out (ch, i) + v * (on.out (ch, i) - off.out (ch, i));
            ASSERT_NEAR (sw.out (ch, i), expected, kThroughSubsonicShare * sectionEffect)
                << "sample " << j << " after the switch";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Sections, EngageCrossfade,
    ::testing::Values (EngageCase { "LowShelfIn",
                                    &ids::lsActvBtn,
                                    { { &ids::lsFreqSldr, 3000.0f }, { &ids::lsfGainSldr, 0.3f } },
                                    true,
                                    kOutputSectionDelay },
                       EngageCase { "LowShelfOut",
                                    &ids::lsActvBtn,
                                    { { &ids::lsFreqSldr, 3000.0f }, { &ids::lsfGainSldr, 0.3f } },
                                    false,
                                    kOutputSectionDelay },
                       EngageCase { "HighPassIn", &ids::hpActvBtn, { { &ids::hpfSldr, 12.0f } }, true, 0 },
                       EngageCase { "HighPassOut", &ids::hpActvBtn, { { &ids::hpfSldr, 12.0f } }, false, 0 }),
    [] (const auto& test) { return std::string (test.param.name); });

TEST (HighPassPosition, WithTheHighPassOnBothFiltersFadeOutTogetherMoveAndFadeIn)
{
    // Blocks of 500: the 960-sample fade ends inside the second block, where the
    // chain cuts a sub-block so the move happens exactly at the fade's end, and the
    // fade-in starts there too (not with the next block).
    TestChain c ("main", kRate, 500, 2, { { &ids::hpfSldr, 5.0f } });
    c.run (1000, 500);
    const auto& engage = c.chain.getHpfEngageRamp();
    const auto& place = c.chain.getHpfPositionRamp();
    ASSERT_EQ (engage.current(), 1.0);
    ASSERT_EQ (c.chain.getAppliedHpfPosition(), 1);

    c.set (ids::hpfPosBtn, 0.0f);
    c.run (500, 500);
    EXPECT_EQ (c.chain.getAppliedHpfPosition(), 1) << "still fading out";
    EXPECT_DOUBLE_EQ (engage.current(), fadeValue (500, kFade, false));
    EXPECT_DOUBLE_EQ (place.current(), fadeValue (500, kFade, false)) << "the subsonic filter fades with it";

    c.run (500, 500);
    EXPECT_EQ (c.chain.getAppliedHpfPosition(), 0) << "moved once both had faded out";
    EXPECT_EQ (engage.end, 1.0);
    EXPECT_DOUBLE_EQ (engage.current(), fadeValue (1000 - kFade, kFade, true)) << "fading in from the move on";
    EXPECT_DOUBLE_EQ (place.current(), fadeValue (1000 - kFade, kFade, true));

    c.run (500, 500);
    EXPECT_DOUBLE_EQ (engage.current(), fadeValue (1500 - kFade, kFade, true)) << "fading in at the new place";
    EXPECT_DOUBLE_EQ (place.current(), fadeValue (1500 - kFade, kFade, true));

    c.run (1000, 500);
    EXPECT_EQ (engage.current(), 1.0);
    EXPECT_EQ (place.current(), 1.0);
    for (const auto& channel : c.output)
        for (const double v : channel)
            ASSERT_TRUE (std::isfinite (v));
}

TEST (Polarity, InvertsThroughATwentyMillisecondCrossfadeAndBack)
{
    TestChain plain ("main", kRate, kBlock, 2);
    TestChain flipped ("main", kRate, kBlock, 2);
    plain.run (kBefore + 2 * kAfter, kBlock);
    flipped.run (kBefore, kBlock);
    flipped.set (ids::polBtn, 1.0f);
    flipped.run (kAfter, kBlock);
    flipped.set (ids::polBtn, 0.0f);
    flipped.run (kAfter, kBlock);

    for (int ch = 0; ch < 2; ++ch)
        for (long long j = 0; j < 2 * kAfter; ++j)
        {
            const long long i = kBefore + j;
            const bool turningOn = j < kAfter;
            const double v = fadeValue ((turningOn ? j : j - kAfter) + 1, kFade, turningOn);
            // x (1 - 2v): the signal passes through zero halfway and comes out inverted.
            ASSERT_NEAR (flipped.out (ch, i), plain.out (ch, i) * (1.0 - 2.0 * v), 1.0e-12)
                << (turningOn ? "turning on, " : "turning off, ") << "sample " << j;
        }
}

namespace
{
struct InstantBypassCase
{
    const char* name;
    const char* chainName;
    float polarityBefore;       // set kBefore samples before the switch
    bool polarityJustBefore;    // set one block before the switch (so it is fading)
    bool switchOnTheFirstBlock; // bypass set before the first block after preparation
    bool instant;
};

class BypassSwitching : public ::testing::TestWithParam<InstantBypassCase>
{
};
} // namespace

TEST_P (BypassSwitching, AtOnceWhereTheChainCannotCrossfade)
{
    const auto& p = GetParam();
    TestChain c (p.chainName, kRate, kBlock, 2);
    const long long switchAt = p.switchOnTheFirstBlock ? 0 : kBefore;
    if (! p.switchOnTheFirstBlock)
    {
        c.set (ids::polBtn, p.polarityBefore);
        c.run (kBefore - kBlock, kBlock);
        if (p.polarityJustBefore)
            c.set (ids::polBtn, 1.0f);
        c.run (kBlock, kBlock);
    }
    c.set (ids::bypassBtn, 1.0f);
    c.run (kBlock, kBlock);

    // Fully bypassed, the block is its input delayed by the chain's latency.
    const int latency = c.chain.getLatencySamples();
    EXPECT_EQ (latency, c.chain.isMain() ? SubProcessor::computeLatency (kRate) : 0);
    double fromDelayedInput = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (long long i = switchAt; i < switchAt + kBlock; ++i)
        {
            const double delayed = i >= latency ? chainSignalAt (ch, i - latency) : 0.0;
            fromDelayedInput = std::max (fromDelayedInput, std::abs (c.out (ch, i) - delayed));
        }
    if (p.instant)
        EXPECT_EQ (fromDelayedInput, 0.0);
    else
        EXPECT_GT (fromDelayedInput, 0.01) << "the first block of a crossfade is still mostly processed";
}

INSTANTIATE_TEST_SUITE_P (Cases, BypassSwitching,
                          ::testing::Values (InstantBypassCase { "MainCrossfades", "main", 0.0f, false, false, false },
                                             InstantBypassCase { "MeasuringChain", "iir", 0.0f, false, false, true },
                                             InstantBypassCase { "PolarityOn", "main", 1.0f, false, false, true },
                                             InstantBypassCase { "PolarityFading", "main", 0.0f, true, false, true },
                                             InstantBypassCase { "ResetBlock", "main", 0.0f, false, true, true }),
                          [] (const auto& test) { return std::string (test.param.name); });

//==============================================================================
namespace
{
/** The largest difference over [from, from + count) between the output and the input
    delayed by the chain's latency. */
double fromDelayedInput (const TestChain& c, long long from, long long count)
{
    const int latency = c.chain.getLatencySamples();
    double worst = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (long long i = from; i < from + count; ++i)
        {
            const double delayed = i >= latency ? chainSignalAt (ch, i - latency) : 0.0;
            worst = std::max (worst, std::abs (c.out (ch, i) - delayed));
        }
    return worst;
}
} // namespace

// The bypass and the mix's dry path read one line of the input: every path pushes
// each block into it once, so a bypassed block is the delayed input exactly,
// whether the mix blended before, after a crossfade or at once.
TEST (BypassWithTheMixBlending, IsTheDelayedInputAtOnce)
{
    TestChain c ("main", kRate, kBlock, 2, { { &ids::mixSldr, 40.0f }, { &ids::polBtn, 1.0f } });
    c.run (kBefore, kBlock);
    c.set (ids::bypassBtn, 1.0f);
    c.run (3 * kBlock, kBlock);
    EXPECT_EQ (fromDelayedInput (c, kBefore, 3 * kBlock), 0.0);
}

// All dry, the processed path is the delayed input too, so every block is, through
// both crossfades as well.
TEST (BypassWithTheMixAllDry, IsTheDelayedInputThroughBothCrossfades)
{
    TestChain c ("main", kRate, kBlock, 2, { { &ids::mixSldr, 100.0f } });
    const long long settled = 150 * kBlock; // past the mix's glide
    c.run (settled, kBlock);
    c.set (ids::bypassBtn, 1.0f);
    c.run (kFade + 2 * kBlock, kBlock);
    c.set (ids::bypassBtn, 0.0f);
    c.run (kFade + 2 * kBlock, kBlock);
    EXPECT_EQ (fromDelayedInput (c, settled - kBlock, 2 * kFade + 5 * kBlock), 0.0);
}

// The high-pass's off step fades its filters out and another step in again, each
// on the block after the step changes.
TEST (HighPassStep, TheOffStepFadesTheFiltersOutAndAnotherInAgain)
{
    TestChain c ("main", kRate, kBlock, 2, { { &ids::hpActvBtn, 1.0f }, { &ids::hpfSldr, 12.0f } });
    c.run (kBefore, kBlock);
    EXPECT_EQ (c.chain.getHpfEngageRamp().end, 1.0);
    for (const float step : { 0.0f, 12.0f, 0.0f, 5.0f })
    {
        c.set (ids::hpfSldr, step);
        c.run (kBlock, kBlock);
        EXPECT_EQ (c.chain.getHpfEngageRamp().end, step == 0.0f ? 0.0 : 1.0) << "step " << step;
    }
}

//==============================================================================
// Blocks shorter than the chain's latency through a bypass crossfade, the mix at
// each of its ways through the chain: the bypass and the mix's dry copy read one
// line of the input, which every block pushes its input into once. A block that
// pushed it twice would show, within the latency, as the wrong delayed input: in
// the fade and in the first fully bypassed samples.
namespace
{
constexpr int kLongestShortBlock = 17;

/** Block sizes 1, 2, ... 17, 1, 2, ... */
struct ShortBlockCycle
{
    int next = 1;

    /** Runs whole blocks until the chain has processed at least `until` samples. */
    void runUntil (TestChain& c, long long until)
    {
        while (c.position < until)
        {
            c.run (next, next);
            next = next % kLongestShortBlock + 1;
        }
    }
};

struct ShortBlocksCase
{
    const char* name;
    float mix;         // from the start
    float mixLater;    // set mixLead samples before the switch (NaN: none)
    long long mixLead; // negative: after the switch
};

void PrintTo (const ShortBlocksCase& c, std::ostream* os)
{
    *os << c.name;
}

class BypassFadeInShortBlocks : public ::testing::TestWithParam<ShortBlocksCase>
{
};
} // namespace

TEST_P (BypassFadeInShortBlocks, IsTheProcessedSignalFadingIntoTheDelayedInput)
{
    const auto& p = GetParam();
    const std::vector<Setting> start { { &ids::mixSldr, p.mix } };
    TestChain running ("main", kRate, kLongestShortBlock, 2, start);
    TestChain switched ("main", kRate, kLongestShortBlock, 2, start);
    ShortBlockCycle runningBlocks, switchedBlocks;
    const int latency = switched.chain.getLatencySamples();
    ASSERT_GT (latency, kLongestShortBlock) << "every block must be shorter than the latency";

    // The mix change and the switch fall on block boundaries, the same in both chains.
    const auto runBoth = [&] (long long until)
    {
        runningBlocks.runUntil (running, until);
        switchedBlocks.runUntil (switched, until);
        ASSERT_EQ (running.position, switched.position);
    };
    const long long wanted = 150 * kBlock;
    const long long mixAt = std::isnan (p.mixLater) ? -1 : wanted - p.mixLead;
    const auto changeMix = [&]
    {
        runBoth (mixAt);
        running.set (ids::mixSldr, p.mixLater);
        switched.set (ids::mixSldr, p.mixLater);
    };
    if (mixAt >= 0 && mixAt <= wanted)
        changeMix();
    runBoth (wanted);
    const long long switchAt = switched.position;
    switched.set (ids::bypassBtn, 1.0f);
    if (mixAt > wanted)
        changeMix();
    const long long end = switchAt + kFade + 4 * latency;
    runBoth (end);

    for (int ch = 0; ch < 2; ++ch)
    {
        for (long long i = 0; i < switchAt; ++i)
            ASSERT_EQ (switched.out (ch, i), running.out (ch, i)) << "before the switch, sample " << i;
        for (long long i = switchAt; i < end; ++i)
        {
            // Sample j of the fade reads the ramp at j + 1; the dry side is the input
            // delayed by the chain's latency.
            const long long j = i - switchAt;
            const double v = fadeValue (j + 1, kFade, true);
            const double wet = running.out (ch, i);
            const double dry = chainSignalAt (ch, i - latency);
            ASSERT_NEAR (switched.out (ch, i), wet + v * (dry - wet), 1.0e-12)
                << "channel " << ch << ", sample " << j << (j < kFade ? " of the fade" : " after it");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (
    Mix, BypassFadeInShortBlocks,
    ::testing::Values (ShortBlocksCase { "WetAlone", 0.0f, NAN, 0 }, ShortBlocksCase { "Blending", 40.0f, NAN, 0 },
                       ShortBlocksCase { "AllDry", 100.0f, NAN, 0 },
                       // The mix's glide ends in the fade; from there it passes the wet signal alone.
                       ShortBlocksCase { "GlideToWetAloneEndsInTheFade", 40.0f, 0.0f, 4200 },
                       // The glide away from wet alone starts with the fade.
                       ShortBlocksCase { "GlideFromWetAloneStartsWithTheFade", 0.0f, 40.0f, 0 },
                       ShortBlocksCase { "GlideFromWetAloneStartsInTheFade", 0.0f, 60.0f, -400 }),
    [] (const auto& test) { return std::string (test.param.name); });
