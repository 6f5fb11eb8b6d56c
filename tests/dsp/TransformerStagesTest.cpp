#include <gtest/gtest.h>

#include "ColourReference.h"
#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "dsp/DspCommon.h"
#include "dsp/TransformerStages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstring>
#include <ostream>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr double kRate = 48000.0;

juce::dsp::ProcessSpec spec (int channels = 2, double rate = kRate)
{
    return { rate, 512, (juce::uint32) channels };
}

/** A tone with a burst, so the envelope rises above the threshold and falls back. */
juce::AudioBuffer<double> burstBuffer (int channels, int samples, double hz, double quiet, double loud)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
        {
            const double amp = (i > samples / 4 && i < samples / 2) ? loud : quiet;
            b.setSample (c, i, amp * std::sin (2.0 * colour_ref::pi * hz * i / kRate + c));
        }
    return b;
}

double bandPassMagnitude (const TransformerGeometry& g, double hz, double fs)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * colour_ref::pi * hz / fs);
    const auto h = (g.b0 + g.b1 * z1 + g.b2 * z1 * z1) / (1.0 + g.a1 * z1 + g.a2 * z1 * z1);
    return std::abs (h);
}

void setTremorValues (TremorStage& s, double centre, double gain, double depth, double mix)
{
    s.centreHz.setCurrentAndTargetValue (centre);
    s.bellGainDb.setCurrentAndTargetValue (gain);
    s.bellDepthDb.setCurrentAndTargetValue (depth);
    s.harmonicMix.setCurrentAndTargetValue (mix);
    s.stale.store (true);
}
} // namespace

//==============================================================================
TEST (TransformerDrive, DescribingTableEndPointsAndShape)
{
    TransformerDrive drive;
    drive.prepare (spec());
    const auto& table = drive.getTable();

    const double tb = std::tanh (0.15);
    EXPECT_DOUBLE_EQ (table[0], 1.0 - tb * tb);

    // The fundamental's gain of tanh(A sin + b) - tanh(b), by a much finer integral.
    auto describing = [tb] (double A)
    {
        const int n = 20000;
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
        {
            const double s = std::sin ((j + 0.5) * 2.0 * colour_ref::pi / n);
            sum += (std::tanh (A * s + 0.15) - tb) * s;
        }
        return 2.0 * sum / n / A;
    };
    EXPECT_NEAR (table[1], describing (1.0 / 16.0), 1.0e-9);
    EXPECT_NEAR (table[256], describing (16.0), 1.0e-4);
    EXPECT_NEAR (table[512], describing (32.0), 1.0e-4);
    // A hard-driven tanh approaches a square wave: 4 / (pi A) (slightly less with the bias).
    EXPECT_NEAR (table[512], 4.0 / (colour_ref::pi * 32.0), 0.002);

    for (size_t i = 0; i + 1 < table.size(); ++i)
        ASSERT_LT (table[i + 1], table[i]) << "at " << i;
}

TEST (TransformerDrive, DescribingGainInterpolatesAndContinuesAsOneOverU)
{
    TransformerDrive drive;
    drive.prepare (spec());
    const auto& t = drive.getTable();
    EXPECT_DOUBLE_EQ (drive.describingGain (0.0), t[0]);
    EXPECT_NEAR (drive.describingGain (1.0 / 32.0), 0.5 * (t[0] + t[1]), 1.0e-15);
    EXPECT_NEAR (drive.describingGain (10.0 + 1.0 / 64.0), 0.75 * t[160] + 0.25 * t[161], 1.0e-15);
    EXPECT_DOUBLE_EQ (drive.describingGain (32.0), t[512]);
    EXPECT_DOUBLE_EQ (drive.describingGain (64.0), 0.5 * t[512]);
    EXPECT_NEAR (drive.describingGain (31.99999), t[512], 1.0e-6);
}

//==============================================================================
namespace
{
struct GeometryCase
{
    double centre;
    double expectedCentre; // after the floor and the limit
    double rate;

    friend std::ostream& operator<< (std::ostream& os, const GeometryCase& c)
    {
        return os << c.centre << " Hz at " << c.rate;
    }
};

class TransformerGeometryLimits : public ::testing::TestWithParam<GeometryCase>
{
};
} // namespace

TEST_P (TransformerGeometryLimits, BandPassPeaksAtZeroDbAtTheLimitedCentre)
{
    const auto c = GetParam();
    TransformerDrive drive;
    TransformerDrive::Settings settings;
    settings.centreHz = c.centre;
    drive.setSettings (settings);
    drive.prepare (spec (2, c.rate));
    const auto& g = drive.getGeometry();

    EXPECT_NEAR (bandPassMagnitude (g, c.expectedCentre, c.rate), 1.0, 1.0e-9);
    EXPECT_NEAR (g.cosW, std::cos (2.0 * colour_ref::pi * c.expectedCentre / c.rate), 1.0e-12);
    EXPECT_NEAR (g.alpha, std::sin (2.0 * colour_ref::pi * c.expectedCentre / c.rate) / (2.0 * 0.7), 1.0e-12);
    EXPECT_LT (bandPassMagnitude (g, c.expectedCentre * 0.5, c.rate), 1.0);
}

INSTANTIATE_TEST_SUITE_P (Centres, TransformerGeometryLimits,
                          ::testing::Values (GeometryCase { 180.0, 180.0, 48000.0 },
                                             GeometryCase { 5.0, 20.0, 48000.0 },
                                             GeometryCase { 30000.0, 0.49 * 44100.0, 44100.0 },
                                             GeometryCase { 1000.0, 1000.0, 96000.0 }),
                          t618test::PrintedName());

// The envelope, threshold and DC terms are kept while only the centre glides; a
// change of any of their own inputs, after however many glides, is taken at once.
TEST (TransformerGeometry, EachSlowInputStillMovesItsTermsAfterTheCentreGlides)
{
    struct Inputs
    {
        double fs = 48000.0, attack = 0.01, release = 0.1, thresholdDb = -12.0;
    };
    const auto computed = [] (TransformerGeometry& g, const Inputs& in, double centre)
    { g.compute (in.fs, centre, 20.0, 0.7, in.attack, in.release, in.thresholdDb); };
    const auto same = [] (const TransformerGeometry& a, const TransformerGeometry& b)
    {
        return a.b0 == b.b0 && a.b2 == b.b2 && a.a1 == b.a1 && a.a2 == b.a2 && a.cosW == b.cosW && a.alpha == b.alpha
               && a.attackCoef == b.attackCoef && a.releaseCoef == b.releaseCoef && a.threshold == b.threshold
               && a.dcCoef == b.dcCoef;
    };

    for (int which = 0; which < 4; ++which)
    {
        Inputs in;
        TransformerGeometry gliding;
        for (int step = 0; step < 1000; ++step)
            computed (gliding, in, 100.0 + 0.1 * step);

        Inputs moved = in;
        (which == 0 ? moved.fs : which == 1 ? moved.attack : which == 2 ? moved.release : moved.thresholdDb) *= 1.5;
        computed (gliding, moved, 200.0);
        TransformerGeometry fresh;
        computed (fresh, moved, 200.0);
        EXPECT_TRUE (same (gliding, fresh)) << "input " << which;

        TransformerGeometry stale;
        computed (stale, in, 200.0);
        EXPECT_FALSE (same (gliding, stale)) << "input " << which;
    }
}

TEST (TransformerDrive, CoefficientLimits)
{
    TransformerDrive drive;
    TransformerDrive::Settings limits;
    limits.thresholdDb = -120.0;
    limits.attackSeconds = 1.0e-7;
    limits.releaseSeconds = 0.0;
    drive.setSettings (limits);
    drive.prepare (spec());
    const auto& g = drive.getGeometry();
    EXPECT_EQ (g.threshold, 1.0e-6);
    EXPECT_DOUBLE_EQ (g.attackCoef, std::exp (-1.0 / (1.0e-5 * kRate)));
    EXPECT_DOUBLE_EQ (g.releaseCoef, std::exp (-1.0 / (1.0e-5 * kRate)));
    EXPECT_DOUBLE_EQ (g.dcCoef, std::exp (-2.0 * colour_ref::pi * 8.0 / kRate));
    EXPECT_DOUBLE_EQ (drive.getAmpCoef(), std::exp (-1.0 / (0.01 * kRate)));

    auto usual = drive.getSettings();
    usual.thresholdDb = -33.0;
    drive.setSettings (usual);
    juce::AudioBuffer<double> empty (2, 0);
    drive.process (empty);
    EXPECT_NEAR (drive.getGeometry().threshold, std::pow (10.0, -33.0 / 20.0), 1e-15);
}

TEST (TransformerDrive, MatchesTheFormulaSampleBySample)
{
    TransformerDrive drive;
    drive.prepare (spec());
    drive.setMix (0.7);

    colour_ref::Transformer ref;
    ref.fs = kRate;
    ref.mix = 0.7;
    ref.setup();

    auto b = burstBuffer (2, 24000, 180.0, 0.003, 0.6);
    std::vector<double> in (b.getReadPointer (1), b.getReadPointer (1) + b.getNumSamples());
    drive.process (b);

    double worst = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        worst = std::max (worst, std::abs (b.getSample (1, (int) i) - ref.process (in[i])));
    EXPECT_LT (worst, 1.0e-9);
}

TEST (TransformerDrive, SilenceStaysSilentAndResetClearsState)
{
    TransformerDrive drive;
    drive.prepare (spec());
    juce::AudioBuffer<double> b (2, 4000);
    b.clear();
    drive.process (b);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4000; ++i)
            ASSERT_EQ (b.getSample (c, i), 0.0);

    auto loud = burstBuffer (2, 4000, 180.0, 0.5, 0.5);
    drive.process (loud);
    drive.reset();
    b.clear();
    drive.process (b);
    EXPECT_EQ (b.getMagnitude (0, 4000), 0.0);
}

TEST (TransformerDrive, ChannelStatesFollowPrepare)
{
    TransformerDrive drive;
    auto before = burstBuffer (2, 100, 180.0, 0.5, 0.5);
    const auto copy = before;
    drive.process (before); // not prepared: no channel states, nothing processed
    EXPECT_EQ (drive.getNumChannelStates(), 0);
    EXPECT_EQ (before.getSample (1, 50), copy.getSample (1, 50));

    drive.prepare (spec (1));
    auto b = burstBuffer (2, 100, 180.0, 0.5, 0.5);
    drive.process (b);
    EXPECT_NE (b.getSample (0, 50), copy.getSample (0, 50));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ (b.getSample (1, i), copy.getSample (1, i));
}

//==============================================================================
TEST (TremorStage, GainZeroIsBitTransparent)
{
    TremorStage stage;
    stage.prepare (spec());
    auto b = burstBuffer (2, 20000, 7.83, 0.2, 0.9);
    const auto in = b;
    stage.process (b);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ (b.getSample (c, i), in.getSample (c, i)) << c << " " << i;
}

//==============================================================================
// The Tremor Gain moving to and from 0 through the chain's target law, the stage
// against the formula with ramps of its own: the stage may skip work at 0 only
// where that changes nothing, and must come back from the state the law gives.
namespace
{
/** The targets the chain sets for a Tremor Gain g, without jitter. */
TremorStage::Targets tremorTargets (double g)
{
    const double f = 15.57 * g + 7.83;
    const double d = std::min ((f - 15.0) / 3.0, 1.0);
    const double s = d < 0.0 ? 0.0 : d * d * (3.0 - 2.0 * d);
    return { std::max (f, 2.0), g, std::max (s * g, 0.0), std::max (g, 0.0) };
}

/** A stretch of a scenario: the Tremor Gain set at its start, and a 30 Hz tone
    (level 0 for silence) over it. */
struct Stretch
{
    double seconds, gain, level;
};

struct GainScenario
{
    const char* name;
    std::vector<Stretch> stretches;

    friend std::ostream& operator<< (std::ostream& os, const GainScenario& c) { return os << c.name; }
};

/** The formula's stage with the four ramps the chain steers, advanced per block
    and read at the block's end as the stage does. */
struct RampedTremorModel
{
    colour_ref::Transformer law;
    juce::SmoothedValue<double> centre { 7.83 }, gain { 0.0 }, depth { 0.0 }, mix { 0.0 };

    RampedTremorModel()
    {
        law.tremor = true;
        law.fs = kRate;
        law.floorHz = 2.0;
        law.q = 0.9;
        law.drive = 2.5;
        for (auto* r : ramps())
            r->reset (rampLengthSamples (0.12, kRate));
    }

    std::array<juce::SmoothedValue<double>*, 4> ramps() { return { &centre, &gain, &depth, &mix }; }

    void setTargets (const TremorStage::Targets& t)
    {
        centre.setTargetValue (t.centreHz);
        gain.setTargetValue (t.bellGainDb);
        depth.setTargetValue (t.bellDepthDb);
        mix.setTargetValue (t.harmonicMix);
    }

    void process (double* x, int n)
    {
        for (auto* r : ramps())
            r->skip (n);
        law.centre = centre.getCurrentValue();
        law.bellGainDb = gain.getCurrentValue();
        law.bellDepthDb = depth.getCurrentValue();
        law.mix = mix.getCurrentValue();
        law.setGeometry();
        for (int i = 0; i < n; ++i)
            x[i] = law.process (x[i]);
    }
};

/** Runs a scenario through the stage and the formula in 480-sample blocks; answers
    the largest difference, and calls afterBlock (stage, stretch) after each block. */
template <typename AfterBlock>
double worstAgainstFormula (TremorStage& stage, const std::vector<Stretch>& stretches, AfterBlock&& afterBlock)
{
    constexpr int block = 480;
    RampedTremorModel model;
    double worst = 0.0;
    int t = 0;
    juce::AudioBuffer<double> b (1, block);
    std::vector<double> expected ((size_t) block);
    for (size_t k = 0; k < stretches.size(); ++k)
    {
        const auto& s = stretches[k];
        stage.setTargets (tremorTargets (s.gain), true);
        model.setTargets (tremorTargets (s.gain));
        const int end = t + (int) std::lround (s.seconds * kRate);
        for (; t < end; t += block)
        {
            for (int i = 0; i < block; ++i)
            {
                expected[(size_t) i] = s.level * std::sin (2.0 * colour_ref::pi * 30.0 * (t + i) / kRate);
                b.setSample (0, i, expected[(size_t) i]);
            }
            stage.process (b);
            model.process (expected.data(), block);
            for (int i = 0; i < block; ++i)
                worst = std::max (worst, std::abs (b.getSample (0, i) - expected[(size_t) i]));
            afterBlock (stage, k);
        }
    }
    return worst;
}

double dbfs (double v)
{
    return 20.0 * std::log10 (std::max (v, 1.0e-30));
}

class TremorGainToAndFromZero : public ::testing::TestWithParam<GainScenario>
{
};
} // namespace

TEST_P (TremorGainToAndFromZero, FollowsTheFormula)
{
    TremorStage stage;
    stage.prepare (spec (1));
    const double worst = worstAgainstFormula (stage, GetParam().stretches, [] (auto&, size_t) {});
    EXPECT_LT (worst, 1.0e-9) << dbfs (worst) << " dBFS";
}

// A 30 Hz tone at -6 dBFS. The bell rings on for a while after the gain reaches 0,
// the envelope a good deal longer; after 1.5 s of silence it still holds about 1e-3.
INSTANTIATE_TEST_SUITE_P (
    Scenarios, TremorGainToAndFromZero,
    ::testing::Values (GainScenario { "raised from 0", { { 0.5, 0.0, 0.5 }, { 0.6, 1.0, 0.5 } } },
                       GainScenario { "lowered to 0", { { 0.5, 1.0, 0.5 }, { 1.5, 0.0, 0.5 } } },
                       GainScenario { "a tone starts as the gain leaves 0", { { 0.5, 0.0, 0.0 }, { 0.6, 1.0, 0.5 } } },
                       GainScenario { "held at 0 through silence and raised again",
                                      { { 0.4, 1.0, 0.5 }, { 1.5, 0.0, 0.0 }, { 0.4, 1.0, 0.5 } } }),
    t618test::PrintedName());

TEST (TremorStage, GoesIdleOnceWhatItHoldsHasDiedAwayAndComesBackFromThere)
{
    // A stage that has run goes idle in a long silence at gain 0 (and not while
    // it still rings), and a gain leaving 0 brings it back as the formula says.
    TremorStage stage;
    stage.prepare (spec (1));
    int idleBlocks = 0;
    bool idleWithGain = false;
    const std::vector<Stretch> scenario { { 0.3, 1.0, 0.5 }, { 10.0, 0.0, 0.0 }, { 0.4, 1.0, 0.5 } };
    const double worst = worstAgainstFormula (stage, scenario,
                                              [&] (const TremorStage& s, size_t stretch)
                                              {
                                                  idleBlocks += s.isIdle() ? 1 : 0;
                                                  idleWithGain = idleWithGain || (s.isIdle() && stretch != 1);
                                              });
    EXPECT_LT (worst, 1.0e-9) << dbfs (worst) << " dBFS";
    EXPECT_GT (idleBlocks, 200) << "at least the last 2 s of the 10 s silence are idle";
    EXPECT_FALSE (idleWithGain);
}

TEST (TremorStage, SilenceStaysSilent)
{
    TremorStage stage;
    stage.prepare (spec());
    setTremorValues (stage, 23.4, 1.0, 1.0, 1.0);
    juce::AudioBuffer<double> b (2, 5000);
    b.clear();
    stage.process (b);
    EXPECT_EQ (b.getMagnitude (0, 5000), 0.0);
}

TEST (TremorStage, MatchesTheFormulaSampleBySample)
{
    TremorStage stage;
    stage.prepare (spec());
    setTremorValues (stage, 23.4, 1.0, 1.0, 1.0);

    colour_ref::Transformer ref;
    ref.tremor = true;
    ref.fs = kRate;
    ref.centre = 23.4;
    ref.floorHz = 2.0;
    ref.q = 0.9;
    ref.drive = 2.5;
    ref.bellGainDb = 1.0;
    ref.bellDepthDb = 1.0;
    ref.mix = 1.0;
    ref.setup();

    auto b = burstBuffer (1, 48000, 23.4, 0.001, 0.8);
    std::vector<double> in (b.getReadPointer (0), b.getReadPointer (0) + b.getNumSamples());
    for (int start = 0; start < 48000; start += 480)
    {
        juce::AudioBuffer<double> part (b.getArrayOfWritePointers(), 1, start, 480);
        stage.process (part);
    }

    double worst = 0.0;
    for (size_t i = 0; i < in.size(); ++i)
        worst = std::max (worst, std::abs (b.getSample (0, (int) i) - ref.process (in[i])));
    EXPECT_LT (worst, 1.0e-9);
}

TEST (TremorStage, EnvelopeDrivesTheBellFromGainToGainPlusDepth)
{
    // No harmonics: a tone at the centre sees the bell's peak gain alone,
    // 10^((gain + depth d) / 20), with d the smoothstep of the envelope over the threshold.
    struct Case
    {
        double amplitude;
        double expectedDb;
    };
    const Case cases[] = {
        { 0.5, 3.0 },    // far above -33 dB: d = 1
        { 1.0e-4, 1.0 }, // far below: d ~ 0
    };

    for (const auto& c : cases)
    {
        TremorStage stage;
        stage.prepare (spec (1));
        setTremorValues (stage, 200.0, 1.0, 2.0, 0.0);
        auto b = burstBuffer (1, 96000, 200.0, c.amplitude, c.amplitude);
        stage.process (b);
        const double outPeak = b.getMagnitude (0, 72000, 24000);
        EXPECT_NEAR (20.0 * std::log10 (outPeak / c.amplitude), c.expectedDb, 0.01) << c.amplitude;
    }
}

TEST (TremorStage, RampsSkipByBlockAndPrepareEndsThem)
{
    TremorStage stage;
    stage.prepare (spec (2, 44100.0));
    const int len = rampLengthSamples (0.12, 44100.0);
    ASSERT_EQ (len, 5292);

    stage.centreHz.setTargetValue (23.4);
    stage.harmonicMix.setTargetValue (1.0);
    juce::AudioBuffer<double> b (2, 1000);
    b.clear();
    stage.process (b);
    EXPECT_NEAR (stage.centreHz.getCurrentValue(), 7.83 + (23.4 - 7.83) * 1000.0 / len, 1.0e-9);
    EXPECT_NEAR (stage.getCentreCache(), stage.centreHz.getCurrentValue(), 1.0e-12);

    juce::AudioBuffer<double> big (2, 5000);
    big.clear();
    stage.process (big);
    EXPECT_DOUBLE_EQ (stage.centreHz.getCurrentValue(), 23.4);

    stage.bellGainDb.setTargetValue (2.0);
    stage.prepare (spec (2, 44100.0));
    EXPECT_DOUBLE_EQ (stage.bellGainDb.getCurrentValue(), 2.0);
    EXPECT_FALSE (stage.bellGainDb.isSmoothing());
}

TEST (TremorStage, CentreFloorAndLimit)
{
    struct Case
    {
        double centre, expected;
    };
    const Case cases[] = { { 0.5, 2.0 }, { 7.83, 7.83 }, { 40000.0, 0.49 * kRate } };
    for (const auto& c : cases)
    {
        TremorStage stage;
        stage.centreHz.setCurrentAndTargetValue (c.centre);
        stage.prepare (spec());
        EXPECT_NEAR (bandPassMagnitude (stage.getGeometry(), c.expected, kRate), 1.0, 1.0e-9) << c.centre;
        EXPECT_DOUBLE_EQ (stage.getCentreCache(), c.centre);
    }
}

//==============================================================================
// A stereo pair runs its two channels side by side; each must come out bit for bit
// as a one-channel stage fed that channel alone (the one-channel path is the plain
// scalar recursion). The input is noise with a burst, so the envelopes attack and
// release at random moments; the Tremor also starts at gain 0 (its side chain only
// follows the input) and then opens, so what it tracked while passing shows.
namespace
{
juce::AudioBuffer<double> noisyBurst (int samples)
{
    auto b = burstBuffer (2, samples, 61.0, 0.01, 0.7);
    juce::Random r (35);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < samples; ++i)
            b.addSample (c, i, 0.2 * (r.nextDouble() - 0.5));
    return b;
}

template <typename Stage, typename Run>
void expectPairRunsAsEachChannelAlone (Run&& run)
{
    constexpr int samples = 9000;
    auto stereo = noisyBurst (samples);
    Stage pair;
    pair.prepare (spec (2));
    run (pair, stereo);

    const auto source = noisyBurst (samples);
    for (int c = 0; c < 2; ++c)
    {
        juce::AudioBuffer<double> mono (1, samples);
        mono.copyFrom (0, 0, source, c, 0, samples);
        Stage alone;
        alone.prepare (spec (1));
        run (alone, mono);
        for (int i = 0; i < samples; ++i)
            ASSERT_EQ (stereo.getSample (c, i), mono.getSample (0, i)) << "channel " << c << ", sample " << i;
    }
}
} // namespace

TEST (TransformerStages, StereoPairRunsAsEachChannelAlone)
{
    // Blocks of 300 (chunks of the stage's 64 and a tail), the Hammer's drive.
    expectPairRunsAsEachChannelAlone<TransformerDrive> (
        [] (TransformerDrive& d, juce::AudioBuffer<double>& b)
        {
            d.setMix (0.8);
            for (int start = 0; start < b.getNumSamples(); start += 300)
            {
                juce::AudioBuffer<double> part (b.getArrayOfWritePointers(), b.getNumChannels(), start,
                                                std::min (300, b.getNumSamples() - start));
                d.process (part);
            }
        });

    // The Tremor passing at gain 0 for the first third, then whole.
    expectPairRunsAsEachChannelAlone<TremorStage> (
        [] (TremorStage& s, juce::AudioBuffer<double>& b)
        {
            for (int start = 0; start < b.getNumSamples(); start += 300)
            {
                if (start == 3000)
                    setTremorValues (s, 23.4, 1.0, 1.0, 1.0);
                juce::AudioBuffer<double> part (b.getArrayOfWritePointers(), b.getNumChannels(), start,
                                                std::min (300, b.getNumSamples() - start));
                s.process (part);
            }
        });
}

//==============================================================================
// A passing Tremor takes a block of one chunk or less in one call a pair; it must
// track what the chunked path tracks. Passing in short blocks of every length up
// to a chunk (mono, stereo and three channels) and then opening, the output is the
// bits of a twin that passed in long blocks.
TEST (TremorStage, PassingShortBlocksTrackAsLongOnes)
{
    constexpr int samples = 6000, opensAt = 3000;
    for (const int channels : { 1, 2, 3 })
    {
        SCOPED_TRACE (channels);
        auto source = burstBuffer (channels, samples, 61.0, 0.02, 0.7);
        auto shortBlocks = source, longBlocks = source;
        TremorStage a, b;
        a.prepare (spec (channels));
        b.prepare (spec (channels));
        const auto run = [channels] (TremorStage& s, juce::AudioBuffer<double>& buffer, int start, int n)
        {
            if (start == opensAt)
                setTremorValues (s, 23.4, 1.0, 1.0, 1.0);
            juce::AudioBuffer<double> part (buffer.getArrayOfWritePointers(), channels, start, n);
            s.process (part);
        };
        for (int start = 0, k = 1; start < samples; k = k % 64 + 1)
        {
            if (start == opensAt)
            {
                ASSERT_EQ (a.getActivity(), TremorStage::Activity::passing);
            }
            const int n = std::min ({ k, samples - start, start < opensAt ? opensAt - start : samples });
            run (a, shortBlocks, start, n);
            start += n;
        }
        for (int start = 0; start < samples; start += opensAt)
            run (b, longBlocks, start, opensAt);

        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < samples; ++i)
                ASSERT_EQ (shortBlocks.getSample (c, i), longBlocks.getSample (c, i))
                    << "channel " << c << ", sample " << i;
    }
}

//==============================================================================
// The stages keep two channels' states side by side. A block with fewer channels
// than prepared leaves the missing channel's state where it was, and a lone last
// channel (of three) runs as a one-channel stage.
namespace
{
template <typename Stage, typename Setup>
void expectMissingChannelKeepsItsState (Setup&& setup)
{
    constexpr int part = 300;
    const auto source = noisyBurst (3 * part);

    Stage stage;
    stage.prepare (spec (2));
    setup (stage);
    auto stereo = source;
    for (int k = 0; k < 3; ++k)
    {
        // The middle block brings the left channel alone.
        juce::AudioBuffer<double> block (stereo.getArrayOfWritePointers(), k == 1 ? 1 : 2, k * part, part);
        stage.process (block);
    }

    // The right channel, as a one-channel stage that never saw the middle block.
    Stage alone;
    alone.prepare (spec (1));
    setup (alone);
    juce::AudioBuffer<double> right (1, 2 * part);
    right.copyFrom (0, 0, source, 1, 0, part);
    right.copyFrom (0, part, source, 1, 2 * part, part);
    for (int k = 0; k < 2; ++k)
    {
        juce::AudioBuffer<double> block (right.getArrayOfWritePointers(), 1, k * part, part);
        alone.process (block);
    }
    for (int i = 0; i < part; ++i)
    {
        ASSERT_EQ (stereo.getSample (1, i), right.getSample (0, i)) << "sample " << i;
        ASSERT_EQ (stereo.getSample (1, 2 * part + i), right.getSample (0, part + i)) << "sample " << i;
    }
}

template <typename Stage, typename Setup>
void expectLoneThirdChannelRunsAlone (Setup&& setup)
{
    constexpr int samples = 900;
    const auto source = noisyBurst (samples);
    juce::AudioBuffer<double> three (3, samples);
    for (int c = 0; c < 3; ++c)
        three.copyFrom (c, 0, source, c % 2, 0, samples);
    Stage stage;
    stage.prepare (spec (3));
    setup (stage);
    stage.process (three);

    juce::AudioBuffer<double> mono (1, samples);
    mono.copyFrom (0, 0, source, 0, 0, samples);
    Stage alone;
    alone.prepare (spec (1));
    setup (alone);
    alone.process (mono);
    for (int i = 0; i < samples; ++i)
        ASSERT_EQ (three.getSample (2, i), mono.getSample (0, i)) << "sample " << i;
}
} // namespace

TEST (TransformerStages, ChannelMissingFromABlockKeepsItsState)
{
    expectMissingChannelKeepsItsState<TransformerDrive> ([] (TransformerDrive& d) { d.setMix (0.8); });
    expectMissingChannelKeepsItsState<TremorStage> ([] (TremorStage& s) { setTremorValues (s, 23.4, 1.0, 1.0, 1.0); });
}

TEST (TransformerStages, LoneLastChannelRunsAsAOneChannelStage)
{
    expectLoneThirdChannelRunsAlone<TransformerDrive> ([] (TransformerDrive& d) { d.setMix (0.8); });
    expectLoneThirdChannelRunsAlone<TremorStage> ([] (TremorStage& s) { setTremorValues (s, 23.4, 1.0, 1.0, 1.0); });
}

TEST (TransformerDrive, ChannelStateReadsEachChannelOfAPair)
{
    TransformerDrive stereo, left;
    stereo.prepare (spec (2));
    left.prepare (spec (1));
    auto b = noisyBurst (600);
    juce::AudioBuffer<double> mono (1, 600);
    mono.copyFrom (0, 0, b, 0, 0, 600);
    stereo.process (b);
    left.process (mono);
    EXPECT_TRUE (stereo.getChannelState (0) == left.getChannelState (0));
    EXPECT_FALSE (stereo.getChannelState (1) == left.getChannelState (0));
}

//==============================================================================
// The recursions run from one table per instruction set: each level this processor
// runs gives the SSE2 build's output bit for bit, for a pair and a lone channel, in
// short and long blocks, passing and whole.
namespace
{
template <typename Stage, typename Run>
std::vector<double> outputAtLevel (t618::dsp::simd::Level level, Run&& run)
{
    t618test::ScopedSimdLevel scoped (level);
    Stage stage;
    stage.prepare (spec (3));
    auto b = burstBuffer (3, 6000, 61.0, 0.02, 0.7);
    for (int start = 0, k = 0; start < b.getNumSamples(); ++k)
    {
        const int n = std::min (k % 2 == 0 ? 32 : 300, b.getNumSamples() - start);
        juce::AudioBuffer<double> part (b.getArrayOfWritePointers(), 3, start, n);
        run (stage, part, start);
        start += n;
    }
    std::vector<double> out;
    for (int c = 0; c < 3; ++c)
        out.insert (out.end(), b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples());
    return out;
}

template <typename Stage, typename Run>
void expectEveryLevelAsTheBaseline (Run&& run)
{
    using t618::dsp::simd::Level;
    const auto baseline = outputAtLevel<Stage> (Level::sse2, run);
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        const auto out = outputAtLevel<Stage> (level, run);
        ASSERT_EQ (out.size(), baseline.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ (std::memcmp (&out[i], &baseline[i], sizeof (double)), 0) << "value " << i;
    }
}
} // namespace

TEST (TransformerStages, EveryLevelsRecursionsGiveTheBaselineBits)
{
    expectEveryLevelAsTheBaseline<TransformerDrive> (
        [] (TransformerDrive& d, juce::AudioBuffer<double>& b, int)
        {
            d.setMix (0.8);
            d.process (b);
        });
    expectEveryLevelAsTheBaseline<TremorStage> (
        [] (TremorStage& s, juce::AudioBuffer<double>& b, int start)
        {
            if (start >= 2000 && s.bellGainDb.getCurrentValue() == 0.0)
                setTremorValues (s, 23.4, 1.0, 1.0, 1.0);
            s.process (b);
        });
}
