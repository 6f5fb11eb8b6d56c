// The chain's per-block drift: each band's gain drift by its gain range (with the
// fallback for a gain no range holds), the input transformer's targets and their
// cadence, and the resonance and subsonic jitter on the wall clock.

#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "dsp/BandFilter.h"
#include "dsp/ChainDrift.h"
#include "dsp/EqBand.h"
#include "dsp/SteppedFilter.h"
#include "dsp/TransformerStages.h"
#include "model/StepTables.h"

#include <cmath>
#include <limits>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr double kRate = 48000.0;
constexpr juce::int64 kSeed = 4321;

juce::uint32 clockMs = 1000;
juce::uint32 testClock()
{
    return clockMs;
}

/** The stages the drift reaches, prepared as a chain prepares them. */
struct DriftRig
{
    EqBand lb { 2, "LB" }, lmb { 2, "LMB" }, hmb { 3, "MHB" }, hb { 3, "HB" };
    TremorStage tremor;
    SteppedFilter highPass { SteppedFilter::Kind::highPass };
    SteppedFilter lowPass { SteppedFilter::Kind::lowPass };
    BandFilter subsonic { BandFilter::highPass };
    ChainDrift drift;
    ChainDrift::Inputs inputs { { 0.0f, 0.0f, 0.0f, 0.0f }, 0.0f, 0.0f, 8.0f };

    explicit DriftRig (bool audioPath) : drift (audioPath)
    {
        const juce::dsp::ProcessSpec spec { kRate, 512, 2 };
        for (auto* b : bands())
            b->prepare (spec);
        tremor.prepare (spec);
        highPass.prepare (spec);
        lowPass.prepare (spec);
        subsonic.setSmoothingEnabled (false); // read back at once
        subsonic.prepare (spec);
        drift.variation().setSeed (kSeed);
        clockMs = 1000;
        drift.setClock (&testClock);
    }

    std::array<EqBand*, 4> bands() { return { &lb, &lmb, &hmb, &hb }; }

    void update (int n, bool rampTremor = false)
    {
        ChainDrift::Stages stages { bands(), tremor, highPass, lowPass, subsonic };
        drift.update (n, kRate, inputs, rampTremor, stages);
    }
};

/** The draws a source seeded like the rig's gives, in order. */
std::vector<double> drawsFrom (juce::int64 seed, int count)
{
    Variation v;
    v.setSeed (seed);
    std::vector<double> u;
    for (int i = 0; i < count; ++i)
        u.push_back (v.u());
    return u;
}

} // namespace

TEST (Variation, DrawsTheFrameworksRandomNumbersInOrder)
{
    for (const juce::int64 seed :
         { (juce::int64) 0, (juce::int64) 1, kSeed, (juce::int64) -77, (juce::int64) 0x7fffffffffffffffLL })
    {
        juce::Random reference (seed);
        const auto u = drawsFrom (seed, 5000);
        for (size_t i = 0; i < u.size(); ++i)
            ASSERT_EQ (u[i], (double) reference.nextInt (10000) / 10000.0 / 100.0) << "seed " << seed << " draw " << i;
    }
}

TEST (Variation, SkippingDrawsLandsWhereDrawingThemDoes)
{
    for (const juce::int64 seed : { (juce::int64) 0, kSeed, (juce::int64) -77, (juce::int64) 0x7fffffffffffffffLL })
    {
        Variation drawn, skipped;
        drawn.setSeed (seed);
        skipped.setSeed (seed);
        for (int i = 0; i < 6; ++i)
            drawn.u();
        skipped.skip<6>();
        for (int i = 0; i < 20; ++i)
            ASSERT_EQ (skipped.u(), drawn.u()) << "seed " << seed << " draw " << i;
        drawn.u();
        skipped.skip<1>();
        ASSERT_EQ (skipped.u(), drawn.u()) << "seed " << seed;
    }
}

namespace
{
struct DriftCase
{
    int band;
    float gainDb;
    float amount; // percent
};

inline void PrintTo (const DriftCase& c, std::ostream* os)
{
    *os << "band " << c.band << " at " << c.gainDb << " dB";
}

class BandDriftAmount : public ::testing::TestWithParam<DriftCase>
{
};
} // namespace

TEST_P (BandDriftAmount, FollowsTheBandsGainRangesAndFallsBackToThirtyPercent)
{
    const auto& p = GetParam();
    const float intervals[] { 39.0f, 22.0f, 16.0f, 7.0f };
    for (const bool audioPath : { true, false })
    {
        DriftRig rig (audioPath);
        rig.inputs.bandGainDb[(size_t) p.band] = p.gainDb;
        rig.update (64);

        // Per band, in order: the left draw, the right draw, the timing jitter draw.
        const auto u = drawsFrom (kSeed, 3 * (p.band + 1));
        const auto& band = *rig.bands()[(size_t) p.band];
        const auto b = (size_t) (3 * p.band);
        // The measuring chain draws as well, but drifts by nothing.
        const float left = audioPath ? (float) (u[b] * p.amount) : 0.0f;
        const float right = audioPath ? (float) (u[b + 1] * p.amount) : 0.0f;
        EXPECT_EQ (band.getGainDrift (0), left) << "audio path " << audioPath;
        EXPECT_EQ (band.getGainDrift (1), right) << "audio path " << audioPath;
        EXPECT_EQ (band.getDriftJitter(), (float) (u[b + 2] * 0.15));
        EXPECT_EQ (band.getDriftIntervalMs(), intervals[p.band]);
        EXPECT_EQ (band.getFrequencyDrift (0), 0.0f);
        EXPECT_EQ (band.getQDrift (1), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Table, BandDriftAmount,
    ::testing::Values (DriftCase { 0, -12.0f, 0.1f }, DriftCase { 0, 2.99f, 0.1f }, DriftCase { 0, 3.0f, 0.15f },
                       DriftCase { 0, 8.99f, 0.25f }, DriftCase { 0, 9.0f, 0.35f }, DriftCase { 1, 5.99f, 0.25f },
                       DriftCase { 1, 6.0f, 0.35f }, DriftCase { 1, 12.0f, 0.4f }, DriftCase { 2, 8.99f, 0.4f },
                       DriftCase { 2, 10.0f, 0.5f }, DriftCase { 2, 11.0f, 0.65f }, DriftCase { 3, 2.5f, 0.63f },
                       DriftCase { 3, 3.5f, 2.0f }, DriftCase { 3, 10.5f, 7.0f }, DriftCase { 3, 12.0f, 8.0f },
                       // No range holds these gains.
                       DriftCase { 0, 100.0f, 30.0f }, DriftCase { 3, -100.5f, 30.0f },
                       DriftCase { 1, std::numeric_limits<float>::quiet_NaN(), 30.0f }),
    t618test::PrintedName());

// The amount is looked up again only when the gain moved: a rig that starts at
// another gain must reach the same drift as one that stood at the new gain all along.
TEST (BandDriftGain, TheAmountFollowsAGainThatMovedBetweenBlocks)
{
    DriftRig moved (true), steady (true);
    moved.inputs.bandGainDb = { 0.0f, 0.0f, 0.0f, 3.5f };
    steady.inputs.bandGainDb = { 0.0f, 0.0f, 0.0f, 12.0f };
    moved.update (64);
    steady.update (64);
    EXPECT_NE (moved.hb.getGainDrift (0), steady.hb.getGainDrift (0)) << "2 % against 8 % of the same draw";

    moved.inputs.bandGainDb[3] = 12.0f;
    moved.update (64);
    steady.update (64);
    EXPECT_EQ (moved.hb.getGainDrift (0), steady.hb.getGainDrift (0));
    EXPECT_EQ (moved.hb.getGainDrift (1), steady.hb.getGainDrift (1));
}

namespace
{
struct TremorCase
{
    float gain;
    double centreHz, bellGainDb, bellDepthDb, harmonicMix;
};

inline void PrintTo (const TremorCase& c, std::ostream* os)
{
    *os << "tremor " << c.gain;
}

class TremorTargets : public ::testing::TestWithParam<TremorCase>
{
};
} // namespace

TEST_P (TremorTargets, FollowTheTremorGain)
{
    const auto& p = GetParam();
    DriftRig rig (false);
    rig.inputs.tremorGain = p.gain;
    rig.update (64);
    EXPECT_NEAR (rig.tremor.centreHz.getTargetValue(), p.centreHz, 1.0e-5);
    EXPECT_NEAR (rig.tremor.bellGainDb.getTargetValue(), p.bellGainDb, 1.0e-6);
    EXPECT_NEAR (rig.tremor.bellDepthDb.getTargetValue(), p.bellDepthDb, 1.0e-6);
    EXPECT_NEAR (rig.tremor.harmonicMix.getTargetValue(), p.harmonicMix, 1.0e-6);
}

// centre 15.57 g + 7.83 Hz (at least 2); depth: the smoothstep of (centre - 15) / 3 times g.
INSTANTIATE_TEST_SUITE_P (Table, TremorTargets,
                          ::testing::Values (TremorCase { 0.0f, 7.83, 0.0, 0.0, 0.0 },
                                             TremorCase { 0.3f, 12.501, 0.3, 0.0, 0.3 },
                                             TremorCase { 0.5f, 15.615, 0.5, 0.5 * 0.10884475, 0.5 },
                                             TremorCase { 1.0f, 23.4, 1.0, 1.0, 1.0 },
                                             TremorCase { -0.5f, 2.0, -0.5, 0.0, 0.0 }),
                          t618test::PrintedName());

TEST (TremorTargets, TheAudioPathJittersTheCentreUpToFivePercent)
{
    for (juce::int64 seed = 1; seed <= 20; ++seed)
    {
        DriftRig rig (true);
        rig.drift.variation().setSeed (seed);
        rig.inputs.tremorGain = 0.0f;
        rig.update (64);
        const double centre = rig.tremor.centreHz.getTargetValue();
        EXPECT_GE (centre, 7.83 - 1.0e-5);
        EXPECT_LT (centre, 7.83 * (1.0 + 0.0518) + 1.0e-5);
    }
}

TEST (TremorTargets, ComeEveryHundredAndSixtyMillisecondsOfBlocks)
{
    // At 48 kHz in blocks of 64, 0.16 s is exactly 120 blocks. The audio path's
    // period is jittered up by less than one sample's worth of a block, so its
    // targets come one block later.
    for (const bool audioPath : { false, true })
    {
        DriftRig rig (audioPath);
        std::vector<int> drawnAt;
        for (int block = 0; block < 500; ++block)
        {
            rig.update (64);
            if (rig.tremor.stale.exchange (false))
                drawnAt.push_back (block);
        }
        ASSERT_GE (drawnAt.size(), 4u);
        EXPECT_EQ (drawnAt.front(), 0) << "due at once after preparation";
        for (size_t k = 1; k < drawnAt.size(); ++k)
            EXPECT_EQ (drawnAt[k] - drawnAt[k - 1], audioPath ? 121 : 120) << "audio path " << audioPath;
    }
}

namespace
{
/** Detunes a filter so the next re-application of its step shows. */
void detune (SteppedFilter& f)
{
    f.setTuning (123.0, 0.5);
}
} // namespace

TEST (ResonanceJitter, TheMeasuringChainReappliesTheTableValuesEveryNinetyMilliseconds)
{
    DriftRig rig (false);
    rig.inputs.highPassStep = 3.0f;
    rig.inputs.lowPassStep = 2.0f;
    rig.update (64); // the jitter times start at 0: applied at once
    EXPECT_DOUBLE_EQ (rig.highPass.getRequestedCutoff(), (double) kHpfStepFreqs[3]);
    EXPECT_DOUBLE_EQ (rig.highPass.getResonance(), (double) kHpfStepResonances[3]);
    EXPECT_DOUBLE_EQ (rig.lowPass.getResonance(), (double) kLpfStepResonances[2]);

    for (const auto& [advance, applied] : { std::pair<juce::uint32, bool> { 89, false }, { 90, true } })
    {
        detune (rig.highPass);
        detune (rig.lowPass);
        const juce::uint32 start = clockMs;
        clockMs = start + advance;
        rig.update (64);
        EXPECT_EQ (rig.highPass.getRequestedCutoff() != 123.0, applied) << advance << " ms";
        EXPECT_EQ (rig.lowPass.getRequestedCutoff() != 123.0, applied) << advance << " ms";
        if (! applied)
            clockMs = start; // measure the next step from the same point
    }
    EXPECT_DOUBLE_EQ (rig.lowPass.getRequestedCutoff(), (double) kLpfStepFreqs[2]);
    EXPECT_DOUBLE_EQ (rig.lowPass.getResonance(), (double) kLpfStepResonances[2]);
}

TEST (ResonanceJitter, TheAudioPathRaisesTheResonanceByUpToTheStepsDrift)
{
    for (const int step : { 1, 8, 12 })
    {
        DriftRig rig (true);
        rig.inputs.highPassStep = (float) step;
        double lowest = 1.0e9, highest = 0.0;
        for (int k = 0; k < 60; ++k)
        {
            clockMs += 91; // past the longest jittered wait (90 ms x 1.0015)
            rig.update (64);
            const double factor = rig.highPass.getResonance() / (double) kHpfStepResonances[step];
            lowest = std::min (lowest, factor);
            highest = std::max (highest, factor);
        }
        const double drift = kHpfStepResonanceDrift[step] / 100.0;
        EXPECT_GE (lowest, 1.0 - 1.0e-12) << step;
        EXPECT_LT (highest, 1.0 + drift) << step;
        EXPECT_GT (highest, 1.0 + 0.5 * drift) << step << ": sixty draws should reach past half the range";
    }

    DriftRig off (true);
    off.inputs.highPassStep = 0.0f;
    off.update (64);
    EXPECT_EQ (off.highPass.getResonance(), (double) kHpfStepResonances[0]) << "the off step does not drift";
}

TEST (SubsonicJitter, MovesTheSubsonicFilterAfterThirtyPointFourMilliseconds)
{
    for (const bool audioPath : { false, true })
    {
        DriftRig rig (audioPath);
        rig.update (64);
        const float first = rig.subsonic.getFrequency (0);
        if (audioPath)
        {
            EXPECT_GE (first, 4.92f);
            EXPECT_LT (first, 4.92f * 1.00003f + 1.0e-6f);
        }
        else
            EXPECT_EQ (first, 4.92f);

        for (const auto& [advance, applied] : { std::pair<juce::uint32, bool> { 30, false }, { 31, true } })
        {
            rig.subsonic.setFrequency (100.0f);
            const juce::uint32 start = clockMs;
            clockMs = start + advance;
            rig.update (64);
            EXPECT_EQ (rig.subsonic.getFrequency (0) != 100.0f, applied) << advance << " ms";
            if (! applied)
                clockMs = start;
        }
    }
}

TEST (SubsonicJitter, AClockThatWentBackwardsCountsAsElapsed)
{
    DriftRig rig (false);
    rig.update (64);
    rig.subsonic.setFrequency (100.0f);
    detune (rig.highPass);
    clockMs -= 5;
    rig.update (64);
    EXPECT_EQ (rig.subsonic.getFrequency (0), 4.92f);
    EXPECT_NE (rig.highPass.getRequestedCutoff(), 123.0);
}

TEST (BlockDraws, EachTargetTakesItsDrawInOrderWhetherTheTremorIsDueOrNot)
{
    // A block draws four bands' three, the tremor clock's one, the tremor centre's
    // jitter only when it falls due, then the two filters' two each and the
    // subsonic's one. Block 0 has the tremor due, block 1 not; both have every
    // filter due, so each shows the draw it took.
    constexpr int stepHp = 8, stepLp = 5;
    DriftRig rig (true);
    rig.inputs.highPassStep = (float) stepHp;
    rig.inputs.lowPassStep = (float) stepLp;
    const auto u = drawsFrom (kSeed, 40);

    const juce::dsp::ProcessSpec spec { kRate, 512, 2 };
    SteppedFilter hp { SteppedFilter::Kind::highPass }, lp { SteppedFilter::Kind::lowPass };
    BandFilter subsonic { BandFilter::highPass };
    TremorStage tremor;
    hp.prepare (spec);
    lp.prepare (spec);
    subsonic.setSmoothingEnabled (false);
    subsonic.prepare (spec);
    tremor.prepare (spec);

    const auto expectFiltersFrom = [&] (size_t first, const char* block)
    {
        hp.setStep ((float) stepHp, 1.0 + u[first + 1] * hp.stepResonanceDrift ((float) stepHp));
        lp.setStep ((float) stepLp, 1.0 + u[first + 3] * lp.stepResonanceDrift ((float) stepLp));
        subsonic.setFrequency ((float) ((1.0 + u[first + 4] * 0.003) * ChainDrift::subsonicBaseHz));
        EXPECT_EQ (rig.highPass.getResonance(), hp.getResonance()) << block;
        EXPECT_EQ (rig.lowPass.getResonance(), lp.getResonance()) << block;
        EXPECT_EQ (rig.subsonic.getFrequency (0), subsonic.getFrequency (0)) << block;
    };

    rig.update (64);
    ChainDrift::setTremorTargets (tremor, 0.0f, (float) (u[13] * 5.18), false);
    EXPECT_EQ (rig.tremor.centreHz.getTargetValue(), tremor.centreHz.getTargetValue());
    expectFiltersFrom (14, "tremor due");

    clockMs += 91; // past the longest jittered resonance wait
    rig.update (64);
    expectFiltersFrom (19 + 13, "tremor not due");
}

TEST (FilterDrift, TicksLandOnTheSameSamplesAsOneAtATime)
{
    // Whatever the block sizes, the ticks come when the running sample count
    // passes each whole multiple of 2400, the remainder carried exactly.
    ChainDrift drift (true);
    long long total = 0, ticks = 0;
    for (const int n : { 2399, 1, 2400, 4799, 1, 7, 24000, 2393, 1 })
    {
        const long long before = total / 2400;
        total += n;
        ticks += drift.takeFilterDriftTicks (n, 48000.0);
        EXPECT_EQ (ticks, total / 2400) << "after " << n << " (" << before << " before)";
    }
}
