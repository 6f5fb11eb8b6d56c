#include <gtest/gtest.h>

#include "BandReference.h"
#include "FilterReference.h"
#include "LeftOfTwo.h"
#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "dsp/EqBand.h"

using namespace t618;
using namespace t618::dsp;

using namespace filter_ref;

namespace
{
constexpr double phi = 1.618033988749895;

juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 2)
{
    return { rate, 512, channels };
}

// A band whose engines respond at once and whose law runs only when asked.
std::unique_ptr<EqBand> makeStaticBand (int kind, double rate, juce::uint32 channels = 2)
{
    auto band = std::make_unique<EqBand> (kind, kind == 2 ? "LB" : "HB");
    band->getBandEngine().setSmoothingEnabled (false);
    band->getDipEngine().setSmoothingEnabled (false);
    band->setDriftEnabled (false);
    band->prepare (specAt (rate, channels));
    return band;
}

// Expected bell Q of the two laws at the gains the table uses.
double expectedQ (int kind, double g)
{
    if (kind == 2)
    {
        if (g > 0)
            return 0.28 + 0.387 * g / 12.0;
        return 1.095 + (g + 12.0) / 12.0 * (0.28 - 1.095);
    }
    const double a = std::abs (g);
    return a == 0 ? 0.6436 : a == 6 ? 0.6332 : 0.604;
}
} // namespace

//==============================================================================
struct LawCase
{
    int kind;
    int shape;
    double gainDb;
    double shapeFactor; // dB multiplier of the shape
};

inline std::ostream& operator<< (std::ostream& o, const LawCase& c)
{
    return o << "kind" << c.kind << "_shape" << c.shape << "_" << c.gainDb << "dB";
}

class EqBandLaw : public ::testing::TestWithParam<LawCase>
{
};

TEST_P (EqBandLaw, EnginesAndResponseFollowTheLaw)
{
    const auto c = GetParam();
    const double rate = 48000, f = c.kind == 2 ? 1000.0 : 5000.0;
    auto band = makeStaticBand (c.kind, rate);
    band->setFrequency ((float) f);
    band->setGainDb ((float) c.gainDb);
    band->setShape (c.shape);

    auto& be = band->getBandEngine();
    auto& de = band->getDipEngine();

    // Drive amount follows the gain; cuts count less.
    const double drive = std::min (std::abs (c.gainDb) / 12.0, 1.0) * (c.gainDb < 0 ? 0.3 : 1.0);
    EXPECT_NEAR (band->getDriveAmount(), drive, 1e-6);

    // Q by the kind's law, the same on both engines.
    EXPECT_NEAR (be.getQ (0), expectedQ (c.kind, c.gainDb), c.kind == 2 ? 1e-5 : 5e-4);
    EXPECT_FLOAT_EQ (de.getQ (0), be.getQ (0));

    // Frequencies: the dip a golden ratio below.
    EXPECT_FLOAT_EQ (be.getFrequency (0), (float) f);
    EXPECT_NEAR (de.getFrequency (0), f / phi, 1e-3);

    // Gains: the band at shape x gain, the dip at -1.2/phi of that in dB.
    const double bandDb = c.gainDb * c.shapeFactor;
    const double dipDb = -1.2 * bandDb / phi;
    EXPECT_NEAR (toDb (be.getGain (0)), bandDb, 1e-4);
    EXPECT_NEAR (toDb (de.getGain (0)), dipDb, 1e-4);

    // Measured response against the designed bells (own sections clamp their gain to [0.01, 5]).
    const bool contourShape = c.shape != EqBand::bell;
    const int sections = c.kind == 3 && contourShape ? 2 : 1;
    const double q = be.getQ (0);
    auto design = [&] (double freq, double gainDb)
    {
        const double g = fromDb (gainDb);
        return c.kind == 2 ? cookbookPeak (rate, (double) (float) freq, q, (double) (float) g)
                           : matchedPeak (rate, (double) (float) freq, q, juce::jlimit (0.01, 5.0, (double) (float) g));
    };
    const auto bandRef = design (f, bandDb);
    const auto dipRef = design (f / phi, dipDb);

    const auto ir = impulseResponse (65536, 1, 2, [&] (juce::AudioBuffer<double>& b) { band->process (b); });
    for (double probe : { f, f / phi, 2.0 * f, f / 3.0 })
    {
        double expected = std::pow (magnitude (bandRef, probe, rate), sections);
        if (contourShape)
            expected *= std::pow (magnitude (dipRef, probe, rate), sections);
        EXPECT_NEAR (measureDb (ir, probe, rate), toDb (expected), 1e-3) << "at " << probe << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandLaw,
                          ::testing::Values (
                              // kind 2: Contour x1.6, Contour X2 x2.3, Bell x1
                              LawCase { 2, 0, 6, 1.6 }, LawCase { 2, 0, -12, 1.6 }, LawCase { 2, 1, 12, 2.3 },
                              LawCase { 2, 1, -6, 2.3 }, LawCase { 2, 2, 12, 1.0 }, LawCase { 2, 2, -12, 1.0 },
                              LawCase { 2, 2, 0, 1.0 },
                              // kind 3: Contour x0.8 and Contour X2 x1.2 per section, two sections each
                              LawCase { 3, 0, 6, 0.8 }, LawCase { 3, 0, -12, 0.8 }, LawCase { 3, 1, -12, 1.2 },
                              LawCase { 3, 1, 6, 1.2 }, LawCase { 3, 2, 12, 1.0 }, LawCase { 3, 2, -6, 1.0 },
                              LawCase { 3, 2, 0, 1.0 },
                              // Contour X2 at +12 dB asks 14.4 dB per section: the section holds it at x5 (13.98 dB)
                              LawCase { 3, 1, 12, 1.2 }),
                          t618test::PrintedName());

TEST (EqBand, KindTwoContourAtSixDb)
{
    auto band = makeStaticBand (2, 48000);
    band->setFrequency (1000.0f);
    band->setGainDb (6.0f);
    band->setShape (EqBand::contour);
    EXPECT_NEAR (band->getBandEngine().getQ (0), 0.4735, 1e-6);
    EXPECT_NEAR (toDb (band->getBandEngine().getGain (0)), 9.6, 1e-4);
    EXPECT_NEAR (toDb (band->getDipEngine().getGain (0)), -7.12, 5e-3);
    EXPECT_NEAR (band->getDipEngine().getFrequency (0), 618.03, 5e-3);
    EXPECT_FLOAT_EQ (band->getDriveAmount(), 0.5f);
}

TEST (EqBand, ContourX2AtTwelveDbIsHeldBySectionClamp)
{
    for (const char* name : { "MHB", "HB" })
    {
        EqBand band (3, name);
        band.getBandEngine().setSmoothingEnabled (false);
        band.getDipEngine().setSmoothingEnabled (false);
        band.prepare (specAt (48000));
        band.setFrequency (4000.0f);
        band.setGainDb (12.0f);
        band.setShape (EqBand::contourX2);
        EXPECT_NEAR (toDb (band.getBandEngine().getGain (0)), 14.4, 1e-4);
        // Each of the two sections stops at x5: 27.96 dB in all, not 28.8.
        EXPECT_DOUBLE_EQ (band.getBandEngine().getSection (0).getGain(), 5.0);
        EXPECT_DOUBLE_EQ (band.getBandEngine().getSection (2).getGain(), 5.0);
    }
}

TEST (EqBand, SwitchingBellToContourBringsTheDipAtTheNextBlock)
{
    const double rate = 48000, f = 1000.0;
    auto band = makeStaticBand (2, rate);
    band->setFrequency ((float) f);
    band->setGainDb (6.0f);
    band->setShape (EqBand::bell);

    // Bell: the dip engine is set up but never heard.
    auto bellIr = impulseResponse (32768, 0, 2, [&] (juce::AudioBuffer<double>& b) { band->process (b); });
    EXPECT_NEAR (measureDb (bellIr, f / phi, rate),
                 toDb (magnitude (cookbookPeak (rate, f, band->getBandEngine().getQ (0), fromDb (6.0)), f / phi, rate)),
                 1e-3);
    EXPECT_NEAR (toDb (band->getDipEngine().getGain (0)), -1.2 * 6.0 / phi, 1e-4);

    band->setShape (EqBand::contour);
    auto contourIr = impulseResponse (32768, 0, 2, [&] (juce::AudioBuffer<double>& b) { band->process (b); });
    const double q = band->getBandEngine().getQ (0);
    const double expected =
        magnitude (cookbookPeak (rate, f, q, fromDb (9.6)), f / phi, rate)
        * magnitude (cookbookPeak (rate, (double) (float) (f / phi), q, fromDb (-1.2 * 9.6 / phi)), f / phi, rate);
    EXPECT_NEAR (measureDb (contourIr, f / phi, rate), toDb (expected), 1e-3);
}

TEST (EqBand, KindThreeAtZeroDbPassesUnchanged)
{
    auto band = makeStaticBand (3, 44100);
    band->setFrequency (3000.0f);
    band->setGainDb (0.0f);
    band->setShape (EqBand::contour);
    EXPECT_NEAR (band->getBandEngine().getQ (0), 0.6436, 1e-4);

    juce::AudioBuffer<double> b (2, 512);
    juce::Random r (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            b.setSample (ch, i, r.nextDouble() - 0.5);
    juce::AudioBuffer<double> original (b);
    band->process (b);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (b.getSample (ch, i), original.getSample (ch, i));
}

TEST (EqBand, BandOffKeepsDriveAndFiltersFlatApartFromDrift)
{
    auto band = makeStaticBand (2, 48000);
    band->setFrequency (500.0f);
    band->setGainDb (9.0f);
    band->setBandOff (true);
    band->setShape (EqBand::contour);
    EXPECT_NEAR (band->getDriveAmount(), 0.75, 1e-6);
    EXPECT_FLOAT_EQ (band->getBandEngine().getGain (0), 1.0f);
    EXPECT_FLOAT_EQ (band->getDipEngine().getGain (0), 1.0f);

    band->setDrift (1, 0.04f, 0.02f);
    band->updateCoefficients();
    EXPECT_FLOAT_EQ (band->getBandEngine().getGain (0), 1.02f); // Contour drifts at half weight
    EXPECT_FLOAT_EQ (band->getDipEngine().getGain (1), 1.01f);
}

TEST (EqBand, ChannelsDifferOnlyInDualMono)
{
    for (bool dual : { true, false })
    {
        auto band = makeStaticBand (3, 48000);
        band->setFrequency (6000.0f);
        band->setGainDb (6.0f);
        band->setShape (EqBand::contour);
        band->setDualMono (dual);
        band->setDrift (0, 0.01f, -0.01f);
        band->setDrift (1, 0.05f, 0.0f);
        band->setDrift (2, 0.02f, 0.03f);
        band->updateCoefficients();

        juce::AudioBuffer<double> b (2, 4096);
        juce::Random r (11);
        for (int i = 0; i < 4096; ++i)
        {
            const double x = r.nextDouble() - 0.5;
            b.setSample (0, i, x);
            b.setSample (1, i, x);
        }
        band->process (b);

        double maxDiff = 0;
        for (int i = 0; i < 4096; ++i)
            maxDiff = std::max (maxDiff, std::abs (b.getSample (0, i) - b.getSample (1, i)));

        if (dual)
        {
            EXPECT_GT (maxDiff, 1e-3);
            EXPECT_NE (band->getBandEngine().getGain (0), band->getBandEngine().getGain (1));
        }
        else
        {
            EXPECT_EQ (maxDiff, 0.0);
            // Both sides take the left drift factors exactly.
            EXPECT_FLOAT_EQ (band->getBandEngine().getFrequency (1), 6000.0f * 1.01f);
            EXPECT_FLOAT_EQ (band->getBandEngine().getGain (1), band->getBandEngine().getGain (0));
            EXPECT_FLOAT_EQ (band->getDipEngine().getQ (1), band->getDipEngine().getQ (0));
        }
    }
}

struct GridCase
{
    double rate;
    float intervalMs, jitter;
    int period; // samples between law runs
};

inline std::ostream& operator<< (std::ostream& o, const GridCase& c)
{
    return o << c.intervalMs << "ms_jitter" << c.jitter << "_at" << c.rate;
}

class EqBandDriftGrid : public ::testing::TestWithParam<GridCase>
{
};

TEST_P (EqBandDriftGrid, LawRunsOnTheSixteenSampleGrid)
{
    const auto c = GetParam();
    EqBand band (2, "LMB");
    band.prepare (specAt (c.rate));
    band.setDriftTiming (c.jitter, c.intervalMs);
    const int afterPrepare = band.getLawRunCount();

    // Odd block sizes: the grid is counted across blocks.
    juce::AudioBuffer<double> b (2, 97);
    b.clear();
    for (int total = 97; total <= 97 * 80; total += 97)
    {
        band.process (b);
        const int runs = band.getLawRunCount() - afterPrepare;
        // Runs at 0, period, 2 x period, ... among the samples processed so far.
        EXPECT_EQ (runs, (total - 1) / c.period + 1) << "after " << total;
    }
    EXPECT_EQ (c.period % 16, 0);
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandDriftGrid,
                          ::testing::Values (GridCase { 48000, 16.0f, 0.0f, 768 }, // exactly on the grid
                                             GridCase { 48000, 16.0f, 0.1f, 848 }, // 844.8 -> next grid point
                                             GridCase { 44100, 7.0f, 0.0f, 320 }),
                          t618test::PrintedName()); // 308.7 -> 320

struct DrawsCase
{
    int block;
    float intervalMs;
};

inline std::ostream& operator<< (std::ostream& o, const DrawsCase& c)
{
    return o << "blocks_of_" << c.block << "_every_" << c.intervalMs << "ms";
}

class EqBandDriftDraws : public ::testing::TestWithParam<DrawsCase>
{
protected:
    static void checkDrawsAgainstValues (const DrawsCase& c);
};

// The chain hands a band its drift as draws not yet worked out; a band must come out
// bit for bit as one given the drawn values at once, whenever it reads them (inside
// a block, at a gain change between blocks, or not at all for many blocks), at every
// instruction set the designs run in.
TEST_P (EqBandDriftDraws, MatchTheValuesDrawnAtOnce)
{
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        const t618test::ScopedSimdLevel forced (level);
        checkDrawsAgainstValues (GetParam());
    }
}

void EqBandDriftDraws::checkDrawsAgainstValues (const DrawsCase& c)
{
    constexpr float amount = 8.0f;
    EqBand drawn (3, "HB"), given (3, "HB");
    for (auto* b : { &drawn, &given })
    {
        b->prepare (specAt (48000));
        b->setFrequency (6000.0f);
        b->setShape (EqBand::contour);
    }

    Variation random;
    random.setSeed (1234);
    juce::Random noise (3);
    juce::AudioBuffer<double> a (2, c.block), b (2, c.block);
    for (int pos = 0, block = 0; pos < 48000 / 4; pos += c.block, ++block)
    {
        if (block % 50 == 25) // a gain move between blocks runs the law on the drift last handed in
        {
            const float db = (float) (block % 7) - 3.0f;
            drawn.setGainDb (db);
            given.setGainDb (db);
        }

        drawn.setDriftDraws ({ random, amount, 1.0 }, c.intervalMs);
        const double uL = random.u(), uR = random.u(), jitter = random.u();
        given.setGainDrift ((float) (uL * amount), (float) (uR * amount));
        given.setDriftTiming ((float) (jitter * BandDriftDraws::timingJitter), c.intervalMs);
        ASSERT_EQ (drawn.getGainDrift (1), given.getGainDrift (1));
        ASSERT_EQ (drawn.getDriftJitter(), given.getDriftJitter());

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.block; ++i)
                a.setSample (ch, i, 2.0 * noise.nextDouble() - 1.0);
        b.makeCopyOf (a, true);
        drawn.process (a);
        given.process (b);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < c.block; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "frame " << pos + i << " channel " << ch;
    }
    EXPECT_EQ (drawn.getLawRunCount(), given.getLawRunCount());
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandDriftDraws,
                          ::testing::Values (DrawsCase { 1, 7.0f }, DrawsCase { 7, 7.0f }, DrawsCase { 32, 7.0f },
                                             DrawsCase { 32, 39.0f }, DrawsCase { 333, 16.0f },
                                             DrawsCase { 1024, 22.0f }),
                          t618test::PrintedName());

TEST (EqBand, AnOnOffOrDualMonoChangeRunsTheLawAtTheNextGridPoint)
{
    // Between drift runs (LB's interval is 39 ms): a change of the band switch or of
    // dual mono must not wait for the next drift run.
    EqBand band (2, "LB");
    band.prepare (specAt (48000));
    band.setDriftTiming (0.0f, 39.0f);
    juce::AudioBuffer<double> b (2, 37);
    b.clear();
    band.process (b); // the drift run at 0; 37 samples in, the next grid point is 48
    const int before = band.getLawRunCount();

    band.setBandOff (true);
    juce::AudioBuffer<double> piece (2, 10);
    piece.clear();
    band.process (piece); // 37..46: no grid point
    EXPECT_EQ (band.getLawRunCount(), before);
    juce::AudioBuffer<double> more (2, 3);
    more.clear();
    band.process (more); // 47..49: the law runs at 48
    EXPECT_EQ (band.getLawRunCount(), before + 1);

    band.setDualMono (false);
    juce::AudioBuffer<double> tail (2, 15);
    tail.clear();
    band.process (tail); // 50..64: the law runs at 64
    EXPECT_EQ (band.getLawRunCount(), before + 2);
}

TEST (EqBand, WithoutDriftTheLawDoesNotRun)
{
    EqBand band (3, "HB");
    band.prepare (specAt (48000));
    band.setDriftEnabled (false);
    const int runs = band.getLawRunCount();
    juce::AudioBuffer<double> b (2, 2048);
    b.clear();
    band.process (b);
    EXPECT_EQ (band.getLawRunCount(), runs);
    EXPECT_EQ (band.getPosition(), 2048);
}

TEST (EqBand, SetDriftIgnoresUnknownSlots)
{
    EqBand band (2, "LB");
    band.setDrift (3, 0.5f, 0.5f);
    band.setDrift (-1, 0.5f, 0.5f);
    for (int s = 0; s < 2; ++s)
    {
        EXPECT_EQ (band.getFrequencyDrift (s), 0.0f);
        EXPECT_EQ (band.getGainDrift (s), 0.0f);
        EXPECT_EQ (band.getQDrift (s), 0.0f);
    }
}

//==============================================================================
struct SnapCase
{
    int band;
    float value;
    float expected;
};

inline std::ostream& operator<< (std::ostream& o, const SnapCase& c)
{
    return o << "band" << c.band << "_" << c.value;
}

class EqBandSteps : public ::testing::TestWithParam<SnapCase>
{
};

TEST_P (EqBandSteps, SnapsToNearestActualStep)
{
    const auto c = GetParam();
    EXPECT_FLOAT_EQ (EqBand::snappedFrequency (c.band, c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandSteps,
                          ::testing::Values (SnapCase { 0, 80.0f, 81.457f },  // nominal -> actual
                                             SnapCase { 0, 80.99f, 81.457f }, // whole part only
                                             SnapCase { 1, 1000.0f, 990.0f },
                                             SnapCase { 2, 950.0f, 800.0f }, // equally near: first wins
                                             SnapCase { 3, 18000.0f, 18500.0f },
                                             SnapCase { 3, 1.0e9f, 18500.0f }, // far above: last step
                                             SnapCase { 0, -50.0f, 21.213f },  // below: first step
                                             SnapCase { 2, std::numeric_limits<float>::quiet_NaN(), 800.0f },
                                             SnapCase { 3, std::numeric_limits<float>::infinity(), 2520.0f }),
                          t618test::PrintedName());

//==============================================================================
// A shape switched away from Contour and back: while the band runs one section
// per engine (and no dip), the engines' idle sections keep their memories as
// they were and only their designs follow the settings; the band must go on
// exactly as the plain model of the band does, sample by sample, drift and all.
struct RoundTripCase
{
    const char* name;
    int kind;
    double rate;
    int block;
    float frequency, gainDb;
    int contourShape;
    float frequencyInBell; // moved to while in Bell; 0 keeps it
    bool dualMono;
};

inline std::ostream& operator<< (std::ostream& o, const RoundTripCase& c)
{
    return o << c.name;
}

class EqBandShapeRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

namespace
{
struct BlockDifference
{
    double worst;
    int frame; // where in the block it falls
};

/** A block of noise at -12 dBFS RMS through the band and through the model. */
BlockDifference blockThroughBoth (EqBand& band, band_ref::Band& model, juce::Random& noise,
                                  juce::AudioBuffer<double>& ours, juce::AudioBuffer<double>& theirs)
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ours.getNumSamples(); ++i)
            ours.setSample (ch, i, 0.435 * (2.0 * noise.nextDouble() - 1.0));
    theirs.makeCopyOf (ours, true);
    band.process (ours);
    model.process (theirs);
    BlockDifference d { 0.0, -1 };
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < ours.getNumSamples(); ++i)
        {
            const double e = std::abs (ours.getSample (ch, i) - theirs.getSample (ch, i));
            if (e > d.worst)
                d = { e, i };
        }
    return d;
}
} // namespace

TEST_P (EqBandShapeRoundTrip, FollowsThePlainModel)
{
    const auto c = GetParam();
    const float intervalMs = c.kind == 2 ? 39.0f : 7.0f;
    EqBand band (c.kind, c.name);
    band_ref::Band model (c.kind);
    band.prepare (specAt (c.rate));
    model.prepare (c.rate);

    const auto both = [&] (auto&& toBand, auto&& toModel)
    {
        toBand (band);
        toModel (model);
    };
    both ([&] (EqBand& b) { b.setDualMono (c.dualMono); }, [&] (band_ref::Band& m) { m.dualMono = c.dualMono; });
    both ([&] (EqBand& b) { b.setFrequency (c.frequency); }, [&] (band_ref::Band& m) { m.setFrequency (c.frequency); });
    both ([&] (EqBand& b) { b.setGainDb (c.gainDb); }, [&] (band_ref::Band& m) { m.setGainDb (c.gainDb); });
    both ([&] (EqBand& b) { b.setShape (c.contourShape); }, [&] (band_ref::Band& m) { m.setShape (c.contourShape); });

    // Bell from 100 ms, a move at 150 ms, Contour again from 200 ms; to 320 ms.
    const auto frameAt = [&] (double seconds) { return (int) (seconds * c.rate) / c.block * c.block; };
    const int toBell = frameAt (0.1), move = frameAt (0.15), back = frameAt (0.2), total = frameAt (0.32);

    juce::Random noise (5), drift (9);
    juce::AudioBuffer<double> ours (2, c.block), theirs (2, c.block);
    double worst = 0.0, worstBeforeBack = 0.0;
    int worstFrame = -1;
    for (int pos = 0; pos < total; pos += c.block)
    {
        if (pos == toBell)
            both ([] (EqBand& b) { b.setShape (EqBand::bell); }, [] (band_ref::Band& m) { m.setShape (2); });
        if (pos == move && c.frequencyInBell > 0.0f)
            both ([&] (EqBand& b) { b.setFrequency (c.frequencyInBell); },
                  [&] (band_ref::Band& m) { m.setFrequency (c.frequencyInBell); });
        if (pos == back)
            both ([&] (EqBand& b) { b.setShape (c.contourShape); },
                  [&] (band_ref::Band& m) { m.setShape (c.contourShape); });

        // The chain's drift: fresh gain factors and jitter every block.
        const float left = 0.08f * drift.nextFloat(), right = 0.08f * drift.nextFloat(),
                    jitter = 0.15f * drift.nextFloat();
        band.setDrift (EqBand::gainDriftIndex, left, right);
        band.setDriftTiming (jitter, intervalMs);
        model.gainDrift[0] = left;
        model.gainDrift[1] = right;
        model.driftJitter = jitter;
        model.driftIntervalMs = intervalMs;

        const auto d = blockThroughBoth (band, model, noise, ours, theirs);
        if (pos < back)
            worstBeforeBack = std::max (worstBeforeBack, d.worst);
        if (d.worst > worst)
        {
            worst = d.worst;
            worstFrame = pos + d.frame;
        }
    }
    const auto dbfs = [] (double v) { return toDb (std::max (v, 1e-300)); };
    EXPECT_LT (worst, 1e-9) << "worst " << dbfs (worst) << " dBFS at frame " << worstFrame << " (back to Contour at "
                            << back << "; before it " << dbfs (worstBeforeBack) << " dBFS)";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, EqBandShapeRoundTrip,
    ::testing::Values (
        RoundTripCase { "HMB_cut", 3, 48000, 256, 2500.0f, -12.0f, EqBand::contour, 0.0f, true },
        RoundTripCase { "HB_boost_moved", 3, 48000, 256, 9000.0f, 9.0f, EqBand::contour, 12000.0f, true },
        RoundTripCase { "HB_x2_stereo_linked", 3, 44100, 100, 7000.0f, -6.0f, EqBand::contourX2, 5000.0f, false },
        RoundTripCase { "HMB_small_blocks", 3, 96000, 7, 3300.0f, 7.0f, EqBand::contour, 1800.0f, true },
        RoundTripCase { "LB_small_blocks", 2, 44100, 5, 81.457f, 8.0f, EqBand::contour, 0.0f, true }),
    t618test::PrintedName());

//==============================================================================
// A band prepared for one channel follows the left side's law alone (nothing runs
// the right one): it puts out, bit for bit, the left channel of a band prepared for
// two, over blocks of any length, while the drift and a move of the band glide its
// designs from span to span.
struct OneChannelCase
{
    int kind, shape, block;
    bool dualMono;
};

inline std::ostream& operator<< (std::ostream& o, const OneChannelCase& c)
{
    static const char* const shapes[] { "contour", "contourX2", "bell" };
    return o << "kind" << c.kind << "_" << shapes[c.shape] << "_block" << c.block << (c.dualMono ? "_dual" : "_linked");
}

namespace
{
std::vector<OneChannelCase> oneChannelCases()
{
    std::vector<OneChannelCase> cases;
    for (const int kind : { 2, 3 })
        for (const int shape : { EqBand::contour, EqBand::contourX2, EqBand::bell })
            for (const bool dual : { false, true })
                for (const int block : { 1, 2, 3, 5, 8, 15, 16, 17, 31, 32, 33, 63, 64 })
                    cases.push_back ({ kind, shape, block, dual });
    return cases;
}
} // namespace

class EqBandOneChannel : public ::testing::TestWithParam<OneChannelCase>
{
};

TEST_P (EqBandOneChannel, RunsAsTheLeftOfTwo)
{
    const auto c = GetParam();
    EqBand mono (c.kind, "mono"), stereo (c.kind, "stereo");
    t618test::LeftOfTwo units (mono, stereo, 48000);
    units.both (
        [&] (EqBand& b)
        {
            b.setDualMono (c.dualMono);
            b.setFrequency (c.kind == 2 ? 120.0f : 4000.0f);
            b.setGainDb (7.0f);
            b.setShape (c.shape);
            b.setDriftTiming (0.1f, 3.0f);
        });

    // 50 ms; halfway the band moves and glides there.
    constexpr int total = 2400;
    juce::Random noise (3), drift (8);
    for (int pos = 0; pos < total; pos += c.block)
    {
        const int n = std::min (c.block, total - pos);
        if (pos <= total / 2 && total / 2 < pos + n)
            units.both (
                [&] (EqBand& b)
                {
                    b.setFrequency (c.kind == 2 ? 90.0f : 5200.0f);
                    b.setGainDb (-5.0f);
                });
        // The chain's drift: fresh factors every block, the sides apart.
        for (const int parameter : { EqBand::frequencyDriftIndex, EqBand::gainDriftIndex, EqBand::qDriftIndex })
        {
            const float left = 0.04f * (drift.nextFloat() - 0.5f), right = 0.04f * (drift.nextFloat() - 0.5f);
            units.both ([&] (EqBand& b) { b.setDrift (parameter, left, right); });
        }

        ASSERT_NO_FATAL_FAILURE (units.run (n, noise, pos));
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandOneChannel, ::testing::ValuesIn (oneChannelCases()), t618test::PrintedName());

//==============================================================================
// The drift's usual case, the gains alone gliding on the coefficient grid with the
// bell and the dip in step, against the plain model: blocks of many lengths up to
// 64 put grid points and block ends at every place, and gain moves between blocks
// start glides off the drift grid, with the drift on and off.
struct GlideCase
{
    int kind, shape, block;
    bool dualMono, drift;
};

inline std::ostream& operator<< (std::ostream& o, const GlideCase& c)
{
    static const char* const shapes[] { "contour", "contourX2", "bell" };
    return o << "kind" << c.kind << "_" << shapes[c.shape] << "_block" << c.block << (c.dualMono ? "_dual" : "_linked")
             << (c.drift ? "_drift" : "_still");
}

namespace
{
std::vector<GlideCase> glideCases()
{
    std::vector<GlideCase> cases;
    for (const int kind : { 2, 3 })
        for (const int shape : { EqBand::contour, EqBand::bell })
            for (const bool dual : { false, true })
                for (const bool drift : { false, true })
                    for (const int block : { 1, 5, 16, 17, 32, 47, 63, 64 })
                        cases.push_back ({ kind, shape, block, dual, drift });
    return cases;
}
} // namespace

class EqBandGainGlide : public ::testing::TestWithParam<GlideCase>
{
};

TEST_P (EqBandGainGlide, FollowsThePlainModel)
{
    const auto c = GetParam();
    constexpr double rate = 48000;
    EqBand band (c.kind, "band");
    band_ref::Band model (c.kind);
    band.prepare (specAt (rate));
    model.prepare (rate);
    band.setDriftEnabled (c.drift);
    model.driftEnabled = c.drift;
    const auto both = [&] (auto&& toBand, auto&& toModel)
    {
        toBand (band);
        toModel (model);
    };
    both ([&] (EqBand& b) { b.setDualMono (c.dualMono); }, [&] (band_ref::Band& m) { m.dualMono = c.dualMono; });
    both ([&] (EqBand& b) { b.setFrequency (c.kind == 2 ? 150.0f : 5000.0f); },
          [&] (band_ref::Band& m) { m.setFrequency (c.kind == 2 ? 150.0f : 5000.0f); });
    both ([&] (EqBand& b) { b.setShape (c.shape); }, [&] (band_ref::Band& m) { m.setShape (c.shape); });
    // A short drift interval: each glide (20 ms) is overtaken by the next.
    constexpr float intervalMs = 3.0f;
    band.setDriftTiming (0.0f, intervalMs);
    model.driftIntervalMs = intervalMs;

    juce::Random noise (11), drift (12);
    juce::AudioBuffer<double> ours (2, c.block), theirs (2, c.block);
    constexpr int total = 6000;
    constexpr int gainMoveEvery = 1733; // not a multiple of the grid
    double worst = 0.0;
    int worstFrame = -1;
    for (int pos = 0; pos < total; pos += c.block)
    {
        if (pos / gainMoveEvery != (pos + c.block) / gainMoveEvery)
        {
            const float db = pos % 2 == 0 ? 9.0f : -7.0f;
            both ([&] (EqBand& b) { b.setGainDb (db); }, [&] (band_ref::Band& m) { m.setGainDb (db); });
        }
        if (c.drift)
        {
            const float left = 0.1f * drift.nextFloat(), right = 0.1f * drift.nextFloat();
            band.setGainDrift (left, right);
            model.gainDrift[0] = left;
            model.gainDrift[1] = right;
        }

        const auto d = blockThroughBoth (band, model, noise, ours, theirs);
        if (d.worst > worst)
        {
            worst = d.worst;
            worstFrame = pos + d.frame;
        }
    }
    EXPECT_LT (worst, 1e-9) << "worst " << toDb (std::max (worst, 1e-300)) << " dBFS at frame " << worstFrame;
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandGainGlide, ::testing::ValuesIn (glideCases()), t618test::PrintedName());

//==============================================================================
// Designs laid out for a whole call are computed after it is laid out: a call that
// glides its gains and then, at a law run inside it, moves its centre must design
// every span with the centre of its own place. Long calls must thus put out what
// calls of one grid step put out, bit for bit.
class EqBandMovesInsideACall : public ::testing::TestWithParam<bool>
{
};

TEST_P (EqBandMovesInsideACall, DesignsEachSpanWithItsOwnCentre)
{
    const bool dualMono = GetParam();
    constexpr int longCall = 1024, shortCall = 16, total = 8 * longCall;
    EqBand longBand (3, "long"), shortBand (3, "short");
    for (auto* b : { &longBand, &shortBand })
    {
        b->prepare (specAt (48000));
        b->setDualMono (dualMono);
        b->setFrequency (3000.0f);
        b->setGainDb (8.0f);
        b->setShape (EqBand::contour);
        b->setDriftTiming (0.0f, 3.0f);
    }

    juce::Random noise (21), drift (22);
    juce::AudioBuffer<double> a (2, longCall), b (2, longCall);
    for (int pos = 0; pos < total; pos += longCall)
    {
        // New drift between the long calls: the law takes it at its next run, inside
        // the next call, after that call's first spans have glided.
        const float gainLeft = 0.1f * drift.nextFloat(), gainRight = 0.1f * drift.nextFloat();
        const float centreLeft = 0.05f * drift.nextFloat(), centreRight = 0.05f * drift.nextFloat();
        for (auto* band : { &longBand, &shortBand })
        {
            band->setGainDrift (gainLeft, gainRight);
            band->setFrequencyDrift (centreLeft, centreRight);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < longCall; ++i)
                a.setSample (ch, i, 0.435 * (2.0 * noise.nextDouble() - 1.0));
        b.makeCopyOf (a, true);
        longBand.process (a);
        for (int done = 0; done < longCall; done += shortCall)
        {
            juce::AudioBuffer<double> part (b.getArrayOfWritePointers(), 2, done, shortCall);
            shortBand.process (part);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < longCall; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "frame " << pos + i << " channel " << ch;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, EqBandMovesInsideACall, ::testing::Values (false, true),
                          [] (const ::testing::TestParamInfo<bool>& p) { return p.param ? "dual" : "linked"; });
