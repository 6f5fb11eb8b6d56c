/*
 * Runs saturator units, pairs, quads and whole drive stages on test tones and compares the result
 * with something computed independently. A test builds a RateContext, hands its address to the
 * stage, prepares the stage, sets parameters and then processes a buffer in place. The expected
 * samples come from a plain gain, from colour_ref units stepped one sample at a time, or from a
 * twin stage driven through its inner steps. Comparisons with a formula allow a small tolerance,
 * while comparisons with a twin or with separate units ask for identical bits, so there the order
 * of the arithmetic matters.
 */
#include <gtest/gtest.h>

#include "ColourReference.h"
#include "common/TestNames.h"
#include "dsp/SaturatorStages.h"
#include "dsp/SoundConstants.h"

#include <cmath>
#include <ostream>
#include <utility>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr double kRate = 48000.0;

// ProcessSpec lists rate, block size, channels, while the parameters here come channels first, so
// spec (1) means one channel with blocks of 512.
juce::dsp::ProcessSpec spec (int channels = 2, int block = 512)
{
    return { kRate, (juce::uint32) block, (juce::uint32) channels };
}

// Channel c carries a sine of 220 + 300 c Hz, so channels 0 and 1 get 220 and 520 Hz and a mix-up
// between them shows. The offset of 1 % of the amplitude makes the tone asymmetric and its first
// sample non-zero: at amplitude 1.5 sample 0 is 0.015.
juce::AudioBuffer<double> toneBuffer (int channels, int samples, double amplitude)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (
                c, i, amplitude * std::sin (2.0 * colour_ref::pi * (220.0 + 300.0 * c) * i / kRate) + 0.01 * amplitude);
    return b;
}

// The sizes come from a, so b needs at least as many channels and samples. scaleB multiplies b
// before the subtraction, which lets a caller test for "b times a fixed gain" without a second
// buffer.
double maxAbsDiff (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b, double scaleB = 1.0)
{
    double worst = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            worst = std::max (worst, std::abs (a.getSample (c, i) - scaleB * b.getSample (c, i)));
    return worst;
}
} // namespace

//==============================================================================
TEST (SaturatorPair, DrivesZeroOnlyApplyTheFixedGain)
{
    RateContext context;
    SaturatorPair pair (&context);
    pair.prepare (spec());
    const auto x = toneBuffer (2, 2000, 1.5);
    auto y = x;
    pair.process (y);
    // No drive has been set since prepare, so what remains is -0.1 dB, a factor of about 0.98855.
    // The power is computed in float and then widened, which puts float rounding into the expected
    // gain as well.
    EXPECT_LT (maxAbsDiff (y, x, (double) std::pow (10.0f, -0.1f / 20.0f)), 2.0e-7);
}

TEST (SaturatorPair, IsCubicThenFoldThenGain)
{
    RateContext context;
    context.setSampleRate (kRate);
    SaturatorPair pair (&context);
    pair.prepare (spec (1));
    pair.setParameters (0.6f, 0.3f);
    EXPECT_FLOAT_EQ (pair.getCubicUnit().getAmount(), 0.6f);
    EXPECT_FLOAT_EQ (pair.getFoldUnit().getAmount(), 0.3f);

    colour_ref::Unit cubic, fold;
    // The cast keeps the float's rounding: the reference gets 0.6f widened, not the double 0.6,
    // which differs by about 2.4e-8.
    cubic.d = (double) 0.6f;
    fold.fold = true;
    fold.d = (double) 0.3f;
    // The fold reference needs a tracker coefficient for 20 Hz at the test rate; the cubic
    // reference is given none.
    fold.a = colour_ref::trackerCoefficient (20.0, kRate);

    auto x = toneBuffer (1, 3000, 1.2);
    const auto in = x;
    pair.process (juce::dsp::AudioBlock<double> (x));
    double worst = 0.0;
    for (int i = 0; i < 3000; ++i)
    {
        // The nesting is the claim under test: cubic innermost, fold on its result, gain last.
        // Both shapes are nonlinear, so the other order would give other samples. The references
        // are stepped once per sample in time order, because a tracked value carries over from one
        // sample to the next.
        const double expected = fold.process (cubic.process (in.getSample (0, i))) * std::pow (10.0, -0.1 / 20.0);
        worst = std::max (worst, std::abs (x.getSample (0, i) - expected));
    }
    EXPECT_LT (worst, 2.0e-6);
}

//==============================================================================
namespace
{
// The first three fields go into setParameters; the other four are the drives expected in the
// quad's units. The stream operator prints the inputs, which tells a failing row apart from the
// rest.
struct QuadCase
{
    float amount, cubic, fold;
    float refCubic, drivenCubic, refFold, drivenFold;

    friend std::ostream& operator<< (std::ostream& os, const QuadCase& c)
    {
        return os << "amount " << c.amount << " cubic " << c.cubic << " fold " << c.fold;
    }
};

class SaturatorQuadParameters : public ::testing::TestWithParam<QuadCase>
{
};
} // namespace

TEST_P (SaturatorQuadParameters, SetsDrivesAndOutputGain)
{
    const auto c = GetParam();
    RateContext context;
    SaturatorQuad quad (&context);
    quad.prepare (spec());
    quad.setParameters (c.amount, c.cubic, c.fold);

    // The quad turns its output down by 2.5 dB per unit of amount, and from 100 dB on the gain is
    // exactly 0. Amount 2 gives -5 dB, about 0.562; amount 40 gives 100 dB and so 0. The cutoff is
    // visible to the check, since -100 dB would be 1e-5, ten times the tolerance.
    const double expectedGain = 2.5 * c.amount >= 100.0 ? 0.0 : std::pow (10.0, -2.5 * c.amount / 20.0);
    EXPECT_NEAR (quad.getOutputGain(), expectedGain, 1.0e-6);
    EXPECT_NEAR (quad.getReferenceCubic().getAmount(), c.refCubic, 1.0e-6);
    EXPECT_NEAR (quad.getDrivenCubic().getAmount(), c.drivenCubic, 1.0e-6);
    EXPECT_NEAR (quad.getReferenceFold().getAmount(), c.refFold, 1.0e-6);
    EXPECT_NEAR (quad.getDrivenFold().getAmount(), c.drivenFold, 1.0e-6);
}

// driven = base + 0.22 a, clamped to 1; 0.0001 or less counts as 0.
INSTANTIATE_TEST_SUITE_P (Table, SaturatorQuadParameters,
                          ::testing::Values (QuadCase { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f },
                                             QuadCase { 0.5f, 0.0f, 0.0f, 0.0f, 0.11f, 0.0f, 0.11f },
                                             QuadCase { 1.0f, 0.3f, 0.5f, 0.3f, 0.52f, 0.5f, 0.72f },
                                             QuadCase { 0.5f, 0.95f, 0.2f, 0.95f, 1.0f, 0.2f, 0.31f },
                                             QuadCase { 2.0f, 0.7f, 0.9f, 0.7f, 1.0f, 0.9f, 1.0f },
                                             QuadCase { 40.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f }),
                          t618test::PrintedName());

TEST (SaturatorQuad, AmountZeroIsTransparent)
{
    RateContext context;
    SaturatorQuad quad (&context);
    quad.prepare (spec());
    quad.setParameters (0.0f, 0.4f, 0.6f); // both branches alike: their difference is 0
    const auto x = toneBuffer (2, 4000, 2.0);
    auto y = x;
    quad.process (y);
    // The difference can be exactly 0: the driven branch adds 0.22 x 0 to its drives and so equals
    // the reference branch, and the gain is 10^0 = 1. The output is then (0 + dry) x 1.
    EXPECT_EQ (maxAbsDiff (y, x), 0.0);
}

TEST (SaturatorQuad, AmountFortySilences)
{
    RateContext context;
    SaturatorQuad quad (&context);
    quad.prepare (spec());
    // 40 x 2.5 dB reaches the 100 dB limit, so the gain is a true 0 and the magnitude can be
    // compared without a tolerance.
    quad.setParameters (40.0f, 0.2f, 0.2f);
    auto y = toneBuffer (2, 500, 1.0);
    quad.process (juce::dsp::AudioBlock<double> (y));
    EXPECT_EQ (y.getMagnitude (0, 500), 0.0);
}

TEST (SaturatorQuad, AddsTheBranchDifferenceToTheDrySample)
{
    RateContext context;
    context.setSampleRate (kRate);
    SaturatorQuad quad (&context);
    quad.prepare (spec (1));
    quad.setParameters (0.5f, 0.2f, 0.3f);

    const double a = colour_ref::trackerCoefficient (20.0, kRate);
    // One reference unit for each of the quad's four. At amount 0.5 the driven pair gets 0.22 x
    // 0.5 = 0.11 on top of the base drives: 0.2 becomes 0.31 and 0.3 becomes 0.41. The folds share
    // a coefficient, but each keeps its own state because the two branches feed them different
    // signals.
    colour_ref::Unit dc, df, rc, rf;
    dc.d = (double) 0.31f;
    df.fold = true, df.d = (double) 0.41f, df.a = a;
    rc.d = (double) 0.2f;
    rf.fold = true, rf.d = (double) 0.3f, rf.a = a;
    // 2.5 dB x amount 0.5 is the 1.25 dB used here.
    const double g = std::pow (10.0, -1.25 / 20.0);

    auto x = toneBuffer (1, 3000, 1.5);
    const auto in = x;
    quad.process (x);
    double worst = 0.0;
    for (int i = 0; i < 3000; ++i)
    {
        const double s = in.getSample (0, i);
        // The dry sample joins before the gain, so it is turned down together with the branch
        // difference.
        const double expected = (df.process (dc.process (s)) - rf.process (rc.process (s)) + s) * g;
        worst = std::max (worst, std::abs (x.getSample (0, i) - expected));
    }
    EXPECT_LT (worst, 4.0e-6);
}

TEST (SaturatorQuad, AfterALongRestANewAmountIsHeardAsItsUnitsShapeIt)
{
    // Four units at rest pass a chunk without their branches being copied; a drive
    // set after a long rest must still reach the output, sample for sample as the
    // four units give it one sample at a time.
    RateContext context;
    context.setSampleRate (kRate);
    SaturatorQuad quad (&context);
    quad.prepare (spec (2, 32));
    quad.setSmootherCutoff (100.0f);
    quad.setParameters (0.5f, 0.3f, 0.2f);

    // Stand-alone twins of the quad's units, on the same context. The table pairs each with a
    // reference to the quad's own unit, so later reads through it see the quad's current drives.
    SaturationUnit referenceCubic (&context), drivenCubic (&context), referenceFold (&context), drivenFold (&context);
    const std::pair<SaturationUnit*, const SaturationUnit*> units[] = { { &referenceCubic, &quad.getReferenceCubic() },
                                                                        { &drivenCubic, &quad.getDrivenCubic() },
                                                                        { &referenceFold, &quad.getReferenceFold() },
                                                                        { &drivenFold, &quad.getDrivenFold() } };
    // Copies the drives the quad has worked out, which keeps the drive formula out of this test.
    // It has to run after each setParameters on the quad, before the next block, or the twins
    // would shape with old drives.
    const auto follow = [&]
    {
        for (const auto& [unit, quadUnit] : units)
            unit->setDrive (quadUnit->getAmount());
    };
    for (const auto& [unit, quadUnit] : units)
    {
        unit->prepare (kRate);
        // The mode comes from the quad's unit, so the twins divide into cubics and folds just as
        // the quad has them.
        unit->setMode (quadUnit->getMode());
        unit->setSmootherCutoff (100.0f);
        unit->setDrive (0.0f);
    }
    follow();

    // Settings change where a block starts exactly at restAt or driveAt, so both must be multiples
    // of the block: 2048 is block 64 and 89984 is block 2812. The rest between them lasts 87936
    // samples, about 1.8 s at 48 kHz.
    constexpr int n = 96000, block = 32, restAt = 2048, driveAt = 89984;
    auto x = toneBuffer (2, n, 0.7);
    const auto in = x;
    auto y = x;
    for (int start = 0; start < n; start += block)
    {
        if (start == restAt || start == driveAt)
        {
            const bool rest = start == restAt; // amount 0 too: it raises the driven branch
            quad.setParameters (rest ? 0.0f : 0.5f, rest ? 0.0f : 0.4f, rest ? 0.0f : 0.3f);
            follow();
        }
        // The view refers to x's own memory from start on, so the quad writes its result straight
        // into x and no copy back is needed.
        juce::AudioBuffer<double> view (x.getArrayOfWritePointers(), 2, start, block);
        quad.process (view);
        const double g = (double) quad.getOutputGain();
        for (int c = 0; c < 2; ++c)
            for (int i = start; i < start + block; ++i)
            {
                const double dry = y.getSample (c, i);
                // Both branches start from the same dry sample and run cubic before fold. The
                // channel index selects the state each unit keeps for that channel.
                double reference = dry, driven = dry;
                referenceCubic.processSample (reference, c);
                referenceFold.processSample (reference, c);
                drivenCubic.processSample (driven, c);
                drivenFold.processSample (driven, c);
                // The comparison below is exact, so subtraction, addition and gain keep this
                // order; regrouping the sum could change the last bit.
                y.setSample (c, i, (driven - reference + dry) * g);
            }
    }
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (x.getSample (c, i), y.getSample (c, i)) << "channel " << c << " sample " << i;
    // The last sample before the drive returns must equal the input exactly. This shows that the
    // units really had come to rest; without it the test could pass while never entering the
    // resting path.
    EXPECT_EQ (x.getSample (1, driveAt - 1), in.getSample (1, driveAt - 1)) << "at rest";
    const double g = (double) quad.getOutputGain();
    // A hundred samples after the drive returns, the output must differ from the dry sample at the
    // new gain, so the branches do contribute again.
    EXPECT_NE (x.getSample (1, driveAt + 100), in.getSample (1, driveAt + 100) * g) << "heard";
}

//==============================================================================
TEST (VoicingStage, AllDrivesZeroLeavesTheCellGain)
{
    RateContext context;
    VoicingStage stage (&context);
    stage.prepare (spec(), -100.0f);
    // The staged drive goes to its floor and parameter 0 to 0, so no unit shapes. The stage's -18
    // and +18 dB cancel and leave the cell's -1.7 dB, a factor of about 0.822.
    stage.setParameter (2, sound::kVoicingStagedDriveFloor);
    stage.setSmootherCutoff (25.0f);
    stage.setParameter (0, 0.0f);

    const auto x = toneBuffer (2, 3000, 1.0);
    auto y = x;
    stage.process (y);
    EXPECT_LT (maxAbsDiff (y, x, (double) std::pow (10.0f, -1.7f / 20.0f)), 1.0e-6);
}

// Both stages get identical settings, and b is also sent the indices 1, 3 and -1. Equal output
// shows these are ignored, and because a takes the buffer and b an AudioBlock, it also shows that
// the two overloads agree.
TEST (VoicingStage, IndexOneAndOthersChangeNothing)
{
    RateContext context;
    VoicingStage a (&context), b (&context);
    for (auto* s : { &a, &b })
    {
        s->prepare (spec(), -100.0f);
        s->setParameter (0, 40.0f);
        s->setParameter (2, 1.3f);
    }
    b.setParameter (1, 0.9f);
    b.setParameter (3, 0.9f);
    b.setParameter (-1, 0.9f);

    auto x = toneBuffer (2, 1500, 2.0), y = x;
    a.process (x);
    b.process (juce::dsp::AudioBlock<double> (y));
    EXPECT_EQ (maxAbsDiff (x, y), 0.0);
    // Parameter 2 was 1.3, and the staged cell's second unit holds the 0.3 above 1. The 0.9 sent
    // to the other indices has not replaced it.
    EXPECT_FLOAT_EQ (b.getStagedCell().getSecondUnit().getAmount(), 0.3f);
}

TEST (VoicingStage, StagedDriveAtCeilingShapesTheSignal)
{
    RateContext context;
    VoicingStage stage (&context);
    stage.prepare (spec (1), -100.0f);
    stage.setParameter (0, 100.0f);
    stage.setParameter (2, sound::kVoicingStagedDriveCeiling);

    // -18 dB, the cell (-1.7 dB), the cubic blend, +18 dB.
    const double pad = std::pow (10.0, -18.0 / 20.0), cellGain = (double) std::pow (10.0f, -1.7f / 20.0f);
    const float d = sound::kVoicingStagedDriveCeiling;
    // The tone peaks near 4.04; after the pad (0.126) and the cell gain (0.822) about 0.42 reaches
    // the shaper.
    auto x = toneBuffer (1, 2000, 4.0);
    const auto in = x;
    stage.process (x);
    double worst = 0.0;
    for (int i = 0; i < 2000; ++i)
    {
        const double v = in.getSample (0, i) * pad * cellGain;
        // The blend keeps 1 - d of the padded sample and adds the cubic shape of d times it.
        // Dividing by the pad undoes the -18 dB, which also enlarges any error made inside by
        // nearly 8, hence a wider tolerance than a bare unit would need.
        const double expected = ((1.0 - d) * v + colour_ref::cubicShape (d * v)) / pad;
        worst = std::max (worst, std::abs (x.getSample (0, i) - expected));
    }
    EXPECT_LT (worst, 1.0e-5);
}

//==============================================================================
TEST (ParallelDriveStage, NeutralSettingsAddTheCopySixtyNineDbDown)
{
    RateContext context;
    ParallelDriveStage stage (&context);
    stage.prepare (spec(), -100.0f);
    stage.setParameter (2, 0.0f);
    stage.setSmootherCutoff (25.0f);
    stage.setParameter (0, 10.0f);
    stage.setParameter (1, 0.0f);

    const auto x = toneBuffer (2, 2000, 1.0);
    auto y = x;
    stage.process (y);
    // The copy's -23 and +23 dB cancel, its return is -65 dB, and the remaining -4.2 dB comes from
    // the cells. Together that is -69.2 dB, about 0.000347 of the input added to the untouched dry
    // signal.
    EXPECT_LT (maxAbsDiff (y, x, 1.0 + std::pow (10.0, -69.2 / 20.0)), 1.0e-9);
}

TEST (ParallelDriveStage, IndexOneSetsTheQuadFromTheCellAmounts)
{
    RateContext context;
    ParallelDriveStage stage (&context);
    stage.prepare (spec(), -100.0f);
    stage.setParameter (0, -50.0f); // the cell's cubic unit: 0.5 x its amount 0 = 0
    stage.setParameter (1, 0.25f);

    auto& quad = stage.getQuad();
    // Index 1 is the quad's amount: 0.25 x 2.5 dB = 0.625 dB down, and 0.22 x 0.25 = 0.055 on the
    // driven drives, whose base is 0 here.
    EXPECT_NEAR (quad.getOutputGain(), std::pow (10.0, -0.625 / 20.0), 1.0e-6);
    EXPECT_NEAR (quad.getReferenceCubic().getAmount(), 0.0f, 1.0e-6);
    EXPECT_NEAR (quad.getDrivenCubic().getAmount(), 0.055f, 1.0e-6);
    EXPECT_NEAR (quad.getReferenceFold().getAmount(), 0.0f, 1.0e-6);
    EXPECT_NEAR (quad.getDrivenFold().getAmount(), 0.055f, 1.0e-6);
}

TEST (ParallelDriveStage, SmallerBlocksThanPreparedAndClearedInput)
{
    RateContext context;
    ParallelDriveStage stage (&context);
    stage.prepare (spec (2, 256), -100.0f);
    stage.setParameter (2, sound::kParallelStagedDrive);
    stage.setParameter (0, 0.0f);
    stage.setParameter (1, 0.5f);

    // A block of 100 in a stage prepared for 256. Silence must come back as near silence, so the
    // staged drive may not add an offset of its own. The same stage then takes the tone, with its
    // state carried on.
    juce::AudioBuffer<double> silent (2, 100);
    silent.clear();
    stage.process (silent);
    EXPECT_LT (silent.getMagnitude (0, 100), 1.0e-9);

    auto y = toneBuffer (2, 100, 1.0);
    const auto x = y;
    stage.process (y);
    EXPECT_LT (maxAbsDiff (y, x), 1.0e-3); // the copy returns 65 dB down
    // The upper bound alone would also pass if the copy were missing; this shows that something is
    // added.
    EXPECT_GT (maxAbsDiff (y, x), 0.0);
}

//==============================================================================
// A stage whose cells would only scale the block (at rest they do) takes its gains
// in one pass: block by block, the same bits as the plain path run step by step on
// a twin, while the level's gain glides, the cells' units shape and come to rest,
// and the blocks change length.
namespace
{
// The gains of the plain paths as linear factors: 18 dB down and up for the voicing stage, then 23
// dB down and up and a 65 dB cut for the parallel copy. They are compared bit for bit, so a
// rounded digit here would break the tests.
constexpr double kVoicingPad = 0.12589254117941673, kVoicingRestore = 7.943282347242815;
constexpr double kParallelPad = 0.07079457843841377, kParallelRestore = 14.125375446227547,
                 kParallelReturn = 0.0005623413251903491;

/** Blocks of these lengths in turn, with a change of settings before some of them. */
constexpr int kBlockLengths[] = { 32, 7, 480, 1, 64, 333 };

/** Settings before block k, on both twins. */
template <typename Stage>
void setFusedPassScene (Stage& s, int k)
{
    if (k == 0)
        s.setParameter (0, 0.0f);
    // A setting stays in force until a later block changes it. The six lengths add up to 917
    // samples, so from here to block 20 the glide has 1873 samples, about 39 ms at 48 kHz.
    if (k == 6)
        s.setParameter (0, -60.0f); // the cell's gain glides
    if (k == 20)
        s.setParameter (2, 1.6f); // both staged units shape
    if (k == 30)
        s.setParameter (1, 0.9f); // the quad's drives ramp (the parallel stage's)
    if (k == 40)
        s.setParameter (2, 0.8f); // the staged cell shapes
    if (k == 60)
        s.setParameter (2, 0.0f); // and comes back to rest
    if (k == 70)
        s.setParameter (1, 0.0f); // the quad's driven branch comes to rest
}

// Each call rounds every sample once, so the number and order of calls are part of the expected
// bits; merging two gains into one call could change them.
void scaleBy (juce::AudioBuffer<double>& b, double g)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (c, i, b.getSample (c, i) * g);
}

/** The scene's blocks through fused.process and, on the twin, through plainSteps
    (plain, buffer): the same bits block by block. */
template <typename Stage, typename PlainSteps>
void expectFusedAsPlain (Stage& fused, Stage& plain, PlainSteps&& plainSteps)
{
    const auto source = toneBuffer (2, 600, 0.8);
    for (int k = 0; k < 80; ++k)
    {
        // Both twins take the change before the same block. If one got it a block later, their
        // glides would part and the bits would differ.
        setFusedPassScene (fused, k);
        setFusedPassScene (plain, k);
        const int n = kBlockLengths[k % (int) std::size (kBlockLengths)];
        juce::AudioBuffer<double> a (2, n);
        // The start moves by 7 samples a block and wraps at 100, so the latest read ends at 99 +
        // 480 = 579, within the 600 samples of the source.
        for (int c = 0; c < 2; ++c)
            a.copyFrom (c, 0, source, c, (7 * k) % 100, n);
        auto b = a;

        fused.process (a);
        plainSteps (plain, b);

        // ASSERT_EQ leaves this function at the first mismatch, which is why it returns void as
        // gtest demands.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i))
                    << "block " << k << ", channel " << c << ", sample " << i;
    }
}
} // namespace

TEST (VoicingStage, CellsAtRestTakeTheGainsInOnePassAsStepByStep)
{
    RateContext context;
    VoicingStage fused (&context), plain (&context);
    for (auto* s : { &fused, &plain })
        s->prepare (spec (2, 512), -100.0f);

    expectFusedAsPlain (fused, plain,
                        [] (VoicingStage& stage, juce::AudioBuffer<double>& b)
                        {
                            // Pad, cell, staged cell, restore: the voicing stage's steps one by
                            // one. Each cell is processed once per block, so its glides advance by
                            // the same number of samples as in the fused twin.
                            scaleBy (b, kVoicingPad);
                            stage.getCell().process (b);
                            stage.getStagedCell().process (b);
                            scaleBy (b, kVoicingRestore);
                        });
}

TEST (ParallelDriveStage, ACellAtRestScalesTheCopyInItsPassAsStepByStep)
{
    RateContext context;
    ParallelDriveStage fused (&context), plain (&context);
    for (auto* s : { &fused, &plain })
    {
        s->prepare (spec (2, 512), -100.0f);
        // Sets the quad's amount before the scene starts, so its driven branch shapes from block 0
        // until block 70 sets the amount to 0.
        s->setParameter (1, 0.5f);
    }

    expectFusedAsPlain (
        fused, plain,
        [] (ParallelDriveStage& stage, juce::AudioBuffer<double>& b)
        {
            // The copy is taken before the pad, so b stays dry until the sum at the end. The cell,
            // the quad and the staged cell then work on the copy in that order.
            auto copy = b;
            scaleBy (copy, kParallelPad);
            stage.getCell().process (copy);
            stage.getQuad().process (copy);
            stage.getStagedCell().process (copy);
            // The restore gain multiplies before the return gain; the product of the two constants
            // would round differently.
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < b.getNumSamples(); ++i)
                    b.setSample (c, i, b.getSample (c, i) + copy.getSample (c, i) * kParallelRestore * kParallelReturn);
        });
}

TEST (SaturatorQuad, ABranchAtRestSkipsItsFoldAsThePairedStepsWouldPassIt)
{
    // A branch whose units rest (the reference one at a cubic and fold drive of 0, the
    // factory setting) is neither copied nor stepped: block by block, the same bits as
    // the quad's three steps with both folds stepped as a pair, on a twin.
    RateContext context;
    context.setSampleRate (kRate);
    SaturatorQuad skipping (&context), paired (&context);
    for (auto* q : { &skipping, &paired })
    {
        q->prepare (spec (2, 64));
        q->setSmootherCutoff (100.0f);
    }

    // Block k reads from sample 64 k, and the last one ends exactly at 64 x 400 = 25600.
    const auto source = toneBuffer (2, 64 * 400, 0.7);
    for (int k = 0; k < 400; ++k)
    {
        // Each row holds for 100 blocks, about 4000 samples: reference branch at rest, both
        // branches shaping, reference going back to rest, then both resting. The changes between
        // rows make the skipping quad leave and re-enter its shortcut with state behind it.
        const float drives[][3] = {
            { 0.5f, 0.0f, 0.0f }, { 0.5f, 0.4f, 0.3f }, { 0.5f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }
        };
        if (k % 100 == 0)
            for (auto* q : { &skipping, &paired })
                q->setParameters (drives[k / 100][0], drives[k / 100][1], drives[k / 100][2]);

        // Lengths run 64, 29, 29, so both full and partial chunks of the prepared 64 occur.
        const int n = k % 3 == 0 ? 64 : 29;
        juce::AudioBuffer<double> a (2, n);
        for (int c = 0; c < 2; ++c)
            a.copyFrom (c, 0, source, c, 64 * k, n);
        auto b = a;

        skipping.process (a);

        // The order is fixed: startChunk takes the input, foldSteps fills in the two units and
        // their channel pointers, processFoldPair dereferences them, and finishChunk writes the
        // result into b. The pointers belong to this chunk and are fetched anew for each block.
        paired.startChunk (b.getArrayOfReadPointers(), 0, 2, n);
        SaturationUnit *driven = nullptr, *reference = nullptr;
        double* const* drivenChannels = nullptr;
        double* const* referenceChannels = nullptr;
        paired.foldSteps (driven, drivenChannels, reference, referenceChannels);
        SaturationUnit::processFoldPair (*driven, drivenChannels, *reference, referenceChannels, n);
        paired.finishChunk (b.getArrayOfWritePointers(), 0, 2, n);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i))
                    << "block " << k << ", channel " << c << ", sample " << i;
    }
}
