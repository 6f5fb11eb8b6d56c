// Every DSP unit keeps the same contract: after reset() the same input gives the
// same output, a block gives what its samples give one at a time, and a unit
// with a buffer and a block-view form gives the same through both.
//
// Each traits struct makes one unit, sets it up as the chain would, and feeds it.

#include <gtest/gtest.h>

#include "dsp/BandFilter.h"
#include "dsp/BandSubFilter.h"
#include "dsp/BufferOps.h"
#include "dsp/DelayLine.h"
#include "dsp/DriftingSvf.h"
#include "dsp/DriveCell.h"
#include "dsp/EqBand.h"
#include "dsp/LinearRamp.h"
#include "dsp/MixStage.h"
#include "dsp/OutputSection.h"
#include "dsp/RateContext.h"
#include "dsp/Saturation.h"
#include "dsp/SaturatorStages.h"
#include "dsp/SoloListenFilter.h"
#include "dsp/SteppedFilter.h"
#include "dsp/TransformerStages.h"

#include <cmath>
#include <memory>

using namespace t618;
using namespace t618::dsp;

// Named, not anonymous: ctest names each typed case by its traits type
// ("UnitContract.Test<units::LowShelfTraits>"), so the suites have no name generator.
namespace units
{
constexpr double kRate = 48000.0;
constexpr int kChannels = 2;
constexpr int kLength = 2048;

juce::dsp::ProcessSpec contractSpec()
{
    return { kRate, (juce::uint32) kLength, (juce::uint32) kChannels };
}

/** Two sines, a burst and a step: loud enough to drive the saturators and the
    envelopes, with the channels different from each other. */
juce::AudioBuffer<double> contractInput()
{
    juce::AudioBuffer<double> b (kChannels, kLength);
    for (int ch = 0; ch < kChannels; ++ch)
        for (int i = 0; i < kLength; ++i)
        {
            const double t = (double) i;
            double x = 0.45 * std::sin (0.029 * t + 0.7 * ch) + 0.2 * std::sin (0.31 * t * (1 + ch));
            if (i >= 700 && i < 900)
                x += 0.6 * std::sin (0.11 * t);
            if (i >= 1500)
                x += 0.25;
            b.setSample (ch, i, x);
        }
    return b;
}

/** The parts every unit shares: process() over a buffer, no block-view form, and
    no per-block law (so any split of the input gives the same samples). */
template <typename U>
struct UnitTraitsBase
{
    using Unit = U;
    // A unit whose glides advance once per block (not per sample) gives the same
    // samples for any split only once its glides have settled; the comparison of
    // splits then starts from reset().
    static constexpr bool glidesPerBlock = false;
    static constexpr bool hasBlockView = false;
    // The smallest split that gives the block's samples bit for bit, and how far
    // single samples may differ when that split is longer than one sample.
    static constexpr int exactSplit = 1;
    static constexpr double singleSampleTolerance = 0.0;

    static void prepare (Unit& u, const juce::dsp::ProcessSpec& spec) { u.prepare (spec); }
    static void process (Unit& u, juce::AudioBuffer<double>& b) { u.process (b); }
    static void processView (Unit& u, juce::dsp::AudioBlock<double> block) { u.process (block); }
};

template <typename U>
struct BlockViewTraitsBase : UnitTraitsBase<U>
{
    static constexpr bool hasBlockView = true;
};

// A band engine's glides are single-precision ramps advanced by whole pieces: n
// steps added at once round differently from n single steps. Blocks cut on the
// engine's 16-sample update grid give the same pieces and so the same samples;
// single samples give glide values a few float roundings apart (about 1e-6 of
// the value), which a +8 dB bell turns into output differences near 2e-5.
constexpr int kEngineGrid = BandFilter::updateInterval;
constexpr double kFloatGlideTolerance = 5.0e-5;

/** The band engines take a processing context as their block-view form. */
struct BandEngineTraitsBase : BlockViewTraitsBase<BandFilter>
{
    static constexpr int exactSplit = kEngineGrid;
    static constexpr double singleSampleTolerance = kFloatGlideTolerance;

    static void processView (BandFilter& f, juce::dsp::AudioBlock<double> block)
    {
        f.process (juce::dsp::ProcessContextReplacing<double> (block));
    }
};

//==============================================================================
struct LowShelfTraits : UnitTraitsBase<DriftingSvf>
{
    static std::unique_ptr<DriftingSvf> make (RateContext&) { return std::make_unique<DriftingSvf> ("lowShelf"); }
    static void configure (DriftingSvf& f)
    {
        f.setMode (DriftingSvf::lowShelf);
        f.setCutoff (320.0);
        f.setQ (0.7);
        f.setGain (0.6);
        f.setGainRampEnabled (true);
        f.variation().setSeed (11);
        f.setDriftDepth (1.6);
        f.redrawDrift();
        // reset() leaves a running gain glide alone; the unit's own settle ends it.
        f.jumpToDriftedGain();
    }
};

struct BellCutTraits : UnitTraitsBase<DriftingSvf>
{
    static std::unique_ptr<DriftingSvf> make (RateContext&) { return std::make_unique<DriftingSvf> ("TXTR"); }
    static void configure (DriftingSvf& f)
    {
        f.setMode (DriftingSvf::bell);
        f.setCutoff (2500.0);
        f.setQ (1.4);
        f.setGain (-0.4);
        f.variation().setSeed (12);
        f.setDriftDepth (0.9);
        f.redrawDrift();
    }
};

struct PeakEngineTraits : BandEngineTraitsBase
{
    static std::unique_ptr<BandFilter> make (RateContext&) { return std::make_unique<BandFilter> (BandFilter::peak); }
    static void configure (BandFilter& f)
    {
        // Glides start here and run through the first 960 samples.
        f.setFrequency (900.0f, 1100.0f);
        f.setQ (0.6f, 0.7f);
        f.setGain (2.5f, 2.2f);
    }
};

struct OwnPeakCascadeTraits : BandEngineTraitsBase
{
    static std::unique_ptr<BandFilter> make (RateContext&)
    {
        return std::make_unique<BandFilter> (BandFilter::ownPeak);
    }
    static void configure (BandFilter& f)
    {
        f.setCascaded (true);
        f.setFrequency (6000.0f);
        f.setQ (0.62f);
        f.setGain (0.4f);
    }
};

struct SubsonicTraits : UnitTraitsBase<BandFilter>
{
    static constexpr int exactSplit = kEngineGrid;
    static constexpr double singleSampleTolerance = kFloatGlideTolerance;

    static std::unique_ptr<BandFilter> make (RateContext&)
    {
        return std::make_unique<BandFilter> (BandFilter::highPass);
    }
    static void configure (BandFilter& f)
    {
        f.setQ (0.707f);
        f.setFrequency (40.0f);
    }
};

struct BandSectionTraits : UnitTraitsBase<BandSubFilter>
{
    static std::unique_ptr<BandSubFilter> make (RateContext&) { return std::make_unique<BandSubFilter>(); }
    static void configure (BandSubFilter& f) { f.setParameters (3000.0, 0.9, 3.0); }
};

struct DelayLineTraits : UnitTraitsBase<DelayLine>
{
    static std::unique_ptr<DelayLine> make (RateContext&) { return std::make_unique<DelayLine> (500); }
    static void configure (DelayLine& d)
    {
        d.setDelaySamples (0, 18.0);
        d.setDelaySamples (1, 7.0);
    }
};

struct DriveCellTraits : BlockViewTraitsBase<DriveCell>
{
    static std::unique_ptr<DriveCell> make (RateContext& r) { return std::make_unique<DriveCell> (&r); }
    static void configure (DriveCell& c)
    {
        c.setVariant (true);
        // Drive amounts of its own, so both units shape as well as the gain law.
        c.foldDriveVoicing = 0.7f;
        c.cubicDriveVoicing = 0.5f;
        c.setLevel (-40.0f);
    }
};

struct StagedDriveCellTraits : BlockViewTraitsBase<StagedDriveCell>
{
    static std::unique_ptr<StagedDriveCell> make (RateContext& r) { return std::make_unique<StagedDriveCell> (&r); }
    static void configure (StagedDriveCell& c) { c.setDrive (1.5f); }
};

struct FoldUnitTraits : BlockViewTraitsBase<SaturationUnit>
{
    static std::unique_ptr<SaturationUnit> make (RateContext& r) { return std::make_unique<SaturationUnit> (&r); }
    static void configure (SaturationUnit& u)
    {
        u.setMode (1);
        u.setSmootherCutoff (11.0f);
        u.setDrive (0.6f);
    }
};

struct CubicUnitTraits : BlockViewTraitsBase<SaturationUnit>
{
    static std::unique_ptr<SaturationUnit> make (RateContext& r) { return std::make_unique<SaturationUnit> (&r); }
    static void configure (SaturationUnit& u)
    {
        u.setMode (0);
        u.setDrive (0.8f);
    }
};

struct SaturatorPairTraits : BlockViewTraitsBase<SaturatorPair>
{
    static std::unique_ptr<SaturatorPair> make (RateContext& r) { return std::make_unique<SaturatorPair> (&r); }
    static void configure (SaturatorPair& s) { s.setParameters (0.3f, 0.4f); }
};

struct SaturatorQuadTraits : BlockViewTraitsBase<SaturatorQuad>
{
    static std::unique_ptr<SaturatorQuad> make (RateContext& r) { return std::make_unique<SaturatorQuad> (&r); }
    static void configure (SaturatorQuad& s) { s.setParameters (0.5f, 0.2f, 0.3f); }
};

struct VoicingStageTraits : BlockViewTraitsBase<VoicingStage>
{
    static std::unique_ptr<VoicingStage> make (RateContext& r) { return std::make_unique<VoicingStage> (&r); }
    static void prepare (VoicingStage& s, const juce::dsp::ProcessSpec& spec) { s.prepare (spec, -100.0f); }
    static void configure (VoicingStage& s)
    {
        s.setLevel (50.0f);
        s.setStagedDrive (0.25f);
        s.setSmootherCutoff (25.0f);
    }
};

struct ParallelDriveStageTraits : UnitTraitsBase<ParallelDriveStage>
{
    static std::unique_ptr<ParallelDriveStage> make (RateContext& r)
    {
        return std::make_unique<ParallelDriveStage> (&r);
    }
    static void prepare (ParallelDriveStage& s, const juce::dsp::ProcessSpec& spec) { s.prepare (spec, -100.0f); }
    static void configure (ParallelDriveStage& s)
    {
        s.setLevel (-20.0f);
        s.setQuadAmount (0.4f);
        s.setStagedDrive (0.5f);
    }
};

struct HighPassStepTraits : UnitTraitsBase<SteppedFilter>
{
    static std::unique_ptr<SteppedFilter> make (RateContext&)
    {
        return std::make_unique<SteppedFilter> (SteppedFilter::Kind::highPass);
    }
    static void configure (SteppedFilter& f) { f.setStep (3.0f, 1.012); }
};

struct LowPassStepTraits : UnitTraitsBase<SteppedFilter>
{
    static std::unique_ptr<SteppedFilter> make (RateContext&)
    {
        return std::make_unique<SteppedFilter> (SteppedFilter::Kind::lowPass);
    }
    static void configure (SteppedFilter& f) { f.setStep (2.0f); }
};

struct TremorStageTraits : UnitTraitsBase<TremorStage>
{
    // Its four ramps advance by whole blocks and the block runs on their end values.
    static constexpr bool glidesPerBlock = true;

    static std::unique_ptr<TremorStage> make (RateContext&) { return std::make_unique<TremorStage>(); }
    static void configure (TremorStage& t) { t.setTargets ({ 20.3, 0.8, 0.6, 0.8 }, true); }
};

struct TransformerDriveTraits : UnitTraitsBase<TransformerDrive>
{
    static std::unique_ptr<TransformerDrive> make (RateContext&) { return std::make_unique<TransformerDrive>(); }
    static void configure (TransformerDrive& t) { t.setMix (0.7); }
};

struct MixStageTraits : UnitTraitsBase<MixStage>
{
    static std::unique_ptr<MixStage> make (RateContext&) { return std::make_unique<MixStage>(); }
    static void prepare (MixStage& m, const juce::dsp::ProcessSpec& spec) { m.prepare (spec); }
    static void configure (MixStage& m) { m.setMix (0.3f); }
    /** The processed signal the chain would hand in: here a shaped copy of the dry one. */
    static void process (MixStage& m, juce::AudioBuffer<double>& dry)
    {
        copyInto (m.wetBuffer, dry);
        for (int ch = 0; ch < dry.getNumChannels(); ++ch)
            for (int i = 0; i < dry.getNumSamples(); ++i)
                m.wetBuffer.setSample (ch, i, std::tanh (2.0 * dry.getSample (ch, i)));
        m.process (dry);
    }
};

struct ContourBandTraits : UnitTraitsBase<EqBand>
{
    static constexpr int exactSplit = kEngineGrid;
    static constexpr double singleSampleTolerance = kFloatGlideTolerance;

    static std::unique_ptr<EqBand> make (RateContext&) { return std::make_unique<EqBand> (2, "LB"); }
    static void configure (EqBand& b)
    {
        b.setShape (EqBand::contour);
        b.setFrequency (180.0f);
        b.setGainDb (6.0f);
        // Drift factors as the chain draws them; the law picks them up on its grid.
        b.setGainDrift (0.002f, 0.0035f);
        b.setDriftTiming (0.07f, 5.0f);
    }
};

struct BellBandTraits : UnitTraitsBase<EqBand>
{
    static constexpr int exactSplit = kEngineGrid;
    static constexpr double singleSampleTolerance = kFloatGlideTolerance;

    static std::unique_ptr<EqBand> make (RateContext&) { return std::make_unique<EqBand> (3, "HB"); }
    static void configure (EqBand& b)
    {
        b.setShape (EqBand::bell);
        b.setFrequency (9000.0f);
        b.setGainDb (-8.0f);
        b.setGainDrift (0.05f, 0.01f);
        b.setDriftTiming (0.0f, 7.0f);
    }
};

struct SoloListenTraits : UnitTraitsBase<SoloListenFilter>
{
    static std::unique_ptr<SoloListenFilter> make (RateContext&) { return std::make_unique<SoloListenFilter>(); }
    static void configure (SoloListenFilter& f)
    {
        SoloListenFilter::Request r;
        r.active = true;
        r.mode = SoloListenFilter::bandPass;
        r.frequency = 1200.0;
        r.bandwidthOctaves = 1.5;
        f.setRequest (r);
    }
};

struct OutputSectionTraits : UnitTraitsBase<OutputSection>
{
    static std::unique_ptr<OutputSection> make (RateContext& r) { return std::make_unique<OutputSection> (r); }
    static void configure (OutputSection& s)
    {
        s.setGainPair (6.0, 6.0);
        s.setSaturatorDrive (0.05f);
    }
    /** The Hammer on and settled: the saturators shape every sample. */
    static void process (OutputSection& s, juce::AudioBuffer<double>& b)
    {
        LinearRamp hammer;
        hammer.reset (960, 1.0);
        hammer.advance (b.getNumSamples());
        s.processBaseRate (b, b.getNumSamples(), hammer, false);
    }
};

//==============================================================================
template <typename Traits>
class UnitContract : public ::testing::Test
{
protected:
    using Unit = typename Traits::Unit;

    RateContext rates;

    std::unique_ptr<Unit> makeConfigured()
    {
        rates.setSampleRate (kRate);
        auto u = Traits::make (rates);
        Traits::prepare (*u, contractSpec());
        Traits::configure (*u);
        return u;
    }

    /** The input in consecutive blocks of blockSize, through the buffer form or the
        block-view form; returns the output. */
    juce::AudioBuffer<double> run (Unit& u, int blockSize, bool throughView = false)
    {
        auto out = contractInput();
        for (int pos = 0; pos < kLength; pos += blockSize)
        {
            const int n = std::min (blockSize, kLength - pos);
            auto piece = viewOf (out, pos, n);
            if constexpr (Traits::hasBlockView)
                if (throughView)
                {
                    Traits::processView (u, juce::dsp::AudioBlock<double> (piece));
                    continue;
                }
            Traits::process (u, piece);
        }
        return out;
    }

    static void expectIdentical (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b,
                                 const char* what, double tolerance = 0.0)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
        for (int ch = 0; ch < a.getNumChannels(); ++ch)
            for (int i = 0; i < a.getNumSamples(); ++i)
            {
                if (tolerance > 0.0)
                    ASSERT_NEAR (a.getSample (ch, i), b.getSample (ch, i), tolerance)
                        << what << ": channel " << ch << ", sample " << i;
                else
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                        << what << ": channel " << ch << ", sample " << i;
            }
    }

    /** The unit must do something to the input, or the comparisons prove nothing. */
    static void expectChanged (const juce::AudioBuffer<double>& out)
    {
        const auto in = contractInput();
        double diff = 0.0;
        for (int ch = 0; ch < kChannels; ++ch)
            for (int i = 0; i < kLength; ++i)
                diff = std::max (diff, std::abs (out.getSample (ch, i) - in.getSample (ch, i)));
        EXPECT_GT (diff, 1.0e-6);
    }
};

using Units = ::testing::Types<LowShelfTraits, BellCutTraits, PeakEngineTraits, OwnPeakCascadeTraits, SubsonicTraits,
                               BandSectionTraits, DelayLineTraits, DriveCellTraits, StagedDriveCellTraits,
                               FoldUnitTraits, CubicUnitTraits, SaturatorPairTraits, SaturatorQuadTraits,
                               VoicingStageTraits, ParallelDriveStageTraits, HighPassStepTraits, LowPassStepTraits,
                               TremorStageTraits, TransformerDriveTraits, MixStageTraits, ContourBandTraits,
                               BellBandTraits, SoloListenTraits, OutputSectionTraits>;
} // namespace units

using namespace units;

TYPED_TEST_SUITE (UnitContract, Units);

TYPED_TEST (UnitContract, ResetMakesTheSameInputGiveTheSameOutput)
{
    auto u = this->makeConfigured();
    u->reset();
    const auto first = this->run (*u, 256);
    this->expectChanged (first);

    // Whatever the first run left behind (filter memories, glides, envelopes), a
    // reset leaves only what the settings determine.
    u->reset();
    const auto second = this->run (*u, 256);
    this->expectIdentical (first, second, "after a second reset");

    u->reset();
    const auto third = this->run (*u, 77);
    this->expectIdentical (first, third, "after a reset, in other blocks");
}

TYPED_TEST (UnitContract, ABlockGivesWhatItsSamplesGiveOneAtATime)
{
    // Both start from their configuration, with their glides under way, unless the
    // unit's glides advance per block.
    auto whole = this->makeConfigured();
    auto single = this->makeConfigured();
    if constexpr (TypeParam::glidesPerBlock)
    {
        whole->reset();
        single->reset();
    }
    const auto a = this->run (*whole, kLength);
    const auto b = this->run (*single, TypeParam::exactSplit);
    this->expectChanged (a);
    this->expectIdentical (a, b, "one block against its smallest exact split");

    if constexpr (TypeParam::exactSplit > 1)
    {
        auto ones = this->makeConfigured();
        const auto c = this->run (*ones, 1);
        this->expectIdentical (a, c, "one block against single samples", TypeParam::singleSampleTolerance);
    }
}

template <typename Traits>
class UnitBlockViews : public UnitContract<Traits>
{
};

// The units that run inside the oversampled sections (or, for the band engines,
// through a processing context) as well as on buffers.
using ViewUnits =
    ::testing::Types<PeakEngineTraits, OwnPeakCascadeTraits, DriveCellTraits, StagedDriveCellTraits, FoldUnitTraits,
                     CubicUnitTraits, SaturatorPairTraits, SaturatorQuadTraits, VoicingStageTraits>;

TYPED_TEST_SUITE (UnitBlockViews, ViewUnits);

TYPED_TEST (UnitBlockViews, BufferAndBlockViewFormsAgree)
{
    static_assert (TypeParam::hasBlockView);
    auto viaBuffer = this->makeConfigured();
    auto viaView = this->makeConfigured();
    const auto a = this->run (*viaBuffer, 96);
    const auto b = this->run (*viaView, 96, true);
    this->expectChanged (a);
    this->expectIdentical (a, b, "buffer form against block view");
}
