/*
 * Checks the stage that blends a processed signal, held in its wetBuffer, with a dry signal passed
 * to process(), which leaves the result in the dry buffer. setMix() takes the dry share from 0 to
 * 1, and a new value starts a 50 ms glide from the present gains. reset() ends the glide at once,
 * so the tests that need steady gains call prepare(), setMix() and reset() in that order. The last
 * test covers passesWetAlone(), which tells when the blend would change nothing.
 */
#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "dsp/DspCommon.h"
#include "dsp/MixStage.h"

#include <cmath>
#include <ostream>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr double kRate = 48000.0;

// The channel number is added to the phase in radians, so the channels differ and a swap would
// show: with no offset, sample 0 is 0 on channel 0 and about 0.59 on channel 1.
juce::AudioBuffer<double> signal (int channels, int samples, double hz, double offset)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            b.setSample (c, i, 0.7 * std::sin (2.0 * 3.141592653589793 * hz * i / kRate + c) + offset);
    return b;
}

/** Runs one block: wet = processed, dry handed in; returns the blend. */
juce::AudioBuffer<double> mixBlock (MixStage& stage, const juce::AudioBuffer<double>& processed,
                                    juce::AudioBuffer<double> dry)
{
    // The copy also gives wetBuffer the size of the processed block. It has to come before
    // process(), which reads it; dry is taken by value, so the caller's buffer stays intact for
    // comparison.
    stage.wetBuffer.makeCopyOf (processed, true);
    stage.process (dry);
    return dry;
}
} // namespace

namespace
{
struct MixCase
{
    float mixPercent;
    // One minus the mix, with the mix held to 0..100 percent: 25 gives 0.75, while 150 gives 0 and
    // -20 gives 1.
    double wetProportion;

    friend std::ostream& operator<< (std::ostream& os, const MixCase& c) { return os << "mix " << c.mixPercent; }
};

class MixStageLaw : public ::testing::TestWithParam<MixCase>
{
};
} // namespace

TEST_P (MixStageLaw, OutputIsLinearBlendOfProcessedAndDry)
{
    const auto c = GetParam();
    MixStage stage;
    stage.prepare ({ kRate, 256, 2 });
    stage.setMix (c.mixPercent / 100.0f);
    stage.reset(); // settle the gains

    const auto processed = signal (2, 256, 440.0, 0.1);
    const auto dry = signal (2, 256, 1000.0, -0.2);
    const auto out = mixBlock (stage, processed, dry);

    ASSERT_EQ (out.getNumSamples(), 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
        {
            const double expected =
                c.wetProportion * processed.getSample (ch, i) + (1.0 - c.wetProportion) * dry.getSample (ch, i);
            ASSERT_NEAR (out.getSample (ch, i), expected, 1.0e-12) << ch << " " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (Table, MixStageLaw,
                          ::testing::Values (MixCase { 0.0f, 1.0 }, MixCase { 25.0f, 0.75 }, MixCase { 50.0f, 0.5 },
                                             MixCase { 100.0f, 0.0 }, MixCase { 150.0f, 0.0 }, MixCase { -20.0f, 1.0 }),
                          t618test::PrintedName());

TEST (MixStage, SameSignalOnBothInputsPassesForAnyMix)
{
    MixStage stage;
    stage.prepare ({ kRate, 512, 2 });
    const auto x = signal (2, 512, 300.0, 0.05);
    // A block of 512 samples is shorter than the glide of about 2400, so from 0.5 on each new mix
    // arrives while the gains are still moving.
    for (float mix : { 0.0f, 0.3f, 0.5f, 0.99f, 1.0f })
    {
        stage.setMix (mix); // gliding: the two gains still sum to 1
        const auto out = mixBlock (stage, x, x);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_NEAR (out.getSample (ch, i), x.getSample (ch, i), 1.0e-12);
    }
}

TEST (MixStage, DryIsNotDelayedInsideTheStage)
{
    // Latency is compensated before the stage, so an impulse in the dry input comes
    // out on the same sample.
    MixStage stage;
    stage.prepare ({ kRate, 64, 1 });
    stage.setMix (0.5f);
    stage.reset();

    juce::AudioBuffer<double> processed (1, 64), dry (1, 64);
    processed.clear();
    dry.clear();
    dry.setSample (0, 7, 1.0);
    // Both impulses sit on sample 7 at half gain and add up to 1. A delayed dry path would leave
    // 0.5 there and put the other 0.5 on a later sample.
    processed.setSample (0, 7, 1.0);
    const auto out = mixBlock (stage, processed, dry);
    for (int i = 0; i < 64; ++i)
        EXPECT_DOUBLE_EQ (out.getSample (0, i), i == 7 ? 1.0 : 0.0) << i;
}

TEST (MixStage, ProportionGlidesOverFiftyMsAndResetEndsTheGlide)
{
    MixStage stage;
    // Longer than the glide of about 2400 samples, so a single block shows it from its first step
    // to the settled end.
    const int block = 4096;
    stage.prepare ({ kRate, (juce::uint32) block, 1 });
    stage.setMix (1.0f); // all dry
    stage.reset();
    // No reset() follows, so the change of target is left to glide.
    stage.setMix (0.0f); // head for all processed

    const int length = rampLengthSamples (0.05, kRate);
    juce::AudioBuffer<double> processed (1, block), dry (1, block);
    // With the processed signal at 1 and the dry one at 0, the output is the wet gain itself.
    juce::FloatVectorOperations::fill (processed.getWritePointer (0), 1.0, block);
    dry.clear();

    // Wet gain after i + 1 steps is (i + 1) / length: the output traces it.
    const auto out = mixBlock (stage, processed, dry);
    for (int i : { 0, 1, length / 2, length - 2 })
        EXPECT_NEAR (out.getSample (0, i), (i + 1.0) / length, 1.0e-12) << i;
    // The last step has to land on the target exactly, with no rounding left over from the steps
    // before.
    EXPECT_DOUBLE_EQ (out.getSample (0, length - 1), 1.0);
    EXPECT_DOUBLE_EQ (out.getSample (0, block - 1), 1.0);

    stage.setMix (1.0f);
    // Without this reset the first sample would be one step into a new glide, just below 1,
    // instead of 0.
    stage.reset();
    const auto settled = mixBlock (stage, processed, dry);
    EXPECT_DOUBLE_EQ (settled.getSample (0, 0), 0.0);
}

TEST (MixStage, WetBufferSizes)
{
    MixStage stage;
    // The buffer has a usable size even before prepare() is called.
    EXPECT_EQ (stage.wetBuffer.getNumChannels(), 1);
    EXPECT_EQ (stage.wetBuffer.getNumSamples(), 4096);

    stage.prepare ({ kRate, 300, 2 });
    EXPECT_EQ (stage.wetBuffer.getNumChannels(), 2);
    EXPECT_EQ (stage.wetBuffer.getNumSamples(), 300);
    EXPECT_EQ (stage.wetBuffer.getMagnitude (0, 300), 0.0);

    // A shorter block comes back at the wet buffer's length.
    stage.reset();
    const auto processed = signal (2, 100, 440.0, 0.0);
    // mixBlock() shrinks wetBuffer from 300 to 100 samples here, so both inputs have the same
    // length.
    const auto out = mixBlock (stage, processed, signal (2, 100, 220.0, 0.0));
    EXPECT_EQ (out.getNumSamples(), 100);
}

TEST (MixStage, PassesWetAloneOnlyWhenAllWetWithNoGlideLeft)
{
    // The chain skips the stage while this holds, so it must hold exactly when the
    // mixer would hand back the processed signal untouched.
    MixStage stage;
    constexpr int block = 100;
    stage.prepare ({ kRate, (juce::uint32) block, 2 });
    EXPECT_TRUE (stage.passesWetAlone());

    stage.setMix (0.3f);
    // The answer changes as soon as a new target is set, before any block has run.
    EXPECT_FALSE (stage.passesWetAlone());
    stage.reset();
    EXPECT_FALSE (stage.passesWetAlone()) << "settled, but part dry";

    // Starts a glide from the settled 30 percent dry, which the loop below follows block by block.
    stage.setMix (0.0f);
    const auto processed = signal (2, block, 440.0, 0.1);
    const auto dry = signal (2, block, 1000.0, -0.2);
    const int length = rampLengthSamples (0.05, kRate);
    int done = 0;
    while (! stage.passesWetAlone())
    {
        // Also bounds the loop: a glide that never ended would fail here instead of hanging the
        // test.
        ASSERT_LT (done, length) << "still gliding after the glide's length";
        const auto out = mixBlock (stage, processed, dry);
        done += block;
        // The block that completes the glide is left out, since its last sample may already be
        // purely wet.
        if (done < length)
        {
            EXPECT_NE (out.getSample (0, block - 1), processed.getSample (0, block - 1)) << "still gliding at " << done;
        }
    }
    // The loop must not stop early either; together with the limit inside it, this ties the change
    // to the block in which the glide ends.
    EXPECT_GE (done, length);
    const auto out = mixBlock (stage, processed, dry);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < block; ++i)
            ASSERT_EQ (out.getSample (ch, i), processed.getSample (ch, i)) << ch << " " << i;

    stage.setMix (0.0f); // the same target starts no glide
    EXPECT_TRUE (stage.passesWetAlone());
    stage.setMix (0.5f);
    stage.reset(); // a reset ends the glide at once
    // Starts from a settled half-dry blend, so the target is all wet but the gains are not there
    // yet.
    stage.setMix (0.0f);
    EXPECT_FALSE (stage.passesWetAlone());
    stage.reset();
    EXPECT_TRUE (stage.passesWetAlone());
}
