// The chain's own shaping sections and its parameter dispatch, checked against
// their stated rules one at a time.

#include <gtest/gtest.h>

#include "dsp/OversampledSection.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
// Checks the op-amp shaper, output gain ramp, band drive, parameter dispatch, oversampling choice,
// section history and filter drift against rules written out in the tests. Chain tests build a
// fresh fixture, set a drive, gain or parameter, process a small block in place and compare it
// with a formula or a table of cases. Section tests feed numbered samples, so a value tells its
// channel and time and a misplaced one is noticed. The drift tests count samples against a 50 ms
// period. Where a stage should leave the signal alone, equality is exact; computed curves are
// mostly allowed a small tolerance.
struct ChainFixture
{
    // Declared before chain because members are constructed in declaration order and the chain's
    // constructor is handed rates.
    RateContext rates;
    SubProcessor chain { rates, "main" };
};

/** The op-amp's shaper written out from its rule, for a driven sample y and drive gain d. */
double opAmpReference (double x, double d)
{
    // The thresholds apply to the driven sample, so more drive lets a smaller x reach them.
    const double y = x * d;
    constexpr double scale = 17.361635049534016;
    double z = y * scale;
    const double hPos = 0.96 * 35.0, hNeg = 0.96 * 52.37;
    // Above 96 % of the limit a tanh bends the curve towards 35, starting at the threshold with
    // slope 1 so there is no step. For x at 1.5 times the threshold and d = 1, z is 50.4, the tanh
    // argument (50.4 - 33.6) / 1.4 = 12, and z ends at practically 35. The negative side does the
    // same with its higher limit of 52.37.
    if (y > 0.96 * 35.0 / scale && z > hPos)
        z = (35.0 - hPos) * std::tanh ((z - hPos) / (35.0 - hPos)) + hPos;
    else if (y < -0.96 * 52.37 / scale && -z > hNeg)
        z = -((52.37 - hNeg) * std::tanh ((-z - hNeg) / (52.37 - hNeg)) + hNeg);
    else
        return x;
    // Scale and drive are divided out again, so the drive changes how much is clipped and not the
    // level. Samples between the thresholds return x itself and avoid the rounding of this round
    // trip.
    return z / scale / d;
}
} // namespace

TEST (OpAmp, ShapesOnlyBeyondItsThresholdsAndReportsTheOvershoot)
{
    // Thresholds are magnitudes in sample units, the negative one included, hence the minus signs
    // in the cases.
    constexpr double pos = OpAmpStage::positiveThreshold;
    constexpr double neg = OpAmpStage::negativeThreshold;
    struct Case
    {
        const char* what;
        double x;
        // Overshoot over the threshold of the sample's own side: 1.5 times gives about 3.52 dB, 2
        // times about 6.02 dB. The value -100 means that nothing went beyond; a sample exactly at
        // the threshold still counts as inside.
        float peakDb;
    };
    const Case cases[] = {
        { "exactly at the positive threshold", pos, -100.0f },
        { "just below the negative threshold", -neg * 0.999, -100.0f },
        { "1.5 x the positive threshold", 1.5 * pos, (float) (20.0 * std::log10 (1.5)) },
        { "2 x the negative threshold", -2.0 * neg, (float) (20.0 * std::log10 (2.0)) },
    };
    for (const auto& c : cases)
    {
        // A new chain for each case, so a peak reported by one cannot show up in the next.
        ChainFixture f;
        // Start and end of the block's drive in dB; 0 to 0 holds a gain of 1, which is why the
        // reference is called with d = 1.
        f.chain.setOpAmpDrivePair (0.0, 0.0);
        double sample = c.x;
        double* channels[] = { &sample };
        f.chain.processOpAmp (channels, 1, 1);
        EXPECT_NEAR (sample, opAmpReference (c.x, 1.0), 1.0e-12) << c.what;
        if (c.peakDb <= -100.0f)
        {
            EXPECT_EQ (sample, c.x) << c.what << ": left exactly as it was";
        }
        EXPECT_NEAR (f.chain.opAmpPeakDb.load(), c.peakDb, 1.0e-4) << c.what;
    }
}

TEST (OpAmp, AHoldingDriveClipsEachChannelAsAlone)
{
    // With the drive held, the channels are tested whole, one after another: those
    // beyond (none, the middle one, the outer ones, all) come out as if alone.
    OpAmpStage stage;
    stage.prepare (48000.0, 0.0f);
    // Equal ends hold the drive at 3 dB, a gain of about 1.41. The quiet sine then peaks near
    // 0.42, far inside the thresholds, while the loud sample is beyond even before the drive.
    stage.setDrivePair (3.0, 3.0);
    const double loud = 1.4 * OpAmpStage::positiveThreshold;
    // Bit c marks channel c as going beyond: 2 is the middle channel, 5 the outer two, 7 all
    // three.
    for (const unsigned beyond : { 0u, 2u, 5u, 7u })
    {
        std::vector<double> x[3];
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 70; ++i)
                x[c].push_back ((beyond >> c) & 1u && i == 20 + c ? loud : 0.3 * std::sin (0.1 * (i + 7 * c)));
        std::atomic<float> peak { -100.0f };
        double* channels[3] = { x[0].data(), x[1].data(), x[2].data() };
        stage.process (channels, 3, 70, peak);

        float peakAlone = -100.0f;
        for (int c = 0; c < 3; ++c)
        {
            std::vector<double> alone;
            for (int i = 0; i < 70; ++i)
                alone.push_back ((beyond >> c) & 1u && i == 20 + c ? loud : 0.3 * std::sin (0.1 * (i + 7 * c)));
            std::atomic<float> p { -100.0f };
            double* one[1] = { alone.data() };
            stage.process (one, 1, 70, p);
            peakAlone = std::max (peakAlone, p.load());
            // Compares whole vectors exactly: a channel's result must not depend on whether its
            // neighbours clip.
            EXPECT_EQ (x[c], alone) << "channels beyond " << beyond << ", channel " << c;
        }
        // The joint call reports one peak for the three channels, which must be the largest of the
        // separate ones.
        EXPECT_EQ (peak.load(), peakAlone) << "channels beyond " << beyond;
        EXPECT_EQ (peak.load() > -100.0f, beyond != 0u);
    }
}

TEST (OpAmp, DriveRampsToItsEndValueAndIsTakenOutAgain)
{
    ChainFixture f;
    f.chain.setOpAmpDrivePair (0.0, 12.0);
    double x[4] = { 0.5, 0.5, 0.5, 0.5 };
    double* channels[] = { x };
    f.chain.processOpAmp (channels, 1, 4);
    for (int i = 0; i < 4; ++i)
    {
        // The ramp is linear in dB: 3, 6, 9 and 12 dB. At 9 dB the driven sample is about 1.41,
        // below the threshold of about 1.94, so the first three come out as 0.5; at 12 dB it is
        // about 1.99 and the result drops to about 0.498.
        const double d = std::pow (10.0, 12.0 * (i + 1) / 4.0 / 20.0); // reaches the end drive on the last sample
        EXPECT_NEAR (x[i], opAmpReference (0.5, d), 1.0e-12) << i;
    }
}

TEST (OutputGainRamp, RampsInAndOutAndRestoresTheLevel)
{
    ChainFixture f;
    const double original[6] = { 0.1, -0.2, 0.3, -0.4, 0.5, -0.6 };
    double x[6];
    std::copy (original, original + 6, x);
    double* channels[] = { x };

    f.chain.setOutputGainPair (0.0, 0.0);
    f.chain.applyGainRamp (channels, 1, 6, false, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (x[i], original[i]) << "0 dB to 0 dB leaves samples untouched";

    f.chain.setOutputGainPair (-6.0, 6.0);
    f.chain.applyGainRamp (channels, 1, 4, false, 6); // a partly processed block follows the full block's ramp
    for (int i = 0; i < 6; ++i)
    {
        // The step is 12 dB over the full six samples, so the four processed ones get -4, -2, 0
        // and 2 dB. Dividing by the four processed samples instead would give -3, 0, 3 and 6.
        // Samples 4 and 5 must stay as they were.
        const double g = i < 4 ? std::pow (10.0, (-6.0 + 12.0 * (i + 1) / 6.0) / 20.0) : 1.0;
        EXPECT_NEAR (x[i], original[i] * g, 1.0e-12) << i;
    }
    // The true argument applies the inverse gain. It cancels the first call because the gain pair,
    // the sample count and the full length are unchanged; another pair set in between would break
    // the match.
    f.chain.applyGainRamp (channels, 1, 4, true, 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR (x[i], original[i], 1.0e-12) << i;
}

TEST (BandDrive, FollowsTheBandsDriveAmounts)
{
    for (const float gainDb : { 0.0f, 6.0f, 12.0f, -12.0f })
    {
        ChainFixture f;
        auto& band = f.chain.getBand (1);
        band.setGainDb (gainDb);
        // The amount comes from the band's own law, so what is tested here is the shaping and not
        // the law. The fraction b stays below 1 however large a grows: a = 1 gives 0.5, a = 3
        // gives 0.75.
        const double a = 2.0 * (double) EqBand::driveAmountFor (gainDb);
        const double b = a / (1.0 + a);

        double x[5] = { -0.9, -0.3, 0.0, 0.4, 1.2 };
        const double in[5] = { -0.9, -0.3, 0.0, 0.4, 1.2 };
        double* channels[] = { x };
        // The AudioBlock is a view on x and owns no samples, so the result is read from x; in
        // keeps the input for the formula.
        f.chain.processBandDrive (juce::dsp::AudioBlock<double> (channels, 1, 5));
        for (int i = 0; i < 5; ++i)
        {
            const double v = in[i];
            // A blend of the dry sample and a tanh curve, with b as the wet share. The 0.2 * v * v
            // term makes it asymmetric: 1.2 is bent from 1.488 and -0.9 from -0.738. With b at 0
            // the sample passes unchanged.
            const double expected = b > 0.0 ? v + b * (std::tanh (1.1 * (0.2 * v * v + v)) / 1.1 - v) : v;
            EXPECT_NEAR (x[i], expected, 1.0e-9) << gainDb << " dB, x = " << v;
        }
    }
}

TEST (ChainDispatch, FlagsFollowTheirGroups)
{
    ChainFixture f;
    auto& c = f.chain;
    auto anyFlag = [&c]
    {
        // Peeks instead of taking, so the check itself does not consume a flag that a later line
        // expects.
        for (int flag = 0; flag < ChainControls::numFlags; ++flag)
            if (c.peekFlag (flag))
                return true;
        return false;
    };

    c.setParameter ("zr_t618_unknown_sldr", 3.0f);
    c.setParameter (ids::infoDumpBtn, 1.0f);
    EXPECT_FALSE (anyFlag()) << "unknown ids store nothing and raise nothing";

    // A stepped switch set to the value it has re-applies the band frequency.
    c.setParameter (ids::mhbStpBtn, 1.0f);
    // Taking the expected flag first lets the next line prove that no other flag was raised with
    // it.
    EXPECT_TRUE (c.takeFlag (ChainControls::flagBandFreq0 + 2));
    EXPECT_FALSE (anyFlag());

    for (const auto* id : { &ids::bypassBtn, &ids::osBtn, &ids::hammerActvBtn })
    {
        c.setParameter (*id, 1.0f);
        // Taking the flag also clears it, so the next id in the loop has to raise it afresh.
        EXPECT_TRUE (c.takeFlag (ChainControls::flagStructure)) << *id;
    }
    c.setParameter (ids::hpActvBtn, 0.0f);
    c.setParameter (ids::hpfSldr, 4.0f);
    EXPECT_TRUE (c.takeFlag (ChainControls::flagHighPass));
    EXPECT_FALSE (anyFlag()) << "the two high-pass values share one flag";
}

TEST (ChainDispatch, HuntingModeDecidesTheBandGains)
{
    struct Case
    {
        int mode;
        float set;
        float effective;
        bool flagged;
    };
    // Mode 0 forces +12 dB, mode 1 forces -12 dB, and mode 2 passes the set gain on. Mode 3
    // expects an effective gain of 0 and no flag, whatever was set.
    const Case cases[] = {
        { 0, -3.0f, 12.0f, true }, { 1, 5.0f, -12.0f, true }, { 2, 5.0f, 5.0f, true }, { 3, 5.0f, 0.0f, false }
    };
    for (const auto& k : cases)
    {
        ChainFixture f;
        // Set before the gain is written, because the effective gain is checked right after
        // setParameter with no block processed in between.
        f.chain.huntingMode = k.mode;
        f.chain.setParameter (ids::eq4GainSldr, k.set);
        EXPECT_FLOAT_EQ (f.chain.controls.get (param::bandGain (3)), k.set)
            << "the stored gain is always the given value";
        EXPECT_FLOAT_EQ (f.chain.effectiveGain[3].get(), k.effective) << "mode " << k.mode;
        EXPECT_EQ (f.chain.takeFlag (ChainControls::flagBandGain0 + 3), k.flagged) << "mode " << k.mode;
    }
}

TEST (ChainOversampling, FactorFollowsTheRateAndTheSwitch)
{
    struct Case
    {
        double rate;
        float sw;
        int index;
    };
    // With the switch on, rates below 88200 Hz give index 2, 88200 to 96000 give 1 and anything
    // higher gives 0; the pairs 88199/88200 and 96000/96001 pin the edges. Switched off gives 0,
    // while a NaN switch value counts as on.
    const Case cases[] = { { 44100, 1, 2 },
                           { 88199, 1, 2 },
                           { 88200, 1, 1 },
                           { 96000, 1, 1 },
                           { 96001, 1, 0 },
                           { 48000, 0, 0 },
                           { 48000, std::numeric_limits<float>::quiet_NaN(), 2 } };
    for (const auto& c : cases)
    {
        ChainFixture f;
        // Stored before prepare, since the index is read straight after it without processing a
        // block.
        f.chain.controls.store (param::oversampling, c.sw);
        f.chain.prepare (64, 2, c.rate);
        EXPECT_EQ (f.chain.getOversamplingIndex(), c.index) << c.rate << " Hz, switch " << c.sw;
    }
}

TEST (SectionHistory, KeepsTheLastTwoHundredFiftySixSamples)
{
    OversampledSection section;
    section.prepare ({ 48000.0, 512, 2 }, 2);
    juce::AudioBuffer<double> block (2, 300);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            block.setSample (ch, i, ch * 1000.0 + i);
    // Copying an AudioBuffer copies its samples, so original keeps the input whatever feedHistory
    // does to block.
    const auto original = block;

    section.feedHistory (block, false);
    EXPECT_EQ (section.getHistoryWriteIndex(), 300 % 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int j = 0; j < 256; ++j) // oldest first from the write index on
            ASSERT_EQ (section.getHistory().getSample (ch, (44 + j) % 256), original.getSample (ch, 44 + j));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ (block.getSample (ch, i), original.getSample (ch, i)) << "feed mode leaves the signal alone";
}

// Blocks that end short of the ring's end go in whole; others wrap: both keep the
// last 256 samples in place.
TEST (SectionHistory, KeepsTheLastTwoHundredFiftySixSamplesInShortBlocks)
{
    OversampledSection section;
    section.prepare ({ 48000.0, 48, 2 }, 2);
    juce::AudioBuffer<double> block (2, 48);
    // Samples fed so far per channel. Since 256 is no multiple of 48, the sixth block (240 to 287)
    // is the first to cross the ring's end.
    long long t = 0;
    for (int round = 0; round < 12; ++round)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 48; ++i)
                block.setSample (ch, i, (double) (ch * 100000 + t + i));
        section.feedHistory (block, false);
        t += 48;
        const int w = section.getHistoryWriteIndex();
        ASSERT_EQ (w, (int) (t % 256));
        // The bound j < t leaves out places not yet written while the ring fills. Adding 512 keeps
        // the dividend from going negative: w = 0 and j = 255 give 256, which is place 0.
        for (int ch = 0; ch < 2; ++ch)
            for (int j = 0; j < 256 && j < t; ++j) // newest first, backwards from the write index
                ASSERT_EQ (section.getHistory().getSample (ch, (w - 1 - j + 512) % 256),
                           (double) (ch * 100000 + t - 1 - j))
                    << "round " << round << " channel " << ch << " back " << j;
    }
}

/** A section in delay mode: channels, block size (the last block of a run may be
    shorter), the line's delay. */
struct SectionDelayCase
{
    int channels, blockSize, delay;
};

class SectionDelay : public ::testing::TestWithParam<SectionDelayCase>
{
};

// The history doubles as the delay: every sample comes out the line's delay later
// (silence before the first), in any block size, and the history still holds the
// last 256 samples that entered.
TEST_P (SectionDelay, DelaysByTheLineAndKeepsTheHistory)
{
    const auto p = GetParam();
    OversampledSection section;
    section.prepare ({ 48000.0, 512, (juce::uint32) p.channels }, 2); // a line long enough for every delay here
    // Channel -1 addresses all channels at once; the loops below expect the same delay on each of
    // them.
    section.getDelayLine().setDelaySamples (-1, p.delay);
    ASSERT_EQ (section.getDelayLine().getDelaySamples (0), (double) p.delay);
    // The + 1 makes the first sample of channel 0 a 1, so it cannot be mistaken for the silence
    // that comes out before it.
    const auto input = [] (int ch, long long t) { return (double) (ch * 100000 + t + 1); };

    juce::AudioBuffer<double> block (p.channels, p.blockSize);
    long long t = 0;
    for (int round = 0; round < 23; ++round)
    {
        const int n = round % 3 == 2 ? std::max (1, p.blockSize / 3) : p.blockSize; // odd lengths too
        // The old content is not kept and the memory is reused where it suffices; the loop below
        // refills the whole block.
        block.setSize (p.channels, n, false, false, true);
        for (int ch = 0; ch < p.channels; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, input (ch, t + i));
        section.feedHistory (block, true);
        for (int ch = 0; ch < p.channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // The position in the stream that should come out now. With a delay of 12, samples
                // 0 to 11 of the first block are silent and sample 12 carries the first input.
                const long long from = t + i - p.delay;
                ASSERT_EQ (block.getSample (ch, i), from < 0 ? 0.0 : input (ch, from))
                    << "round " << round << " channel " << ch << " sample " << i;
            }
        // Advanced before the history is checked, so t - 1 is the newest sample. The history holds
        // the input as it entered, not the delayed output.
        t += n;
        const int w = section.getHistoryWriteIndex();
        ASSERT_EQ (w, (int) (t % 256));
        for (int ch = 0; ch < p.channels; ++ch)
            for (int j = 0; j < 256 && j < t; ++j)
                ASSERT_EQ (section.getHistory().getSample (ch, (w - 1 - j + 512) % 256), input (ch, t - 1 - j))
                    << "round " << round << " channel " << ch << " back " << j;
    }
}

// A stage between two sections may read the first's delayed block where its history
// holds it and write into the second's history (the chain's voicing does): the
// blocks and histories come out as two feedHistory calls around the stage leave them.
TEST_P (SectionDelay, SplitAroundAStageGivesWhatFeedHistoryGives)
{
    const auto p = GetParam();
    const juce::dsp::ProcessSpec spec { 48000.0, 512, (juce::uint32) p.channels };
    OversampledSection wholeFirst, wholeSecond, splitFirst, splitSecond;
    for (auto* s : { &wholeFirst, &wholeSecond, &splitFirst, &splitSecond })
    {
        s->prepare (spec, 2);
        s->getDelayLine().setDelaySamples (-1, p.delay);
    }
    // Has no memory, so it can run on either route in blocks of any length. The offset turns
    // silence into -3, which makes the silent start of the delay visible in the second section as
    // well.
    const auto stage = [] (double x) { return 0.5 * x - 3.0; };

    juce::AudioBuffer<double> whole (p.channels, p.blockSize), split (p.channels, p.blockSize);
    long long t = 0;
    int splitBlocks = 0;
    for (int round = 0; round < 23; ++round)
    {
        const int n = round % 3 == 2 ? std::max (1, p.blockSize / 3) : p.blockSize;
        for (auto* b : { &whole, &split })
        {
            b->setSize (p.channels, n, false, false, true);
            for (int ch = 0; ch < p.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    b->setSample (ch, i, (double) (ch * 100000 + t + i + 1));
        }
        t += n;

        wholeFirst.feedHistory (whole, true);
        for (int ch = 0; ch < p.channels; ++ch)
            for (int i = 0; i < n; ++i)
                whole.setSample (ch, i, stage (whole.getSample (ch, i)));
        wholeSecond.feedHistory (whole, true);

        const double* delayed[2];
        double* next[2];
        // The second section is asked first, so the first is not told to keep a block that the
        // second has no room for. If either refuses, the fallback feeds the same block from the
        // start, so a refusal must not have advanced a history; the write index check below would
        // show it.
        if (splitSecond.locateNextInput (p.channels, n, next) && splitFirst.keepAndLocateDelayed (split, delayed))
        {
            for (int ch = 0; ch < p.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    next[ch][i] = stage (delayed[ch][i]);
            // Makes the samples just written count as the second section's input and fills split
            // with its delayed output.
            splitSecond.takeWrittenInput (split);
            ++splitBlocks;
        }
        else
        {
            splitFirst.feedHistory (split, true);
            for (int ch = 0; ch < p.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    split.setSample (ch, i, stage (split.getSample (ch, i)));
            splitSecond.feedHistory (split, true);
        }

        for (int ch = 0; ch < p.channels; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (split.getSample (ch, i), whole.getSample (ch, i))
                    << "round " << round << " channel " << ch << " sample " << i;
        for (const auto& [a, b] : { std::pair { &splitFirst, &wholeFirst }, std::pair { &splitSecond, &wholeSecond } })
        {
            ASSERT_EQ (a->getHistoryWriteIndex(), b->getHistoryWriteIndex()) << "round " << round;
            for (int ch = 0; ch < p.channels; ++ch)
                for (int j = 0; j < OversampledSection::historyLength; ++j)
                    ASSERT_EQ (a->getHistory().getSample (ch, j), b->getHistory().getSample (ch, j))
                        << "round " << round << " channel " << ch << " place " << j;
        }
    }
    // Blocks short enough for their delay take the split way (across the ring's start
    // too); the others, and every block without a delay, the whole one.
    const int shortest = std::min (p.blockSize, std::max (1, p.blockSize / 3));
    // The shortest block plus the delay has to fit into the ring. Blocks of 300 with delay 12
    // qualify through their short ones (100 + 12), 1024 with 40 does not (341 + 40 = 381), nor
    // does 64 with 255 (21 + 255 = 276).
    const bool usual = p.delay > 0 && shortest + p.delay <= OversampledSection::historyLength;
    EXPECT_EQ (splitBlocks > 0, usual);
}

INSTANTIATE_TEST_SUITE_P (BlocksAndDelays, SectionDelay,
                          ::testing::Values (SectionDelayCase { 2, 32, 12 }, SectionDelayCase { 2, 32, 0 },
                                             SectionDelayCase { 2, 1, 12 }, SectionDelayCase { 2, 48, 31 },
                                             SectionDelayCase { 2, 300, 12 }, SectionDelayCase { 2, 1024, 40 },
                                             SectionDelayCase { 1, 32, 12 }, SectionDelayCase { 1, 1024, 7 },
                                             SectionDelayCase { 2, 64, 255 }, SectionDelayCase { 2, 100, 100 },
                                             SectionDelayCase { 1, 7, 12 }));

TEST (FilterDrift, TicksEveryFiftyMillisecondsOfAudio)
{
    ChainDrift drift (true);
    // 50 ms at 48 kHz is 2400 samples, whatever the block sizes.
    const int blocks[] = { 1000, 1000, 1000, 2400, 7200, 100 };
    // The third block brings the count to 3000 and earns the first tick; 7200 samples hold three
    // periods and return 3 from a single call.
    const int expected[] = { 0, 0, 1, 1, 3, 0 };
    for (size_t i = 0; i < std::size (blocks); ++i)
        EXPECT_EQ (drift.takeFilterDriftTicks (blocks[i], 48000.0), expected[i]) << "block " << i;
    EXPECT_EQ (drift.takeFilterDriftTicks (4800, 0.0), 0) << "no rate, no ticks";
}

TEST (FilterDrift, TheAudioPathDriftsAndTheMeasuringChainNever)
{
    RateContext rates;
    SubProcessor mainChain { rates, "main" }, iirChain { rates, "iir" };
    for (auto* c : { &mainChain, &iirChain })
    {
        // Switched on before prepare in both chains, so the bell is active in the measuring chain
        // as well and its zero drift means something.
        c->setParameter (ids::hammerActvBtn, 1.0f);
        c->prepare (512, c->isMain() ? 2 : 1, 48000.0);
    }

    juce::AudioBuffer<double> stereo (2, 512), mono (1, 512);
    for (int block = 0; block < 40; ++block) // about 0.43 s: several drift periods
    {
        // Processing works in place, so the buffers are cleared again for each block. Drift
        // follows the passing of samples and needs no signal.
        stereo.clear();
        mono.clear();
        mainChain.process (stereo);
        iirChain.process (mono);
    }

    // The Hammer's bell drifts up to 1.6 % in the audio path (a draw of exactly 0 is
    // one chance in 10000 for each).
    const auto* mainBell = mainChain.getDriftingFilters()[2];
    // The sum is tested because one of the two draws may be 0 without the drift being off.
    EXPECT_GT (mainBell->getDriftA() + mainBell->getDriftB(), 0.0);
    EXPECT_LT (mainBell->getDriftA(), 0.016);

    for (const auto* f : iirChain.getDriftingFilters())
    {
        // Exactly 0 and not merely small: the measuring chain's filters must stand at their
        // nominal values.
        EXPECT_EQ (f->getDriftA(), 0.0) << f->getName();
        EXPECT_EQ (f->getDriftB(), 0.0) << f->getName();
    }
}
