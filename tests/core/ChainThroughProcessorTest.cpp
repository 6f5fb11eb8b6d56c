// The whole chain as the host drives it: latency, bypass, output levels,
// slicing, precision and the audio thread's allocation discipline.

#include <gtest/gtest.h>

#include "ProcessorRun.h"
#include "common/AllocationCounter.h"
#include "common/ProcessorValues.h"
#include "core/PluginProcessor.h"
#include "core/SignalChains.h"
#include "dsp/SubProcessor.h"
#include "model/Identifiers.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618test;
using namespace t618::core;
using namespace t618::dsp;

// Processors run in blocks here on a test signal that is a function of channel and sample index,
// so the expected output can be computed or taken from a twin processor given the same signal. A
// parameter set before preparation is in force from the first sample, while one set between two
// runs tests the live change. Filter memories, ramps and delay lines persist inside the processor,
// so a run that continues another passes the position it starts at, and twins must get the same
// blocks in the same order. Where two paths must do the same arithmetic the comparison is exact; a
// tolerance appears only where rounding or a different path is expected.
TEST (Chain, LatencyDependsOnlyOnTheRate)
{
    struct Case
    {
        double rate;
        int latency;
    };
    // The rates sit on both sides of each boundary: 88199 Hz still has 18 samples and 88200 Hz has
    // 12, and 96000 Hz keeps 12 while 96001 Hz drops to 0.
    const Case cases[] = { { 32000, 18 }, { 44100, 18 }, { 48000, 18 }, { 88199, 18 },
                           { 88200, 12 }, { 96000, 12 }, { 96001, 0 },  { 192000, 0 } };
    for (const auto& c : cases)
    {
        for (const float os : { 0.0f, 1.0f })
        {
            auto p = makeProcessor (c.rate, 256);
            setPlain (*p, ids::osBtn, os);
            // The processor is prepared again after the switch is set, so the latency is read from
            // a preparation that already saw the oversampling setting.
            p->prepareToPlay (c.rate, 256);
            EXPECT_EQ (p->getLatencySamples(), c.latency) << c.rate << " Hz, OS " << os;
            EXPECT_EQ (p->getChains().getMain().getLatencySamples(), c.latency);
            EXPECT_EQ (p->getChains().getIir().getLatencySamples(), 0);
        }
    }
}

TEST (Chain, FullBypassIsTheInputDelayedByTheLatency)
{
    for (const double rate : { 44100.0, 96000.0, 192000.0 })
        for (const float os : { 0.0f, 1.0f })
        {
            auto p = makeProcessor (rate, 128);
            setPlain (*p, ids::osBtn, os);
            // Bypass is set before the second preparation, so no crossfade may show: the
            // comparison starts at sample 0 and holds for every sample.
            setPlain (*p, ids::bypassBtn, 1.0f);
            p->prepareToPlay (rate, 128);
            const int latency = p->getLatencySamples();
            const auto out = run<double> (*p, 2, 2048, 128);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 2048; ++i)
                {
                    // At 44.1 kHz the latency is 18, so outputs 0 to 17 must be 0.0 and output 18
                    // must be input sample 0. The comparison is exact, so the bypassed path may
                    // not scale, filter or round the signal.
                    const double expected = i >= latency ? signalAt (ch, i - latency) : 0.0;
                    ASSERT_EQ (out[(size_t) ch][(size_t) i], expected)
                        << rate << " Hz OS " << os << " ch " << ch << " i " << i;
                }
        }
}

TEST (Chain, BypassCrossfadesLinearlyOverTwentyMillisecondsToTheDelayedInput)
{
    // Blocks of 64 at 48 kHz: the 960-sample fade is fifteen whole blocks, so the
    // bypassed chain and one that keeps running cut their blocks alike.
    const double rate = 48000.0;
    constexpr int block = 64, fade = 960;
    // 4800 is 75 blocks of 64, so splitting the bypassed run at the switch leaves its block
    // boundaries where the uninterrupted run has them.
    constexpr long long before = 4800, after = 2 * fade;
    auto running = makeProcessor (rate, block);
    auto bypassed = makeProcessor (rate, block);
    const auto processed = run<double> (*running, 2, before + after, block);
    const auto head = run<double> (*bypassed, 2, before, block);
    setPlain (*bypassed, ids::bypassBtn, 1.0f);
    // The tail starts at position 4800, so the input runs on without a break and lines up with the
    // second part of the processed output.
    const auto tail = run<double> (*bypassed, 2, after, block, before);

    EXPECT_EQ (bypassed->getChains().getMain().getBypassRamp().length, fade);
    const int latency = bypassed->getLatencySamples();
    // With a latency of 0 the delayed and the undelayed input would be the same, and the check of
    // the dry side would prove nothing.
    ASSERT_GT (latency, 0);
    for (int ch = 0; ch < 2; ++ch)
    {
        // Up to the switch the two processors must agree bit for bit; otherwise a difference
        // during the fade could not be put down to the bypass.
        for (long long i = 0; i < before; ++i)
            ASSERT_EQ (head[(size_t) ch][(size_t) i], processed[(size_t) ch][(size_t) i]);
        for (long long j = 0; j < after; ++j)
        {
            // Sample j of the fade reads the ramp at j + 1; the dry side is the input
            // delayed by the chain's latency, so the fade never jumps in time.
            const double v = j + 1 < fade ? (double) (j + 1) / fade : 1.0;
            const double wet = processed[(size_t) ch][(size_t) (before + j)];
            const double dry = signalAt (ch, before + j - latency);
            // The weight v moves the result from wet to dry: sample 0 is 1/960 dry, sample 479 is
            // 480/960, an even mix, and from sample 959 on only the delayed input is left.
            ASSERT_NEAR (tail[(size_t) ch][(size_t) j], wet + v * (dry - wet), 1.0e-12)
                << "channel " << ch << ", sample " << j << " of the fade";
        }
    }
}

TEST (Chain, OutputLevelsAtMinusHundredAreExactSilence)
{
    // Each level is lowered alone in a fresh processor while the other keeps its default, so
    // either one must silence the chain by itself.
    for (const auto* id : { &ids::outGainSldr, &ids::trimOutS })
    {
        auto p = makeProcessor (44100.0, 256);
        // The host range stops at -12 dB; the chain itself treats -100 dB or less as silence.
        p->getChains().getMain().setParameter (*id, -100.0f);
        // Filters after the gain ring out until their memories are flushed to zero.
        const auto out = run<double> (*p, 2, 2 * 44100, 256);
        // The first second is left out for the ring-out. After it even a tiny decaying remainder
        // fails, since the comparison is with exactly 0.0.
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 44100; i < out[(size_t) ch].size(); ++i)
                ASSERT_EQ (out[(size_t) ch][i], 0.0) << *id << " ch " << ch << " i " << i;
    }
}

TEST (Chain, SlicingALargeBlockEqualsConsecutivePreparedBlocks)
{
    auto a = makeProcessor (44100.0, 512);
    auto b = makeProcessor (44100.0, 512);
    for (auto* p : { a.get(), b.get() })
        setPlain (*p, ids::eq2GainSldr, 6.0f);
    // The processor is prepared for 512 samples but gets 2048, so it has to cut each block itself.
    // Four such slices per block must give what sixteen separate calls of 512 give, with filter
    // and smoothing state carried across the cuts.
    const auto big = run<double> (*a, 2, 8192, 2048);
    const auto small = run<double> (*b, 2, 8192, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < big[(size_t) ch].size(); ++i)
            ASSERT_EQ (big[(size_t) ch][i], small[(size_t) ch][i]) << "ch " << ch << " i " << i;
}

TEST (Chain, FloatAndDoublePathsAgreeToFloatPrecision)
{
    auto a = makeProcessor (48000.0, 256);
    auto b = makeProcessor (48000.0, 256);
    for (auto* p : { a.get(), b.get() })
    {
        setPlain (*p, ids::eq3GainSldr, -5.0f);
        setPlain (*p, ids::voicingSldr, 40.0f);
    }
    // The same signal goes through processBlock once as float and once as double. The largest
    // difference on either channel counts, so a single bad sample is enough to fail.
    const auto f = run<float> (*a, 2, 9600, 256);
    const auto d = run<double> (*b, 2, 9600, 256);
    double maxErr = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < f[(size_t) ch].size(); ++i)
            maxErr = std::max (maxErr, std::abs (f[(size_t) ch][i] - d[(size_t) ch][i]));
    EXPECT_LT (maxErr, 1.0e-5);
}

TEST (Chain, NonFiniteInputSamplesBecomeZeroAndNothingElseChanges)
{
    auto a = makeProcessor (44100.0, 512);
    auto b = makeProcessor (44100.0, 512);
    juce::MidiBuffer midi;
    juce::AudioBuffer<double> x (2, 512), y (2, 512);
    fill (x, 0);
    fill (y, 0);
    x.setSample (0, 10, std::numeric_limits<double>::quiet_NaN());
    x.setSample (1, 300, -std::numeric_limits<double>::infinity());
    // The twin gets plain zeros at the two places where the first buffer holds a NaN and an
    // infinity. Equal outputs then show that the replacement happens before a recursive filter can
    // take the value into its memory, where it would spoil all later samples.
    y.setSample (0, 10, 0.0);
    y.setSample (1, 300, 0.0);
    a->processBlock (x, midi);
    b->processBlock (y, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (x.getSample (ch, i), y.getSample (ch, i));
    // A bad input sample is replaced on the way in and must not count as a broken chain, so no new
    // preparation may be requested.
    EXPECT_FALSE (a->getRepairs().isReprepareRequested());
}

TEST (Chain, DefaultsGiveFiniteAudioDelayedByTheReportedLatency)
{
    for (const int channels : { 1, 2 })
    {
        auto p = makeProcessor (44100.0, 512, channels);
        const int latency = p->getLatencySamples();
        ASSERT_GT (latency, 0);
        const auto out = run<float> (*p, channels, 44100, 512);
        double energy = 0.0;
        for (const auto& c : out)
            for (const double v : c)
            {
                ASSERT_TRUE (std::isfinite (v));
                energy += v * v;
            }
        // Silence is finite too, so this keeps a chain that puts out nothing from passing the loop
        // above.
        EXPECT_GT (energy, 1.0);

        // A click after the signal: at the defaults the chain is nearly flat, so the
        // click comes out whole, exactly the latency later.
        juce::AudioBuffer<float> silence (channels, 512);
        juce::MidiBuffer midi;
        // Forty blocks of 512 are 20480 samples, nearly half a second, in which the filters ring
        // out so that no remainder of the signal covers the click.
        for (int k = 0; k < 40; ++k)
        {
            // processBlock writes its output into the buffer it is given, so the buffer has to be
            // cleared again before each turn.
            silence.clear();
            p->processBlock (silence, midi);
        }
        juce::AudioBuffer<float> click (channels, 512);
        click.clear();
        for (int ch = 0; ch < channels; ++ch)
            click.setSample (ch, 100, 0.5f);
        p->processBlock (click, midi);
        for (int ch = 0; ch < channels; ++ch)
        {
            int peakAt = -1;
            float peak = 0.0f;
            for (int i = 0; i < 512; ++i)
                if (std::abs (click.getSample (ch, i)) > peak)
                {
                    peak = std::abs (click.getSample (ch, i));
                    peakAt = i;
                }
            // With a latency of 18 the peak must be at 118. The search takes a sample only if it
            // is strictly larger, so the first of equal peaks wins, and an all-zero block leaves
            // peakAt at -1 and fails here.
            EXPECT_EQ (peakAt, 100 + latency) << channels << " channels, channel " << ch;
            EXPECT_GT (peak, 0.3f);
            // The samples before the click are held below a small limit instead of to zero, which
            // leaves room for what is left of the ring-out.
            for (int i = 0; i < 100 + latency; ++i)
                ASSERT_LT (std::abs (click.getSample (ch, i)), 1.0e-6f) << "nothing before the delayed click";
        }
    }
}

TEST (Chain, OversamplingSwitchedOnOrOffSoundsAsIfItHadBeenSoAllAlong)
{
    // Switched on, the new oversamplers are primed with the samples that preceded
    // the block; switched off, the sections' delay lines have run in step all along.
    // Either way, from the block after the switch the chain sounds as a chain that
    // had the setting from the start, at an unchanged latency, and the switch
    // itself makes no jump.
    constexpr int block = 256, onAt = 50, offAt = 80, blocks = 120;
    auto toggled = makeProcessor (44100.0, block);
    auto alwaysOn = makeProcessor (44100.0, block);
    auto alwaysOff = makeProcessor (44100.0, block);
    for (auto* p : { toggled.get(), alwaysOn.get(), alwaysOff.get() })
        setPlain (*p, ids::eq2GainSldr, 6.0f);
    // Only this processor has oversampling on from the start; the toggled one begins like
    // alwaysOff, and all three share the same band gain.
    setPlain (*alwaysOn, ids::osBtn, 1.0f);
    const int latency = toggled->getLatencySamples();

    double peak = 0.0, afterOn = 0.0, afterOff = 0.0, steadyStep = 0.0, switchStep = 0.0, last = 0.0;
    for (int k = 0; k < blocks; ++k)
    {
        if (k == onAt)
            setPlain (*toggled, ids::osBtn, 1.0f);
        if (k == offAt)
            setPlain (*toggled, ids::osBtn, 0.0f);
        // Each call runs exactly one block, at position k * block, so the three processors stay on
        // the same input and the switch falls on a block boundary.
        const auto t = run<double> (*toggled, 2, block, block, (long long) k * block);
        const auto on = run<double> (*alwaysOn, 2, block, block, (long long) k * block);
        const auto off = run<double> (*alwaysOff, 2, block, block, (long long) k * block);
        EXPECT_EQ (toggled->getLatencySamples(), latency);
        EXPECT_EQ (toggled->getChains().getMain().getLatencySamples(), latency);
        for (int i = 0; i < block; ++i)
        {
            // last survives from block to block, so the first step of a block is measured against
            // the final sample of the block before it, which is where a jump at the switch would
            // show.
            const double step = std::abs (t[0][(size_t) i] - last);
            last = t[0][(size_t) i];
            // The largest normal step is taken from blocks 20 to 49, after the start-up and before
            // the first switch.
            if (k >= 20 && k < onAt)
                steadyStep = std::max (steadyStep, step);
            if (k == onAt || k == offAt)
                switchStep = std::max (switchStep, step);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
            {
                peak = std::max (peak, std::abs (t[(size_t) ch][(size_t) i]));
                // The blocks of the switches themselves are left out: 51 to 79 are compared with
                // alwaysOn and 81 to 119 with alwaysOff.
                if (k > onAt && k < offAt)
                    afterOn = std::max (afterOn, std::abs (t[(size_t) ch][(size_t) i] - on[(size_t) ch][(size_t) i]));
                if (k > offAt)
                    afterOff =
                        std::max (afterOff, std::abs (t[(size_t) ch][(size_t) i] - off[(size_t) ch][(size_t) i]));
            }
    }
    EXPECT_GT (peak, 0.1);
    // Both limits scale with the measured peak, and the one after switching off is ten times
    // tighter. The check that the peak exceeds 0.1 keeps them from being met by silence.
    EXPECT_LT (afterOn, 1.0e-3 * peak);
    EXPECT_LT (afterOff, 1.0e-4 * peak);
    EXPECT_LT (switchStep, 2.0 * steadyStep);
}

TEST (Chain, NothingAllocatesOnTheAudioThreadAfterPrepare)
{
    auto p = makeProcessor (44100.0, 512);
    juce::AudioBuffer<float> f (2, 512);
    juce::AudioBuffer<double> d (2, 512);
    juce::MidiBuffer midi;
    fill (f, 0);
    p->processBlock (f, midi); // first (reset) block

    struct Step
    {
        const juce::String* id;
        float value;
    };
    // The settings add up, since each step keeps those before it. Bypass goes on and off again and
    // oversampling ends where it began, so both directions of these switches are covered.
    const Step steps[] = { { &ids::osBtn, 1.0f },         { &ids::bypassBtn, 1.0f }, { &ids::bypassBtn, 0.0f },
                           { &ids::hammerActvBtn, 1.0f }, { &ids::mixSldr, 30.0f },  { &ids::polBtn, 1.0f },
                           { &ids::hpfSldr, 5.0f },       { &ids::hpfPosBtn, 0.0f }, { &ids::eq1GainSldr, 9.0f },
                           { &ids::osBtn, 0.0f } };
    for (const auto& s : steps)
    {
        setPlain (*p, *s.id, s.value);
        for (const int n : { 512, 17, 1, 300, 64 })
        {
            // The last argument tells JUCE to keep the memory it has when the size shrinks, so the
            // buffers stay at their 512-sample allocation.
            f.setSize (2, n, false, false, true);
            d.setSize (2, n, false, false, true);
            fill (f, 0);
            fill (d, 0);
            // The counter starts after the parameter change, the resizing and the filling, so it
            // counts only the two processBlock calls, one in each precision.
            t618test::AllocationCounter counter;
            p->processBlock (f, midi);
            p->processBlock (d, midi);
            EXPECT_EQ (counter.count(), 0) << "after " << *s.id << " = " << s.value << ", block " << n;
        }
    }
}

TEST (Chain, ChannelsDriftApartOnlyInDualMono)
{
    for (const bool dual : { false, true })
    {
        auto p = makeProcessor (48000.0, 256);
        setPlain (*p, ids::dualMonoBtn, dual ? 1.0f : 0.0f);
        for (const auto* id : { &ids::eq1GainSldr, &ids::eq2GainSldr, &ids::eq3GainSldr, &ids::eq4GainSldr })
            setPlain (*p, *id, 9.0f);
        juce::AudioBuffer<double> b (2, 256);
        juce::MidiBuffer midi;
        double maxDiff = 0.0;
        for (int blockIndex = 0; blockIndex < 100; ++blockIndex)
        {
            for (int i = 0; i < 256; ++i)
                b.setSample (0, i, signalAt (0, blockIndex * 256 + i));
            // Channel 1 is a copy of channel 0, so any difference at the output has to come from
            // the chain treating the channels differently.
            b.copyFrom (1, 0, b, 0, 0, 256);
            p->processBlock (b, midi);
            for (int i = 0; i < 256; ++i)
                maxDiff = std::max (maxDiff, std::abs (b.getSample (0, i) - b.getSample (1, i)));
        }
        if (dual)
            EXPECT_GT (maxDiff, 1.0e-6);
        else
            EXPECT_EQ (maxDiff, 0.0);
    }
}

TEST (Chain, MonoLayoutRunsWithoutASecondChannel)
{
    auto p = makeProcessor (44100.0, 128, 1);
    for (const float os : { 0.0f, 1.0f })
    {
        setPlain (*p, ids::osBtn, os);
        setPlain (*p, ids::bypassBtn, 1.0f);
        // This output is dropped: 4410 samples are longer than the 882-sample bypass fade at this
        // rate, so the bypass is fully reached before it is released and the next run is checked.
        run<float> (*p, 1, 4410, 128);
        setPlain (*p, ids::bypassBtn, 0.0f);
        const auto out = run<float> (*p, 1, 4410, 128);
        for (const double v : out[0])
            ASSERT_TRUE (std::isfinite (v));
    }
}

TEST (Chain, OutOfMemoryDuringPrepareLeavesAPassThroughProcessor)
{
    if (! t618test::AllocationFailure::canFail())
        GTEST_SKIP() << "a sanitizer build keeps its own allocator";
    auto p = makeProcessor (44100.0, 256);
    {
        // The failure ends with this scope, so the preparation is the only call made under it. It
        // asks for more than the 256 samples prepared before, and the exception must not reach the
        // caller.
        t618test::AllocationFailure failure;
        EXPECT_NO_THROW (p->prepareToPlay (96000.0, 4096)); // larger buffers must be allocated
    }
    EXPECT_FALSE (p->getPreparation().isPrepared());

    juce::AudioBuffer<float> b (2, 512), original (2, 512);
    fill (b, 0);
    // The copy is taken first because processBlock works in place. Unlike in bypass, the output
    // must equal the input with no delay.
    original.makeCopyOf (b);
    juce::MidiBuffer midi;
    p->processBlock (b, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (b.getSample (ch, i), original.getSample (ch, i));

    p->prepareToPlay (96000.0, 4096); // memory is back: a normal preparation works again
    EXPECT_TRUE (p->getPreparation().isPrepared());
}

TEST (Chain, PreparationSetsRampLengthsFromTheRate)
{
    struct Case
    {
        double rate;
        int rampSteps, fade;
    };
    // The ramp is 5 ms and the fade 20 ms of the rate: at 44.1 kHz 220.5 samples are cut to 220,
    // and the fade is 882.
    for (const auto& c : { Case { 44100.0, 220, 882 }, Case { 48000.0, 240, 960 }, Case { 96000.0, 480, 1920 } })
    {
        auto p = makeProcessor (c.rate, 512);
        EXPECT_EQ (p->getChains().getMain().getRampSteps(), c.rampSteps) << c.rate;
        EXPECT_EQ (p->getChains().getMain().getBypassRamp().length, c.fade) << c.rate;
    }
}

TEST (Chain, HighPassPositionMovesAfterItsFade)
{
    auto p = makeProcessor (48000.0, 64);
    run<double> (*p, 2, 4800, 64);
    ASSERT_EQ (p->getChains().getMain().getAppliedHpfPosition(), 1);
    setPlain (*p, ids::hpfPosBtn, 0.0f); // high-pass off: only the subsonic filter fades out and moves
    int samples = 0;
    long long pos = 4800;
    // The limit of 48000 samples makes a position that never moves fail the checks below instead
    // of looping forever.
    while (p->getChains().getMain().getAppliedHpfPosition() == 1 && samples < 48000)
    {
        run<double> (*p, 2, 64, 64, pos);
        pos += 64;
        samples += 64;
    }
    EXPECT_EQ (p->getChains().getMain().getAppliedHpfPosition(), 0);
    // The fade takes 20 ms, 960 samples or fifteen blocks, and the position may not move earlier.
    // It is read only after whole blocks, so up to two more blocks are allowed, 1088 samples in
    // all.
    EXPECT_GE (samples, 960);
    EXPECT_LE (samples, 960 + 2 * 64);
}
