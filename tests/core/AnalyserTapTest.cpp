// The analyser taps: whole blocks through a lock-free queue, mono mix, silence while bypassed.

#include <gtest/gtest.h>

#include "core/AnalyserFeed.h"
#include "core/PluginProcessor.h"
#include "dsp/VectorLoops.h"
#include "model/Identifiers.h"

#include <vector>

using namespace t618;
using namespace t618::core;

namespace
{
// One value throughout, so that any sample read back tells which write it came from.
juce::AudioBuffer<float> constantMono (int samples, float value)
{
    juce::AudioBuffer<float> b (1, samples);
    for (int i = 0; i < samples; ++i)
        b.setSample (0, i, value);
    return b;
}

std::vector<float> readBlock (AnalyserTap& tap)
{
    // The -1 fill makes samples that read() leaves unwritten visible: drainSilent would not take
    // them for zeros.
    std::vector<float> block ((size_t) AnalyserTap::blockLength, -1.0f);
    EXPECT_TRUE (tap.read (block.data()));
    return block;
}

/** Reads every ready block; true when all of them held only zeros. */
bool drainSilent (AnalyserTap& tap)
{
    // Reads on after a non-zero sample, so the queue is empty afterwards; several tests call it
    // only for that. An empty tap also gives true, so tests of silence assert the number of blocks
    // first. Samples of an unfinished block stay in the tap.
    bool silent = true;
    while (tap.getNumReady() > 0)
        for (const float x : readBlock (tap))
            silent = silent && x == 0.0f;
    return silent;
}
} // namespace

TEST (AnalyserTap, FftOrderFollowsThePreparedBlockSize)
{
    // Pairs of block size and order, on both sides of each step: 512 is 2 to the 9th, and 513
    // needs the next order, 10. The order stays at 9 for the small 64 and at 13 for the large
    // 16384.
    const std::pair<int, int> rows[] = { { 64, 9 },    { 512, 9 },   { 513, 10 },  { 1024, 10 }, { 1025, 11 },
                                         { 2048, 11 }, { 2049, 12 }, { 4096, 12 }, { 4097, 13 }, { 16384, 13 } };
    for (const auto& [blockSize, order] : rows)
        EXPECT_EQ (AnalyserFeed::fftOrderForBlockSize (blockSize), order) << blockSize;

    AnalyserFeed feed;
    // prepare() must also publish the order for the audience of the atomic, not only compute it.
    feed.prepare (513);
    EXPECT_EQ (feed.analyserFftOrder.load(), 10);
}

TEST (AnalyserTap, WithoutAConsumerBlocksAfter255AreDropped)
{
    AnalyserTap tap;
    // Each block carries its own number. Of 0 to 299, the last 45 (255 to 299) find no room.
    for (int i = 0; i < 300; ++i)
        tap.write (constantMono (AnalyserTap::blockLength, (float) i));
    EXPECT_EQ (tap.getNumReady(), 255);

    for (int i = 0; i < 255; ++i)
    {
        const auto block = readBlock (tap);
        ASSERT_EQ (block.front(), (float) i) << "older blocks are never overwritten";
        ASSERT_EQ (block.back(), (float) i);
    }
    std::vector<float> none ((size_t) AnalyserTap::blockLength);
    // Calls read() directly, as readBlock would fail the test on an empty tap.
    EXPECT_FALSE (tap.read (none.data()));

    // Once read, there is room again.
    tap.write (constantMono (AnalyserTap::blockLength, 1000.0f));
    EXPECT_EQ (readBlock (tap).front(), 1000.0f);
}

TEST (AnalyserTap, SamplesAreGatheredIntoWholeBlocksAcrossWrites)
{
    AnalyserTap tap;
    tap.write (constantMono (100, 1.0f));
    EXPECT_EQ (tap.getNumReady(), 0);
    // 100 + 500 = 600 samples make two blocks of 256 with 88 over. The first holds 100 ones and
    // 156 twos, the second only twos.
    tap.write (constantMono (500, 2.0f));
    ASSERT_EQ (tap.getNumReady(), 2);
    const auto first = readBlock (tap);
    EXPECT_EQ (first[99], 1.0f);
    EXPECT_EQ (first[100], 2.0f);
    EXPECT_EQ (readBlock (tap)[255], 2.0f);
    // 600 samples written: 88 wait for the next block.
    tap.write (constantMono (168, 3.0f));
    // 88 + 168 = 256, so this write exactly completes the third block: the twos left over fill 0
    // to 87 and the threes begin at 88.
    const auto third = readBlock (tap);
    EXPECT_EQ (third[87], 2.0f);
    EXPECT_EQ (third[88], 3.0f);
}

TEST (AnalyserTap, PreparationHandsOverSilenceForTheBlockSize)
{
    AnalyserFeed feed;
    feed.prepare (1000);
    for (auto* tap : { &feed.analyserIn, &feed.analyserOut })
    {
        // 1000 = 3 * 256 + 232, so three whole blocks are ready. Draining them leaves the 232
        // waiting samples in place for the check below.
        ASSERT_EQ (tap->getNumReady(), 3);
        EXPECT_TRUE (drainSilent (*tap));
    }

    // 1000 mod 256 = 232 silent samples wait; 24 more complete the block.
    juce::AudioBuffer<double> ones (1, 24);
    for (int i = 0; i < 24; ++i)
        ones.setSample (0, i, 1.0);
    feed.push (ones, feed.analyserIn, false);
    const auto block = readBlock (feed.analyserIn);
    EXPECT_EQ (block[231], 0.0f);
    EXPECT_EQ (block[232], 1.0f);
}

TEST (AnalyserTap, PushesTheMonoMix)
{
    AnalyserFeed feed;
    // 256 samples of silence are exactly one block, so after draining, the next push starts on a
    // block boundary and fills one block.
    feed.prepare (256);
    for (auto* tap : { &feed.analyserIn, &feed.analyserOut })
        drainSilent (*tap);

    juce::AudioBuffer<double> stereo (2, 256), mono (1, 256);
    for (int i = 0; i < 256; ++i)
    {
        // The mix is the mean, (0.75 + 0.25) / 2 = 0.5, and a single channel passes at its own
        // level. These values are exact in binary, so they can be compared without tolerance.
        stereo.setSample (0, i, 0.75);
        stereo.setSample (1, i, 0.25);
        mono.setSample (0, i, -0.125);
    }
    feed.push (stereo, feed.analyserIn, false);
    feed.push (mono, feed.analyserOut, false);
    EXPECT_EQ (readBlock (feed.analyserIn)[17], 0.5f);
    EXPECT_EQ (readBlock (feed.analyserOut)[17], -0.125f);

    feed.push (stereo, feed.analyserIn, true);
    EXPECT_EQ (readBlock (feed.analyserIn)[17], 0.0f) << "silent while bypassed";
}

// The stereo form writes the mix straight into the block being filled, and so
// does a mix written at the mix target when the block holds it: the same blocks
// as the buffer form, across block boundaries and in odd lengths.
TEST (AnalyserTap, StereoPushesGiveTheBufferFormsBlocks)
{
    AnalyserFeed byBuffer, byChannels, byTarget;
    for (auto* feed : { &byBuffer, &byChannels, &byTarget })
    {
        // 512 is two whole blocks, so all three taps start at a boundary.
        feed->prepare (512);
        drainSilent (feed->analyserIn);
    }
    // A fixed seed gives the same samples on every run.
    juce::Random r (9);
    int pushed = 0;
    // The lengths add up to 1458: five blocks of 256 with 178 samples left unread. Some pushes fit
    // inside a block and others cross one or more boundaries.
    for (const int n : { 7, 300, 1, 249, 512, 33, 100, 256 })
    {
        juce::AudioBuffer<double> block (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                block.setSample (ch, i, r.nextDouble() * 2.0 - 1.0);
        // The silent push covers samples 1069 to 1101, inside the fifth block, so zeros and sound
        // have to meet within one block.
        const bool silent = n == 33;
        byBuffer.push (block, byBuffer.analyserIn, silent);
        byChannels.pushStereo (block.getReadPointer (0), block.getReadPointer (1), n, byChannels.analyserIn, silent);
        // mixTarget and takeMix form a pair around the mixing and get the same tap, length and
        // silent flag. The mix is written even for the silent push, whose result must still match
        // the other forms.
        float* mono = byTarget.mixTarget (byTarget.analyserIn, n, silent);
        dsp::VectorLoops::chosen().monoMix (block.getReadPointer (0), block.getReadPointer (1), mono, n);
        byTarget.takeMix (byTarget.analyserIn, mono, n, silent);
        pushed += n;
    }
    ASSERT_EQ (byChannels.analyserIn.getNumReady(), pushed / AnalyserTap::blockLength);
    ASSERT_EQ (byBuffer.analyserIn.getNumReady(), byChannels.analyserIn.getNumReady());
    ASSERT_EQ (byTarget.analyserIn.getNumReady(), byChannels.analyserIn.getNumReady());
    // The counts were asserted equal, so one condition serves all three taps.
    while (byBuffer.analyserIn.getNumReady() > 0)
    {
        const auto expected = readBlock (byBuffer.analyserIn);
        EXPECT_EQ (readBlock (byChannels.analyserIn), expected);
        EXPECT_EQ (readBlock (byTarget.analyserIn), expected);
    }
}

TEST (AnalyserTap, BothTapsGetZerosAtTheNormalRateWhileBypassed)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 512);
    p.prepareToPlay (48000.0, 512);
    auto* bypass = p.getValueTreeState().getParameter (ids::bypassBtn);
    bypass->setValueNotifyingHost (1.0f);
    // Drops the silence that preparation handed over, so that only blocks from the processBlock
    // calls are counted below.
    for (auto* tap : { &p.getLevels().analyserIn(), &p.getLevels().analyserOut() })
        drainSilent (*tap);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int n = 0; n < 4; ++n)
    {
        // Filled anew each round, because processBlock works in place and may have changed the
        // buffer.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample (ch, i, 0.5f);
        p.processBlock (block, midi);
    }
    for (auto* tap : { &p.getLevels().analyserIn(), &p.getLevels().analyserOut() })
    {
        // 4 * 512 / 256 = 8 blocks, as many as the audio would give when not bypassed.
        ASSERT_EQ (tap->getNumReady(), 4 * 512 / AnalyserTap::blockLength);
        EXPECT_TRUE (drainSilent (*tap));
    }
    // A steady 0.5 is about -6 dB of full scale, just above the limit of -7.
    EXPECT_GT (p.getLevels().getMeterLevel (true, 0, false, 0), -7.0f) << "the meters go on measuring";
}
