/*
 * Checks a per-channel ring-buffer delay, first on its own rules and then by comparing different
 * ways of driving it. The early tests push a ramp of 1, 2, 3 and so on, so a popped value tells
 * directly which input sample it was and 0 means that nothing had arrived yet. They cover ring
 * length, clamping, channel selection and what survives a second prepare. The later tests feed
 * equal pseudo-random block lengths to two lines and demand bit-equal output: a tight ring against
 * a long one, blocks against single samples, and both channels at once against one at a time. In
 * each of them prepare comes before the delays are set, because the ring length limits the delay.
 */
#include <gtest/gtest.h>

#include "common/TestNames.h"
#include "dsp/DelayLine.h"

using namespace t618;
using namespace t618::dsp;

namespace
{
// The 512 is the largest block length. It affects the ring only when prepare is also given a
// longest delay; otherwise the rate alone decides the length.
juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 2)
{
    return { rate, 512, channels };
}

// Pushes 1, 2, 3, ... on a channel and returns what each pop gave.
std::vector<double> runRamp (DelayLine& line, int channel, int count)
{
    std::vector<double> out;
    // Each sample is pushed before its pop, so a delay of 0 returns the sample just written. With
    // a delay of d, result n is n + 1 - d, or 0 while that sample is still to come.
    for (int i = 1; i <= count; ++i)
    {
        line.push (channel, (double) i);
        out.push_back (line.pop (channel));
    }
    return out;
}
} // namespace

TEST (DelayLine, ConstructionCapacityAndDefaults)
{
    // Before prepare, the ring holds the requested delay plus one slot, with a minimum of four, so
    // 500 gives 501 and 0 gives 4. There are no channels yet, but the delay of channel 0 can
    // already be read.
    DelayLine big (500);
    EXPECT_EQ (big.getCapacity(), 501);
    EXPECT_EQ (big.getNumChannels(), 0);
    EXPECT_DOUBLE_EQ (big.getSampleRate(), 44100.0);
    EXPECT_DOUBLE_EQ (big.getDelaySamples (0), 0.0);

    DelayLine tiny (0);
    EXPECT_EQ (tiny.getCapacity(), 4);
}

TEST (DelayLine, PrepareSizesOneSecond)
{
    // Without a longest delay, prepare makes the ring as many samples long as the rate, and a
    // second call replaces both the length and the channel count.
    DelayLine line (500);
    line.prepare (specAt (44100.0));
    EXPECT_EQ (line.getCapacity(), 44100);
    EXPECT_EQ (line.getNumChannels(), 2);
    line.prepare (specAt (96000.0, 1));
    EXPECT_EQ (line.getCapacity(), 96000);
    EXPECT_EQ (line.getNumChannels(), 1);
}

struct DelayCase
{
    // The delay as asked for, which may be fractional, negative or too long, and the whole number
    // of samples by which the output must then lag.
    double requested;
    int effective;
};

inline std::ostream& operator<< (std::ostream& o, const DelayCase& c)
{
    return o << "delay" << c.requested;
}

class DelayLineDelays : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (DelayLineDelays, OutputIsInputDelayedByWholeSamples)
{
    const auto c = GetParam();
    DelayLine line (500);
    line.prepare (specAt (1000.0)); // small ring so clamping is visible
    line.setDelaySamples (0, c.requested);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), std::min (std::max (c.requested, 0.0), 999.0));

    // 1200 samples pass the end of the 1000-slot ring, so wrapping is exercised, and even the
    // longest delay of 999 lets its first sample out, at pop 999.
    const auto out = runRamp (line, 0, 1200);
    for (int n = 0; n < (int) out.size(); ++n)
    {
        const double expected = n - c.effective >= 0 ? (double) (n + 1 - c.effective) : 0.0;
        ASSERT_DOUBLE_EQ (out[(size_t) n], expected) << "pop " << n;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, DelayLineDelays,
                          ::testing::Values (DelayCase { 0.0, 0 }, DelayCase { 3.0, 3 }, DelayCase { 2.7, 2 },
                                             DelayCase { -5.0, 0 }, DelayCase { 100000.0, 999 },
                                             DelayCase { 999.0, 999 }),
                          t618test::PrintedName());

TEST (DelayLine, ClampToCapacityAtFullRate)
{
    DelayLine line (500);
    line.prepare (specAt (44100.0));
    line.setDelaySamples (1, 100000.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (1), 44099.0);
}

TEST (DelayLine, ChannelSelection)
{
    DelayLine line (500);
    line.prepare (specAt (44100.0));
    // Channel -1 sets both channels at once. The later calls with 2 and -2 name no channel and
    // must leave both delays at 7.
    line.setDelaySamples (-1, 7.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 7.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (1), 7.0);

    line.setDelaySamples (2, 3.0);
    line.setDelaySamples (-2, 3.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 7.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (1), 7.0);

    line.setDelaySamples (1, 2.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 7.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (1), 2.0);
}

TEST (DelayLine, ChannelsKeepIndependentPositions)
{
    DelayLine line (500);
    line.prepare (specAt (44100.0));
    line.setDelaySamples (0, 1.0);
    line.setDelaySamples (1, 1.0);

    // Channel 0 moves on alone; channel 1 must still start from rest.
    runRamp (line, 0, 10);
    // With a delay of 1 the results are 0, 1, 2. Had channel 0's ten samples moved a shared
    // position, the right channel would not start this way.
    const auto right = runRamp (line, 1, 3);
    EXPECT_DOUBLE_EQ (right[0], 0.0);
    EXPECT_DOUBLE_EQ (right[1], 1.0);
    EXPECT_DOUBLE_EQ (right[2], 2.0);
}

// A pop can carry its own delay, which replaces the stored one, and can leave the read position
// where it is. A negative delay means that the stored one is used.
TEST (DelayLine, PopWithDelayArgumentStoresIt)
{
    DelayLine line (500);
    line.prepare (specAt (44100.0));
    runRamp (line, 0, 4); // 1..4 pushed and popped at delay 0
    line.push (0, 5.0);

    // Without updating, the read position stays: reads with different delays.
    EXPECT_DOUBLE_EQ (line.pop (0, 4.0, false), 1.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 4.0);
    EXPECT_DOUBLE_EQ (line.pop (0, -1.0, false), 1.0);
    EXPECT_DOUBLE_EQ (line.pop (0, 2.0), 3.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 2.0);

    line.push (0, 6.0);
    EXPECT_DOUBLE_EQ (line.pop (0), 4.0);
}

TEST (DelayLine, PrepareClearsContentsAndKeepsDelays)
{
    DelayLine line (500);
    line.prepare (specAt (44100.0));
    line.setDelaySamples (-1, 3.0);
    runRamp (line, 0, 20);

    // Twenty ramp values are in the ring at this point. They must be gone afterwards, so the first
    // three pops give silence again, while the delay of 3 set earlier still applies.
    line.prepare (specAt (48000.0));
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 3.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (1), 3.0);
    const auto out = runRamp (line, 0, 4);
    EXPECT_DOUBLE_EQ (out[0], 0.0);
    EXPECT_DOUBLE_EQ (out[2], 0.0);
    EXPECT_DOUBLE_EQ (out[3], 1.0);
}

TEST (DelayLine, DelayBlockDelaysFirstTwoChannelsOnly)
{
    DelayLine line (500);
    line.prepare (specAt (44100.0, 3));
    line.setDelaySamples (0, 2.0);
    line.setDelaySamples (1, 5.0);

    juce::AudioBuffer<double> block (3, 64);
    // Each channel has its own range: 1 to 64, 1001 to 1064 and 2001 to 2064. A sample that came
    // out on the wrong channel would show by its size.
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 64; ++i)
            block.setSample (ch, i, 1000.0 * ch + i + 1);

    // Two calls: the delay carries across block boundaries.
    juce::AudioBuffer<double> first (block.getArrayOfWritePointers(), 3, 0, 30);
    // Both buffers are views into block's memory, covering samples 0 to 29 and 30 to 63, so the
    // delayed result can be read from block itself.
    juce::AudioBuffer<double> second (block.getArrayOfWritePointers(), 3, 30, 34);
    line.delayBlock (first);
    line.delayBlock (second);

    for (int i = 0; i < 64; ++i)
    {
        // Channel 1 lags by 5, so its sample 5 holds 1001, the first value pushed. Channel 2 has
        // to come through untouched.
        EXPECT_DOUBLE_EQ (block.getSample (0, i), i >= 2 ? (double) (i - 1) : 0.0);
        EXPECT_DOUBLE_EQ (block.getSample (1, i), i >= 5 ? 1000.0 + (i - 4) : 0.0);
        EXPECT_DOUBLE_EQ (block.getSample (2, i), 2000.0 + i + 1);
    }
}

TEST (DelayLine, PrepareForALongestDelayHoldsItAndOneBlock)
{
    DelayLine line (500);
    // Given a longest delay, the ring is that delay plus one block, here 530 slots, instead of the
    // 192000 that the rate alone would give.
    line.prepare ({ 192000.0, 512, 2 }, 18);
    EXPECT_EQ (line.getCapacity(), 18 + 512);
    EXPECT_EQ (line.getNumChannels(), 2);

    line.prepare ({ 48000.0, 0, 1 }, 0); // even a block of nothing leaves room for the sample just pushed
    EXPECT_EQ (line.getCapacity(), 1);
    EXPECT_EQ (line.getNumChannels(), 1);
}

TEST (DelayLine, AShorterRingBringsAStoredDelayWithinIt)
{
    DelayLine line (500);
    line.prepare (specAt (48000.0), 18);
    line.setDelaySamples (-1, 18.0);

    // The new ring has 0 + 4 slots, so the stored 18 no longer fits and becomes 3, the longest
    // delay that four slots can hold.
    line.prepare ({ 48000.0, 4, 2 }, 0);
    ASSERT_EQ (line.getCapacity(), 4);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (0), 3.0);
    EXPECT_DOUBLE_EQ (line.getDelaySamples (1), 3.0);

    // A block longer than the ring still walks through it.
    juce::AudioBuffer<double> block (2, 10);
    for (int i = 0; i < 10; ++i)
        block.setSample (0, i, i + 1.0);
    line.delayBlock (block);
    for (int i = 0; i < 10; ++i)
        EXPECT_DOUBLE_EQ (block.getSample (0, i), i >= 3 ? i - 2.0 : 0.0);
}

struct RingCase
{
    // Serves both as the longest delay passed to prepare and as the left channel's actual delay,
    // so the tight ring is used to its limit.
    int delay;
    int blockSize;
};

// Googletest prints a parameter through this operator, so a failing case shows its delay and block
// size instead of raw bytes.
inline std::ostream& operator<< (std::ostream& o, const RingCase& c)
{
    return o << "delay" << c.delay << " block" << c.blockSize;
}

/** The signal the walk tests feed a line: a slow sine, apart per channel, on a ramp
    that makes every sample's value its own. */
double walkSignal (long long t, int ch)
{
    return std::sin (0.01 * (double) t + ch) + 1.0e-3 * (double) t;
}

class DelayLineRing : public ::testing::TestWithParam<RingCase>
{
protected:
    /** The case's delay on the left, half of it on the right. */
    void setDelays (DelayLine& line) const
    {
        // The right channel uses integer division, so 18 becomes 9 and the two channels normally
        // read from different places. Only a delay of 0 leaves them equal.
        line.setDelaySamples (0, GetParam().delay);
        line.setDelaySamples (1, GetParam().delay / 2);
    }
};

// A ring of the longest delay plus one block against a ring of one second, driven
// as the chain drives them: blocks of any length up to the block size, delayed in
// place or only advanced, on both channels.
TEST_P (DelayLineRing, ItsLengthNeverChangesTheOutput)
{
    const auto c = GetParam();
    const juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) c.blockSize, 2 };
    DelayLine tight (500), oneSecond (500);
    tight.prepare (spec, c.delay);
    oneSecond.prepare (spec);
    // Makes sure that two different lengths are being compared. With a delay of 18 and blocks of
    // one sample, the tight ring has 19 slots and wraps about 105 times in the 2000 rounds,
    // against the other's 48000 slots.
    ASSERT_LT (tight.getCapacity(), oneSecond.getCapacity());
    for (auto* line : { &tight, &oneSecond })
        setDelays (*line);

    // The seed comes from the case itself, so every run of a case repeats the same lengths and
    // choices and a reported round can be reproduced.
    juce::Random random (c.delay * 7919 + c.blockSize);
    std::vector<double> a ((size_t) c.blockSize), b ((size_t) c.blockSize);
    long long t = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const int n = 1 + random.nextInt (c.blockSize);
        // About one block in four only advances the line and leaves the data as it was. A mistake
        // in that path would show up in later blocks that are replaced.
        const bool replace = random.nextInt (4) != 0;
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < n; ++i)
                a[(size_t) i] = b[(size_t) i] = walkSignal (t + i, ch);
            tight.processChannel (ch, a.data(), n, replace);
            oneSecond.processChannel (ch, b.data(), n, replace);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a[(size_t) i], b[(size_t) i]) << "round " << round << " channel " << ch << " sample " << i;
        }
        // Time moves on only after both channels have had the block, so each line receives an
        // unbroken signal across rounds.
        t += n;
    }
}

// Blocks walked through the tight ring against one push and one pop a sample.
TEST_P (DelayLineRing, BlocksEqualPushThenPopSampleBySample)
{
    const auto c = GetParam();
    const juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) c.blockSize, 2 };
    DelayLine blocks (500), samples (500);
    for (auto* line : { &blocks, &samples })
    {
        line->prepare (spec, c.delay);
        setDelays (*line);
    }

    juce::Random random (c.delay * 104729 + c.blockSize);
    juce::AudioBuffer<double> a (2, c.blockSize);
    long long t = 0;
    for (int round = 0; round < 2000; ++round)
    {
        const int n = 1 + random.nextInt (c.blockSize);
        const bool replace = random.nextInt (4) != 0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample (ch, i, walkSignal (t + i, ch));
        // processChannels works in place, so the input is copied first. The copy feeds the
        // sample-by-sample line and is also the expected output when nothing is to be replaced.
        const auto before = a;
        blocks.processChannels (a.getArrayOfWritePointers(), 2, n, replace);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // The push and pop happen even when replace is false, because the block line has
                // also taken in those samples. Skipping them would leave the two lines at
                // different positions from then on.
                samples.push (ch, before.getSample (ch, i));
                const double popped = samples.pop (ch);
                ASSERT_EQ (a.getSample (ch, i), replace ? popped : before.getSample (ch, i))
                    << "round " << round << " channel " << ch << " sample " << i;
            }
        t += n;
    }
}

// The cases go from a ring of a single slot, with no delay and blocks of one sample, to blocks of
// 4096 that are far longer than the delay of 18.
INSTANTIATE_TEST_SUITE_P (Cases, DelayLineRing,
                          ::testing::Values (RingCase { 0, 1 }, RingCase { 0, 512 }, RingCase { 6, 64 },
                                             RingCase { 18, 1 }, RingCase { 18, 512 }, RingCase { 18, 4096 }),
                          t618test::PrintedName());

struct JointCase
{
    const char* name;
    int leftDelay, rightDelay;
    bool monoBlocks; // some blocks reach channel 0 only, so the channels' places part
};

inline std::ostream& operator<< (std::ostream& o, const JointCase& c)
{
    return o << c.name;
}

class DelayLineJoint : public ::testing::TestWithParam<JointCase>
{
};

// Both channels in one call against one channel at a time: the same samples, in
// step or not, delays equal or not.
TEST_P (DelayLineJoint, BothChannelsAtOnceEqualOneAtATime)
{
    const auto c = GetParam();
    const juce::dsp::ProcessSpec spec { 48000.0, 64, 2 };
    DelayLine joint (500), single (500);
    // Both lines get 24 + 64 = 88 slots and the same delays, so the call used to drive them is the
    // only difference.
    for (auto* line : { &joint, &single })
    {
        line->prepare (spec, 24);
        line->setDelaySamples (0, c.leftDelay);
        line->setDelaySamples (1, c.rightDelay);
    }

    juce::Random random (c.leftDelay * 31 + c.rightDelay);
    juce::AudioBuffer<double> a (2, 64), b (2, 64);
    long long t = 0;
    for (int round = 0; round < 1000; ++round)
    {
        const int n = 1 + random.nextInt (64);
        const bool replace = random.nextInt (4) != 0;
        // When monoBlocks is set, about one block in five goes to channel 0 alone. Channel 1 then
        // falls behind, and the joint call has to cope with channels at different positions.
        const int channels = c.monoBlocks && random.nextInt (5) == 0 ? 1 : 2;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const double v = walkSignal (t + i, ch);
                a.setSample (ch, i, v);
                b.setSample (ch, i, v);
            }
        joint.processChannels (a.getArrayOfWritePointers(), channels, n, replace);
        for (int ch = 0; ch < channels; ++ch)
            single.processChannel (ch, b.getWritePointer (ch), n, replace);
        // Both channels are compared even after a mono block. Channel 1 was filled equally in both
        // buffers, so this also shows that the joint call left it alone.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i))
                    << "round " << round << " channel " << ch << " sample " << i;
        t += n;
    }
}

// Covers channels at equal positions with equal delays, equal positions with different delays,
// positions that have parted, and no delay at all.
INSTANTIATE_TEST_SUITE_P (Cases, DelayLineJoint,
                          ::testing::Values (JointCase { "InStep", 24, 24, false },
                                             JointCase { "OtherDelays", 24, 7, false },
                                             JointCase { "PartedByMonoBlocks", 24, 24, true },
                                             JointCase { "NoDelay", 0, 0, false }),
                          t618test::PrintedName());
