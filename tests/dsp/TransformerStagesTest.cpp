#include <gtest/gtest.h>

#include "ColourReference.h"
#include "common/TestNames.h"
#include "dsp/DspCommon.h"
#include "dsp/TransformerStages.h"

#include <cmath>
#include <complex>
#include <ostream>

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
    drive.centreHz = c.centre;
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

TEST (TransformerDrive, CoefficientLimits)
{
    TransformerDrive drive;
    drive.thresholdDb = -120.0;
    drive.attackSeconds = 1.0e-7;
    drive.releaseSeconds = 0.0;
    drive.prepare (spec());
    const auto& g = drive.getGeometry();
    EXPECT_EQ (g.threshold, 1.0e-6);
    EXPECT_DOUBLE_EQ (g.attackCoef, std::exp (-1.0 / (1.0e-5 * kRate)));
    EXPECT_DOUBLE_EQ (g.releaseCoef, std::exp (-1.0 / (1.0e-5 * kRate)));
    EXPECT_DOUBLE_EQ (g.dcCoef, std::exp (-2.0 * colour_ref::pi * 8.0 / kRate));
    EXPECT_DOUBLE_EQ (drive.getAmpCoef(), std::exp (-1.0 / (0.01 * kRate)));

    drive.thresholdDb = -33.0;
    drive.stale.store (true);
    juce::AudioBuffer<double> empty (2, 0);
    drive.process (empty);
    EXPECT_NEAR (drive.getGeometry().threshold, std::pow (10.0, -33.0 / 20.0), 1e-15);
}

TEST (TransformerDrive, MatchesTheFormulaSampleBySample)
{
    TransformerDrive drive;
    drive.prepare (spec());
    drive.mix = 0.7;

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

TEST (TremorStage, IdleAtZeroGainsAndStartsFromRestWhenAGainLeavesZero)
{
    TremorStage idleFirst, fresh;
    idleFirst.prepare (spec());
    fresh.prepare (spec());

    auto b = burstBuffer (2, 9000, 7.83, 0.2, 0.9);
    const auto in = b;
    idleFirst.process (b);
    EXPECT_TRUE (idleFirst.isIdle());
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 9000; ++i)
            ASSERT_EQ (b.getSample (c, i), in.getSample (c, i));

    // A gain that only starts to move already does work, from rest.
    for (auto* s : { &idleFirst, &fresh })
    {
        s->bellGainDb.setTargetValue (1.0);
        s->harmonicMix.setTargetValue (0.5);
    }
    const auto source = burstBuffer (2, 4000, 23.4, 0.1, 0.7);
    auto x = source, y = source;
    idleFirst.process (x);
    fresh.process (y);
    EXPECT_FALSE (idleFirst.isIdle());
    bool changed = false;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4000; ++i)
        {
            ASSERT_EQ (x.getSample (c, i), y.getSample (c, i)) << c << " " << i;
            changed = changed || x.getSample (c, i) != source.getSample (c, i);
        }
    EXPECT_TRUE (changed);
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
