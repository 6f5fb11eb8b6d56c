#include <gtest/gtest.h>

#include "FilterReference.h"
#include "LeftOfTwo.h"
#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "dsp/BandFilter.h"
#include "dsp/BandSubFilter.h"

#include <utility>
#include <vector>

using namespace t618;
using namespace t618::dsp;

using namespace filter_ref;

namespace
{
juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 2)
{
    return { rate, 512, channels };
}

Biquad toRef (const BandSubFilter::Coefficients& c)
{
    return { c.b0, c.b1, c.b2, c.a1, c.a2 };
}

Biquad sideBiquad (const BandFilter& f, int side)
{
    const auto c = f.getSideCoefficients (side);
    return { c.b0, c.b1, c.b2, c.a1, c.a2 };
}
} // namespace

//==============================================================================
struct PeakCase
{
    double rate, frequency, q, gain;
};

inline std::ostream& operator<< (std::ostream& o, const PeakCase& c)
{
    return o << c.frequency << "Hz_q" << c.q << "_g" << c.gain << "_at" << c.rate;
}

class BandSubFilterDesign : public ::testing::TestWithParam<PeakCase>
{
};

// The design's defining points: G at the centre, sqrt(G) at the lower band edge,
// the prescribed Nyquist gain; and the filter matches the reference design everywhere.
TEST_P (BandSubFilterDesign, MeetsItsDesignPoints)
{
    const auto c = GetParam();
    BandSubFilter s;
    s.prepare (specAt (c.rate, 1));
    s.setFrequency (c.frequency);
    s.setQ (c.q);
    s.setGain (c.gain);
    const auto h = toRef (s.getCoefficients());

    const double w0 = 2 * pi * c.frequency / c.rate;
    EXPECT_NEAR (magnitude (h, c.frequency, c.rate), c.gain, 1e-9 * c.gain);
    const double edge = matchedPeakLowerEdge (w0, 1.0 / c.q) * c.rate / (2 * pi);
    EXPECT_NEAR (magnitude (h, edge, c.rate), std::sqrt (c.gain), 1e-9);
    EXPECT_NEAR (magnitude (h, c.rate / 2, c.rate), matchedPeakNyquistGain (w0, 1.0 / c.q, c.gain), 1e-9);

    const auto ref = matchedPeak (c.rate, c.frequency, c.q, c.gain);
    for (double f : { 20.0, 100.0, 1000.0, 5000.0, 0.4 * c.rate })
        EXPECT_NEAR (magnitude (h, f, c.rate), magnitude (ref, f, c.rate), 1e-9) << f;

    // Filtering really follows those coefficients.
    const auto ir = impulseResponse (32768, 0, 1,
                                     [&] (juce::AudioBuffer<double>& b)
                                     {
                                         for (int i = 0; i < b.getNumSamples(); ++i)
                                             b.setSample (0, i, s.processSample (0, b.getSample (0, i)));
                                     });
    EXPECT_NEAR (std::abs (measure (ir, c.frequency, c.rate)), c.gain, 1e-6);
}

INSTANTIATE_TEST_SUITE_P (Cases, BandSubFilterDesign,
                          ::testing::Values (PeakCase { 48000, 1000, 0.63, 2.0 }, PeakCase { 48000, 10000, 0.63, 0.5 },
                                             PeakCase { 44100, 15000, 0.604, 3.98 }, PeakCase { 96000, 3000, 2.0, 0.1 },
                                             PeakCase { 32000, 14000, 0.7, 5.0 }),
                          t618test::PrintedName());

TEST (BandSubFilter, UnityGainIsIdentity)
{
    BandSubFilter s;
    s.prepare (specAt (48000, 1));
    s.setFrequency (3000);
    for (double g : { 1.0, 1.0 + 5e-7, 1.0 - 9e-7 })
    {
        s.setGain (g);
        const auto c = s.getCoefficients();
        EXPECT_EQ (c.b0, 1.0);
        EXPECT_EQ (c.b1, 0.0);
        EXPECT_EQ (c.b2, 0.0);
        EXPECT_EQ (c.a1, 0.0);
        EXPECT_EQ (c.a2, 0.0);
    }
}

// The pair designs, two jobs to a register where the processor runs AVX2 and one
// at a time otherwise, give each side the single design's bits, at every level and
// for any number of jobs (an odd one out included), into both places of a job.
TEST (BandSubFilter, PairDesignsGiveTheSingleDesignsAtEveryLevel)
{
    constexpr int maxJobs = 5;
    BandSubFilter left[maxJobs], right[maxJobs];
    juce::Random random (29);
    for (int j = 0; j < maxJobs; ++j)
        for (auto* s : { &left[j], &right[j] })
        {
            s->prepare (specAt (48000, 2));
            // One side passes at unity, one just off it.
            const double gain = s == &right[2] ? 1.0 : s == &left[3] ? 1.0 + 2.0e-6 : 0.05 + 4.0 * random.nextDouble();
            s->setParameters (30.0 + 15000.0 * random.nextDouble(), 0.2 + 5.0 * random.nextDouble(), gain);
        }

    for (const auto level : t618test::simdLevels())
        for (int count = 1; count <= maxJobs; ++count)
        {
            SCOPED_TRACE (testing::Message() << t618test::nameOf (level) << " jobs " << count);
            const t618test::ScopedSimdLevel scoped (level);
            BandSubFilter::PairJob jobs[maxJobs];
            BandSubFilter::PairTerms terms[maxJobs];
            BiquadLanes outs[maxJobs], copies[maxJobs];
            for (int j = 0; j < count; ++j)
            {
                BandSubFilter::makePairJob (left[j], right[j], terms[j], jobs[j]);
                jobs[j].out = &outs[j];
                jobs[j].copy = j % 2 == 0 ? &copies[j] : nullptr;
            }
            BandSubFilter::designPairs (jobs, count);

            for (int j = 0; j < count; ++j)
                for (int side = 0; side < 2; ++side)
                {
                    const auto expected = (side == 0 ? left[j] : right[j]).getCoefficients();
                    for (const auto* lanes : { &outs[j], j % 2 == 0 ? &copies[j] : &outs[j] })
                    {
                        const auto got = lanes->getSide (side);
                        EXPECT_EQ (got.b0, expected.b0) << "job " << j << " side " << side;
                        EXPECT_EQ (got.b1, expected.b1) << "job " << j << " side " << side;
                        EXPECT_EQ (got.b2, expected.b2) << "job " << j << " side " << side;
                        EXPECT_EQ (got.a1, expected.a1) << "job " << j << " side " << side;
                        EXPECT_EQ (got.a2, expected.a2) << "job " << j << " side " << side;
                    }
                }
        }
}

// The framework bell's designs in lanes give each side the framework's own
// coefficients bit for bit, at every level and for any number of jobs.
TEST (BandFilter, PeakDesignsGiveTheFrameworksAtEveryLevel)
{
    constexpr int maxJobs = 5;
    constexpr double rate = 48000.0, pi = juce::MathConstants<double>::pi;
    double frequency[maxJobs][2], q[maxJobs][2], gain[maxJobs][2];
    juce::Random random (41);
    for (int j = 0; j < maxJobs; ++j)
        for (int side = 0; side < 2; ++side)
        {
            frequency[j][side] = 20.0 + 20000.0 * random.nextDouble();
            q[j][side] = 0.2 + 5.0 * random.nextDouble();
            gain[j][side] = 0.05 + 4.0 * random.nextDouble();
        }

    for (const auto level : t618test::simdLevels())
        for (int count = 1; count <= maxJobs; ++count)
        {
            SCOPED_TRACE (testing::Message() << t618test::nameOf (level) << " jobs " << count);
            const t618test::ScopedSimdLevel scoped (level);
            PeakJob jobs[maxJobs];
            BiquadLanes outs[maxJobs];
            for (int j = 0; j < count; ++j)
            {
                for (int side = 0; side < 2; ++side)
                {
                    const double omega = (2 * pi * std::max (frequency[j][side], 2.0)) / rate;
                    jobs[j].gain[side] = gain[j][side];
                    jobs[j].alpha[side] = std::sin (omega) / (q[j][side] * 2);
                    jobs[j].c2[side] = -2 * std::cos (omega);
                }
                jobs[j].out = &outs[j];
            }
            BandDesignKernels::chosen().designPeaks (jobs, count);

            for (int j = 0; j < count; ++j)
                for (int side = 0; side < 2; ++side)
                {
                    const auto framework = juce::dsp::IIR::Coefficients<double>::makePeakFilter (
                        rate, frequency[j][side], q[j][side], gain[j][side]);
                    const double* expected = framework->getRawCoefficients();
                    const auto got = outs[j].getSide (side);
                    EXPECT_EQ (got.b0, expected[0]) << "job " << j << " side " << side;
                    EXPECT_EQ (got.b1, expected[1]) << "job " << j << " side " << side;
                    EXPECT_EQ (got.b2, expected[2]) << "job " << j << " side " << side;
                    EXPECT_EQ (got.a1, expected[3]) << "job " << j << " side " << side;
                    EXPECT_EQ (got.a2, expected[4]) << "job " << j << " side " << side;
                }
        }
}

TEST (BandSubFilter, Clamps)
{
    BandSubFilter s;
    EXPECT_DOUBLE_EQ (s.getMinFrequency(), 20.0);
    EXPECT_DOUBLE_EQ (s.getMaxFrequency(), 20000.0);
    s.prepare (specAt (48000, 1));
    EXPECT_DOUBLE_EQ (s.getMinFrequency(), 48000.0 / 24576.0);
    EXPECT_DOUBLE_EQ (s.getMaxFrequency(), 48000.0 / 2.125);

    s.setFrequency (30000);
    EXPECT_DOUBLE_EQ (s.getFrequency(), 48000.0 / 2.125);
    s.setFrequency (0.5);
    EXPECT_DOUBLE_EQ (s.getFrequency(), 48000.0 / 24576.0);

    s.setQ (0.05);
    EXPECT_DOUBLE_EQ (s.getBandwidth(), 10.0);
    s.setQ (100.0);
    EXPECT_DOUBLE_EQ (s.getBandwidth(), 1.0 / 40.0);
    s.setQ (2.0);
    EXPECT_DOUBLE_EQ (s.getBandwidth(), 0.5);

    s.setGain (0.001);
    EXPECT_DOUBLE_EQ (s.getGain(), 0.01);
    s.setGain (8.0);
    EXPECT_DOUBLE_EQ (s.getGain(), 5.0);
}

//==============================================================================
struct EngineCase
{
    int type;
    double rate, frequency, q, gain;
};

inline std::ostream& operator<< (std::ostream& o, const EngineCase& c)
{
    return o << "type" << c.type << "_" << c.frequency << "Hz_q" << c.q << "_g" << c.gain << "_at" << c.rate;
}

class BandFilterTypes : public ::testing::TestWithParam<EngineCase>
{
};

TEST_P (BandFilterTypes, ResponseMatchesTheDesignedFilter)
{
    const auto c = GetParam();
    BandFilter f (c.type);
    f.setSmoothingEnabled (false);
    f.prepare (specAt (c.rate));
    f.setFrequency ((float) c.frequency);
    f.setQ ((float) c.q);
    f.setGain ((float) c.gain);

    const double fq = (double) (float) c.frequency, qq = (double) (float) c.q, gg = (double) (float) c.gain;
    Biquad ref;
    switch (c.type)
    {
        case 0: ref = cookbookLowPass (c.rate, fq, qq); break;
        case 1: ref = cookbookHighPass (c.rate, fq, qq); break;
        case 2: ref = cookbookPeak (c.rate, fq, qq, gg); break;
        default: ref = matchedPeak (c.rate, fq, qq, gg); break;
    }

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto ir = impulseResponse (65536, ch, 2, [&] (juce::AudioBuffer<double>& b) { f.process (b); });
        for (double probe : { 0.5 * fq, fq, 2.0 * fq, 0.45 * c.rate })
            EXPECT_NEAR (std::abs (measure (ir, probe, c.rate)), magnitude (ref, probe, c.rate), 1e-6)
                << "type " << c.type << " ch " << ch << " at " << probe;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, BandFilterTypes,
                          ::testing::Values (EngineCase { 0, 96000, 41751.66, 0.728, 1.0 },
                                             EngineCase { 1, 44100, 40.0, 0.707, 1.0 },
                                             EngineCase { 2, 48000, 1000.0, 0.4735, 3.0199517 },
                                             EngineCase { 2, 44100, 80.0, 1.095, 0.2511886 },
                                             EngineCase { 3, 48000, 9000.0, 0.604, 3.98 },
                                             EngineCase { 3, 44100, 2500.0, 0.6332, 0.5 }),
                          t618test::PrintedName());

TEST (BandFilter, FrequencyLimitsAndDefaults)
{
    BandFilter f (2);
    f.setSmoothingEnabled (false);
    f.prepare (specAt (48000));
    f.setFrequency (0.0f);
    EXPECT_FLOAT_EQ (f.getFrequency (0), 5.0f);
    EXPECT_FLOAT_EQ (f.getFrequency (1), 5.0f);

    f.setFrequency (24000.0f, 30000.0f);
    EXPECT_FLOAT_EQ (f.getFrequency (0), (float) (0.476 * 48000));
    EXPECT_FLOAT_EQ (f.getFrequency (1), (float) (0.476 * 48000));

    // Q passes unchanged to the framework designs.
    f.setQ (0.05f, 60.0f);
    EXPECT_FLOAT_EQ (f.getQ (0), 0.05f);
    EXPECT_FLOAT_EQ (f.getQ (1), 60.0f);

    // A right value of 0 or below copies the left one.
    f.setGain (2.0f, 0.0f);
    EXPECT_FLOAT_EQ (f.getGain (1), 2.0f);
    f.setGain (3.0f, 0.5f);
    EXPECT_FLOAT_EQ (f.getGain (1), 0.5f);
}

TEST (BandFilter, OwnSectionsLimitFurther)
{
    BandFilter f (3);
    f.setSmoothingEnabled (false);
    f.prepare (specAt (48000));
    f.setFrequency (24000.0f);
    f.setQ (0.01f);
    f.setGain (50.0f);
    EXPECT_DOUBLE_EQ (f.getSection (0).getFrequency(), 48000.0 / 2.125);
    EXPECT_DOUBLE_EQ (f.getSection (0).getBandwidth(), 10.0);
    EXPECT_DOUBLE_EQ (f.getSection (0).getGain(), 5.0);
    f.setGain (0.0001f);
    EXPECT_DOUBLE_EQ (f.getSection (3).getGain(), 0.01);
}

TEST (BandFilter, CascadeDoublesTheOwnBellOnly)
{
    const double rate = 48000;
    for (int type : { 2, 3 })
    {
        double dbAtCentre[2];
        for (int cascade = 0; cascade < 2; ++cascade)
        {
            BandFilter f (type);
            f.setSmoothingEnabled (false);
            f.setCascaded (cascade == 1);
            f.prepare (specAt (rate));
            f.setFrequency (2000.0f);
            f.setQ (0.6f);
            f.setGain ((float) fromDb (6.0));
            const auto ir = impulseResponse (32768, 0, 2, [&] (juce::AudioBuffer<double>& b) { f.process (b); });
            dbAtCentre[cascade] = measureDb (ir, 2000.0, rate);
        }
        EXPECT_NEAR (dbAtCentre[0], 6.0, 1e-4);
        EXPECT_NEAR (dbAtCentre[1], type == 3 ? 12.0 : 6.0, 1e-4) << "type " << type;
    }
}

TEST (BandFilter, ChannelsBeyondTheSecondPassUntouchedAndMonoUsesLeft)
{
    BandFilter f (2);
    f.setSmoothingEnabled (false);
    f.prepare (specAt (48000, 4));
    f.setGain (2.0f, 0.5f);
    f.setFrequency (1000.0f);

    juce::AudioBuffer<double> quad (4, 256);
    juce::Random r (7);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
            quad.setSample (ch, i, r.nextDouble() - 0.5);
    juce::AudioBuffer<double> original (quad);
    f.process (quad);
    for (int ch = 2; ch < 4; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (quad.getSample (ch, i), original.getSample (ch, i));

    // Mono: the left parameters (a boost), not the right ones (a cut).
    BandFilter mono (2);
    mono.setSmoothingEnabled (false);
    mono.prepare (specAt (48000, 1));
    mono.setFrequency (1000.0f);
    mono.setGain (2.0f, 0.5f);
    const auto ir = impulseResponse (32768, 0, 1, [&] (juce::AudioBuffer<double>& b) { mono.process (b); });
    EXPECT_NEAR (std::abs (measure (ir, 1000.0, 48000)), 2.0, 1e-6);
}

TEST (BandFilter, SmoothingOffTakesEffectNextSample)
{
    BandFilter f (2);
    f.setSmoothingEnabled (false);
    f.prepare (specAt (48000, 1));
    f.setFrequency (1000.0f);
    f.setQ (0.7f);
    f.setGain (4.0f);
    const auto expected = cookbookPeak (48000, 1000.0, (double) 0.7f, 4.0);
    const auto got = sideBiquad (f, 0);
    EXPECT_NEAR (got.b0, expected.b0, 1e-12);
    EXPECT_NEAR (got.a1, expected.a1, 1e-12);
    EXPECT_NEAR (got.a2, expected.a2, 1e-12);
}

// At rest a call runs as one span without a plan: its memories are still flushed
// near zero at the end of the call, in both channels and in mono, so a tail far
// below hearing stops dead instead of decaying for ever.
TEST (BandFilter, AtRestACallEndsWithItsMemoriesFlushed)
{
    for (const juce::uint32 channels : { 1u, 2u })
        for (const bool smoothing : { false, true })
        {
            SCOPED_TRACE (testing::Message() << channels << " channels, smoothing " << smoothing);
            BandFilter f (BandFilter::highPass);
            f.setSmoothingEnabled (smoothing);
            f.prepare (specAt (48000, channels));
            f.setFrequency (30.0f);
            f.setQ (0.7f);
            f.reset();
            ASSERT_FALSE (f.isRamping());

            juce::AudioBuffer<double> b ((int) channels, 8);
            b.clear();
            for (int ch = 0; ch < (int) channels; ++ch)
                b.setSample (ch, 0, 1.0e-9);
            f.process (b);
            b.clear();
            f.process (b);
            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < b.getNumSamples(); ++i)
                    EXPECT_EQ (b.getSample (ch, i), 0.0) << "channel " << ch << " sample " << i;
        }
}

// 100 Hz to 1000 Hz at 44.1 kHz glides linearly over 882 samples, the coefficients
// follow on a 16-sample grid carried across blocks, with one update after the end.
TEST (BandFilter, GlideLengthLinearityAndUpdateGrid)
{
    const double rate = 44100;
    BandFilter f (2);
    f.prepare (specAt (rate, 1));
    EXPECT_EQ (f.getRampLengthSamples(), 882);
    juce::AudioBuffer<double> settle (1, 64);
    settle.clear();
    f.process (settle);

    const int before = f.getCoefficientUpdateCount();
    f.setFrequency (1000.0f);

    juce::AudioBuffer<double> buffer (1, 1000);
    buffer.clear();
    const int blockSizes[] { 7, 33, 100, 5, 255, 64 };
    int done = 0, k = 0;
    std::vector<std::pair<int, float>> updates; // (sample position, frequency after update)
    while (done < 1000)
    {
        const int n = std::min (blockSizes[k++ % 6], 1000 - done);
        // One sample at a time around the grid reveals exactly when updates happen.
        for (int i = 0; i < n; ++i)
        {
            const int countBefore = f.getCoefficientUpdateCount();
            juce::AudioBuffer<double> one (buffer.getArrayOfWritePointers(), 1, done + i, 1);
            f.process (one);
            if (f.getCoefficientUpdateCount() != countBefore)
                updates.emplace_back (done + i, f.getFrequency (0));
        }
        done += n;
    }

    // Updates at 0, 16, 32, ..., 880, and once more at 896 with the final value.
    ASSERT_EQ ((int) updates.size(), 57);
    EXPECT_EQ (f.getCoefficientUpdateCount() - before, 57);
    for (int u = 0; u < (int) updates.size(); ++u)
    {
        const int pos = updates[(size_t) u].first;
        EXPECT_EQ (pos, 16 * u);
        const double expectedFreq = pos >= 882 ? 1000.0 : 100.0 + 900.0 * pos / 882.0;
        // The ramps run in single precision: allow its rounding over many steps.
        EXPECT_NEAR (updates[(size_t) u].second, expectedFreq, 1e-5 * expectedFreq) << "at " << pos;
    }
    EXPECT_FLOAT_EQ (f.getFrequency (0), 1000.0f);
    EXPECT_FALSE (f.isRamping());
}

TEST (BandFilter, ResetEndsGlideAndRepeatedTargetChangesNothing)
{
    BandFilter f (3);
    f.prepare (specAt (48000, 2));
    f.setGain (2.0f);
    EXPECT_TRUE (f.isRamping());
    f.reset();
    EXPECT_FALSE (f.isRamping());
    EXPECT_FLOAT_EQ (f.getGain (0), 2.0f);
    EXPECT_DOUBLE_EQ (f.getSection (0).getGain(), 2.0);

    f.setGain (2.0f); // same target: no new glide
    EXPECT_FALSE (f.isRamping());
}

namespace
{
void expectSameCoefficients (const BandFilter& got, const BandFilter& expected)
{
    for (int side = 0; side < 2; ++side)
    {
        const auto a = got.getSideCoefficients (side), b = expected.getSideCoefficients (side);
        EXPECT_EQ (a.b0, b.b0) << "side " << side;
        EXPECT_EQ (a.b1, b.b1) << "side " << side;
        EXPECT_EQ (a.b2, b.b2) << "side " << side;
        EXPECT_EQ (a.a1, b.a1) << "side " << side;
        EXPECT_EQ (a.a2, b.a2) << "side " << side;
    }
}

/** Designs straight from the values, with no glide. */
void setDirect (BandFilter& f, double rate, float left, float right, float q, float gain)
{
    f.setSmoothingEnabled (false);
    f.prepare (specAt (rate));
    f.setFrequency (left, right);
    f.setQ (q);
    f.setGain (gain);
}

void processSilence (BandFilter& f, int numSamples)
{
    juce::AudioBuffer<double> buffer (2, numSamples);
    buffer.clear();
    f.process (buffer);
}
} // namespace

// Only the gliding ramps are stepped: glides that start apart each run to their
// own end, and the coefficients land where a direct design of the targets does.
TEST (BandFilter, GlidesStartedApartEachReachTheirTargets)
{
    for (int type : { 0, 2, 3 })
    {
        SCOPED_TRACE (type);
        BandFilter f (type);
        f.prepare (specAt (48000));
        f.setGain (2.0f);
        processSilence (f, 300);
        f.setFrequency (3000.0f, 4000.0f);
        processSilence (f, 800); // the gain has arrived, the frequency is under way
        EXPECT_TRUE (f.isRamping());
        EXPECT_FLOAT_EQ (f.getGain (0), 2.0f);
        EXPECT_LT (f.getFrequency (0), 3000.0f);
        f.setQ (2.0f);
        processSilence (f, 2000);
        EXPECT_FALSE (f.isRamping());

        BandFilter direct (type);
        setDirect (direct, 48000, 3000.0f, 4000.0f, 2.0f, 2.0f);
        expectSameCoefficients (f, direct);
    }
}

// The own sections take a frequency and a Q again only when their inputs moved; a
// new rate moves the section's limits, so every input is handed over again then.
TEST (BandFilter, OwnSectionsFollowEachInputThatMoves)
{
    BandFilter f (3);
    f.setSmoothingEnabled (false);
    f.prepare (specAt (48000));
    f.setFrequency (1000.0f);
    f.setQ (1.0f);
    f.setGain (2.0f);
    f.setQ (2.0f);
    EXPECT_DOUBLE_EQ (f.getSection (0).getBandwidth(), 0.5);
    f.setFrequency (2000.0f, 2500.0f);
    EXPECT_DOUBLE_EQ (f.getSection (0).getFrequency(), 2000.0);
    EXPECT_DOUBLE_EQ (f.getSection (1).getFrequency(), 2500.0);
    f.setGain (3.0f);
    EXPECT_DOUBLE_EQ (f.getSection (1).getGain(), 3.0);

    BandFilter direct (3);
    setDirect (direct, 48000, 2000.0f, 2500.0f, 2.0f, 3.0f);
    expectSameCoefficients (f, direct);

    // Limited by the section at 48 kHz, below its limit at 96 kHz.
    const float high = (float) (BandFilter::maxFrequencyRatio * 48000.0);
    f.setFrequency (high);
    EXPECT_DOUBLE_EQ (f.getSection (0).getFrequency(), 48000.0 / 2.125);
    f.prepare (specAt (96000));
    EXPECT_DOUBLE_EQ (f.getSection (0).getFrequency(), (double) high);

    setDirect (direct, 96000, high, high, 2.0f, 3.0f);
    expectSameCoefficients (f, direct);
}

// A filter far below the rate (the chain's subsonic high-pass at 88.2 kHz) turns
// any change in rounding into an audible drift of its output, so every section
// rounds as the transposed direct form does, sample by sample, across coefficient
// changes at any block size.
TEST (BandFilter, RoundsAsTheDirectFormAcrossChangesAtAnyBlockSize)
{
    for (int block : { 1, 2, 7, 64, 1024 })
    {
        SCOPED_TRACE (block);
        BandFilter f (BandFilter::highPass);
        f.setSmoothingEnabled (false);
        f.prepare (specAt (88200, 2));
        f.setQ (0.707f);
        f.setFrequency (4.92f);

        const int total = 44100;
        juce::AudioBuffer<double> buffer (2, total);
        juce::Random noise (3);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < total; ++i)
                buffer.setSample (ch, i, 0.4 * (2.0 * noise.nextDouble() - 1.0));
        const juce::AudioBuffer<double> input (buffer);

        // The frequency jitters every 2679 samples, as the chain's drift moves it.
        std::vector<std::pair<int, Biquad>> designs { { 0, sideBiquad (f, 0) } };
        juce::Random jitter (11);
        for (int pos = 0; pos < total; pos += block)
        {
            const int n = std::min (block, total - pos);
            juce::AudioBuffer<double> view (buffer.getArrayOfWritePointers(), 2, pos, n);
            f.process (view);
            if (pos / 2679 != (pos + n) / 2679)
            {
                f.setFrequency ((float) (4.92 * (1.0 + 0.003 * jitter.nextDouble())));
                designs.push_back ({ pos + n, sideBiquad (f, 0) });
            }
        }
        ASSERT_GT (designs.size(), 10u);

        for (int ch = 0; ch < 2; ++ch)
        {
            double z1 = 0.0, z2 = 0.0;
            size_t next = 0;
            Biquad c {};
            int mismatches = 0;
            for (int i = 0; i < total; ++i)
            {
                for (; next < designs.size() && designs[next].first <= i; ++next)
                    c = designs[next].second;
                const double x = input.getSample (ch, i);
                const double y = c.b0 * x + z1;
                z1 = c.b1 * x - c.a1 * y + z2;
                z2 = c.b2 * x - c.a2 * y;
                mismatches += y != buffer.getSample (ch, i) ? 1 : 0;
            }
            EXPECT_EQ (mismatches, 0) << "channel " << ch;
        }
    }
}

namespace
{
/** Designs straight from each side's values, with no glide. */
void setDirectSides (BandFilter& f, double rate, const BandFilter& values)
{
    f.setSmoothingEnabled (false);
    f.prepare (specAt (rate));
    f.setFrequency (values.getFrequency (0), values.getFrequency (1));
    f.setQ (values.getQ (0), values.getQ (1));
    f.setGain (values.getGain (0), values.getGain (1));
}
} // namespace

// While only the gains glide, the frequency and Q terms of the designs are those of
// the values last read: a glide of the gains that outlasts one of the frequencies
// and Qs designs with where these ended, and the own sections keep each design run.
TEST (BandFilter, GainGlidesDesignWithTheFrequencyAndQWhereTheyAre)
{
    for (int type : { 0, 1, 2, 3 })
        for (bool cascade : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "type " << type << " cascaded " << cascade);
            BandFilter f (type);
            f.setCascaded (cascade);
            f.prepare (specAt (48000));
            f.setFrequency (700.0f);
            f.setQ (0.8f);
            f.setGain (1.5f);
            processSilence (f, 2000);

            f.setFrequency (1500.0f, 1800.0f);
            f.setQ (0.9f, 1.4f);
            processSilence (f, 500);
            f.setGain (2.5f, 0.6f); // outlasts the frequencies and Qs by 500 samples

            BandFilter direct (type);
            direct.setCascaded (cascade);
            int gainOnlyChecks = 0;
            for (int done = 0; done < 1500; done += 7)
            {
                processSilence (f, 7);
                setDirectSides (direct, 48000, f);
                expectSameCoefficients (f, direct);
                if (type == BandFilter::ownPeak)
                    for (int side = 0; side < 2; ++side)
                    {
                        const auto kept = f.getSection (side).getCoefficients();
                        const auto running = f.getSideCoefficients (side);
                        EXPECT_EQ (kept.b0, running.b0);
                        EXPECT_EQ (kept.a1, running.a1);
                        EXPECT_EQ (kept.a2, running.a2);
                    }
                // Started together with the same length, the two gains are as far along.
                const float leftWay = (f.getGain (0) - 1.5f) / (2.5f - 1.5f);
                const float rightWay = (f.getGain (1) - 1.5f) / (0.6f - 1.5f);
                EXPECT_NEAR (leftWay, rightWay, 1.0e-4f);
                gainOnlyChecks += f.getFrequency (0) == 1500.0f && f.getGain (0) != 2.5f ? 1 : 0;
            }
            EXPECT_GT (gainOnlyChecks, 50);
            EXPECT_FALSE (f.isRamping());
            EXPECT_FLOAT_EQ (f.getFrequency (1), 1800.0f);
            EXPECT_FLOAT_EQ (f.getQ (1), 1.4f);
            EXPECT_FLOAT_EQ (f.getGain (1), 0.6f);
        }
}

// A low- or high-pass whose sides are set alike designs one and copies it; sides
// apart are each designed as the one of a filter set alike to it.
TEST (BandFilter, PassSidesAlikeShareTheirDesign)
{
    for (int type : { 0, 1 })
    {
        SCOPED_TRACE (type);
        BandFilter f (type);
        f.setSmoothingEnabled (false);
        f.prepare (specAt (48000));
        f.setQ (0.9f);
        const std::pair<float, float> settings[] {
            { 1000.0f, 1000.0f }, { 1000.0f, 1500.0f }, { 1500.0f, 1500.0f }, { 1500.0f, 1000.0f }, { 700.0f, 700.0f }
        };
        for (const auto& [left, right] : settings)
        {
            f.setFrequency (left, right);
            const float sides[] { left, right };
            for (int side = 0; side < 2; ++side)
            {
                BandFilter alike (type);
                alike.setSmoothingEnabled (false);
                alike.prepare (specAt (48000));
                alike.setQ (0.9f);
                alike.setFrequency (sides[side]);
                const auto expected = alike.getSideCoefficients (0), got = f.getSideCoefficients (side);
                EXPECT_EQ (got.b0, expected.b0) << left << " " << right << " side " << side;
                EXPECT_EQ (got.b1, expected.b1) << left << " " << right << " side " << side;
                EXPECT_EQ (got.a1, expected.a1) << left << " " << right << " side " << side;
                EXPECT_EQ (got.a2, expected.a2) << left << " " << right << " side " << side;
            }
        }
    }
}

//==============================================================================
// A filter prepared for one channel follows the left side's settings alone: it puts
// out, bit for bit, the left channel of a filter prepared for two, while its settings
// glide apart on the two sides, at any block length.
TEST (BandFilter, OneChannelRunsAsTheLeftOfTwo)
{
    for (const int type : { BandFilter::lowPass, BandFilter::highPass, BandFilter::peak, BandFilter::ownPeak })
        for (const bool cascaded : { false, true })
            for (const int block : { 1, 3, 16, 17, 64 })
            {
                SCOPED_TRACE (testing::Message()
                              << "type " << type << (cascaded ? " cascaded" : "") << ", blocks of " << block);
                BandFilter mono (type), stereo (type);
                t618test::LeftOfTwo units (mono, stereo, 48000);
                units.both (
                    [&] (BandFilter& f)
                    {
                        f.setCascaded (cascaded);
                        f.setFrequency (900.0f, 1100.0f);
                        f.setQ (0.8f, 1.1f);
                        f.setGain (1.5f, 0.7f);
                    });

                constexpr int total = 2400;
                juce::Random noise (4);
                for (int pos = 0; pos < total; pos += block)
                {
                    const int n = std::min (block, total - pos);
                    // Every setting glides, the gains alone from a third of the way.
                    if (pos <= total / 3 && total / 3 < pos + n)
                        units.both ([] (BandFilter& f) { f.setGain (0.6f, 1.8f); });
                    if (pos <= total / 2 && total / 2 < pos + n)
                        units.both (
                            [] (BandFilter& f)
                            {
                                f.setFrequency (1400.0f, 700.0f);
                                f.setQ (0.6f, 2.0f);
                            });
                    ASSERT_NO_FATAL_FAILURE (units.run (n, noise, pos));
                }
            }
}
