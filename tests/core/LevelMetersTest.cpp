// Level meters driven by their tick and hold timers on a simulated clock.

#include <gtest/gtest.h>

#include "common/DoubleBits.h"
#include "core/LevelMeters.h"
#include "core/PluginProcessor.h"
#include "dsp/VectorLoops.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

using t618test::bitsOf;
using namespace t618::core;

namespace
{
// The tests feed audio blocks to level meters and check the decibel readings. Most drive
// LevelMeters directly: an update call hands over a block, MeterClock advances time and runs the
// tick, and the getters are read. Others go through a PluginProcessor, calling processBlock and
// the Housekeeping timer callbacks by hand, so no test waits for real time. Held meters rest at
// -60 dB, while the slow follower and the block measurement go down to -100 dB, and many
// expectations turn on that difference. The last tests compare the one-pass stereo measurement
// with the channel-by-channel one, using blocks that include NaN and infinities.
constexpr int tickMs = 50, holdMs = 1000;

// Every sample of a channel has the same value, so its RMS equals its peak and one expected level
// serves both measures. With one channel the right value is ignored; channels past the second
// would be left unset, so callers ask for one or two.
juce::AudioBuffer<double> constantBlock (int channels, int samples, double left, double right = 0.0)
{
    juce::AudioBuffer<double> b (channels, samples);
    for (int i = 0; i < samples; ++i)
    {
        b.setSample (0, i, left);
        if (channels > 1)
            b.setSample (1, i, right);
    }
    return b;
}

// Inverse of 20 * log10 (amplitude): -20 dB gives 0.1 and -6 dB about 0.501.
double dbToAmplitude (double db)
{
    return std::pow (10.0, db / 20.0);
}

/** Wall time in 50 ms steps: each step fires the hold timers that are due, then the
    meter tick, as the processor's timers would; audio is fed between steps. */
struct MeterClock
{
    // Held by reference, so the meters must outlive the clock that drives them.
    LevelMeters& meters;
    int now = 0;
    // Absolute times on this clock, not remaining durations; empty means no hold is pending for
    // that channel.
    std::optional<int> leftDue, rightDue;

    // A release comes before the tick of the same step, so that tick already lets the meter fall.
    // A rise seen at 550 ms is due at 1550 ms, and the tick at 1550 ms takes the first step down.
    void step()
    {
        now += tickMs;
        if (leftDue && now >= *leftDue)
        {
            meters.releaseHold (LevelMeters::left);
            // Each hold fires once; without the reset it would be released again on every later
            // step.
            leftDue.reset();
        }
        if (rightDue && now >= *rightDue)
        {
            meters.releaseHold (LevelMeters::right);
            rightDue.reset();
        }
        // A restart overwrites a due time that is still pending, so the hold counts from the
        // latest rise on that channel. Left and right are kept apart.
        const auto restarts = meters.tick();
        if (restarts.left)
            leftDue = now + holdMs;
        if (restarts.right)
            rightDue = now + holdMs;
    }
};

struct Readings
{
    float peak, rms, slow;
};

// Reads the left input unlinked and with the stereo layout; the values fill the struct in its
// field order of peak, RMS and slow.
Readings readInputLeft (LevelMeters& m)
{
    return { m.getMeterLevel (false, LevelMeters::input, false, 0, true),
             m.getMeterLevel (false, LevelMeters::input, true, 0, true),
             m.getSlowMeterLevel (false, LevelMeters::input, 0, true) };
}
} // namespace

TEST (LevelMeters, BurstAfterSilenceHoldsOneSecondThenFallsLinearly)
{
    LevelMeters meters;
    MeterClock clock { meters, 0, {}, {} };
    const auto silence = constantBlock (2, 512, 0.0, 0.0);
    const auto burst = constantBlock (2, 512, 1.0, 1.0);

    // Ten silent steps bring the clock to 500 ms and show the two resting values apart before
    // anything has risen.
    for (int i = 0; i < 10; ++i)
    {
        meters.updateInputMeters (silence, 2);
        clock.step();
    }
    EXPECT_FLOAT_EQ (readInputLeft (meters).peak, -60.0f) << "held meters rest at the idle level";
    EXPECT_FLOAT_EQ (readInputLeft (meters).slow, -100.0f) << "the follower reads silence";

    meters.updateInputMeters (burst, 2);
    clock.step();
    // Taken after the step, so it is the time of the tick that saw the burst: 550 ms, which puts
    // the release at 1550 ms.
    const int burstTick = clock.now;
    EXPECT_NEAR (readInputLeft (meters).peak, 0.0f, 1e-4);
    EXPECT_NEAR (readInputLeft (meters).rms, 0.0f, 1e-4);

    // Held until the hold timer fires 1000 ms after the tick that saw the rise.
    while (clock.now + tickMs < burstTick + holdMs)
    {
        meters.updateInputMeters (silence, 2);
        clock.step();
        EXPECT_NEAR (readInputLeft (meters).peak, 0.0f, 1e-4) << clock.now - burstTick << " ms after the burst";
        EXPECT_NEAR (readInputLeft (meters).rms, 0.0f, 1e-4) << clock.now - burstTick << " ms after the burst";
    }
    EXPECT_FLOAT_EQ (readInputLeft (meters).slow, -100.0f) << "the follower falls within 0.2 s";

    // Then a linear fall toward -60: the peak in 2 s (1.5 dB per tick), the RMS in 1 s (3 dB per tick).
    for (int n = 1; n <= 45; ++n)
    {
        meters.updateInputMeters (silence, 2);
        clock.step();
        const auto r = readInputLeft (meters);
        EXPECT_NEAR (r.peak, std::max (-1.5 * n, -60.0), 1e-6) << n << " ticks into the fall";
        EXPECT_NEAR (r.rms, std::max (-3.0 * n, -60.0), 1e-6) << n << " ticks into the fall";
    }
}

TEST (LevelMeters, QuietSignalLeavesHeldMetersAtIdleAndTheFollowerFollows)
{
    LevelMeters meters;
    MeterClock clock { meters, 0, {}, {} };
    // -80 dB lies between the two floors: too quiet to lift a held meter off -60, yet loud enough
    // for the follower to show it.
    const auto quiet = constantBlock (2, 512, dbToAmplitude (-80.0), dbToAmplitude (-80.0));
    for (int i = 0; i < 20; ++i)
    {
        meters.updateInputMeters (quiet, 2);
        clock.step();
    }
    const auto r = readInputLeft (meters);
    EXPECT_FLOAT_EQ (r.peak, -60.0f);
    EXPECT_FLOAT_EQ (r.rms, -60.0f);
    EXPECT_NEAR (r.slow, -80.0f, 1e-3);
}

TEST (LevelMeters, ARiseOfOneHeldMeterReArmsTheHoldOfItsChannel)
{
    LevelMeters meters;
    MeterClock clock { meters, 0, {}, {} };
    meters.updateOutputMeters (constantBlock (2, 512, 1.0, 1.0), 2);
    clock.step();
    // This is 50 ms, so both output channels are first due for release at 1050 ms.
    const int peakTick = clock.now;

    // 600 ms later the input RMS of the same channel rises: the output peak holds on.
    for (int i = 0; i < 11; ++i)
    {
        meters.updateInputMeters (constantBlock (2, 512, 0.0, 0.0), 2);
        clock.step();
    }
    // 0.1 is -20 dB on the left input only, seen by the tick at 650 ms. That moves the left
    // release from 1050 to 1650 ms, while the silent right input leaves its channel due at 1050
    // ms.
    meters.updateInputMeters (constantBlock (2, 512, 0.1, 0.0), 2);
    clock.step();
    // Runs to 1550 ms, after the right release and before the postponed left one. The left output
    // peak therefore still reads 0 dB, while the right has been falling since 1050 ms.
    while (clock.now < peakTick + 1500)
    {
        meters.updateOutputMeters (constantBlock (2, 512, 0.0, 0.0), 2);
        clock.step();
    }
    EXPECT_NEAR (meters.getMeterLevel (false, LevelMeters::output, false, 0, true), 0.0f, 1e-4);
    EXPECT_LT (meters.getMeterLevel (false, LevelMeters::output, false, 1, true), -1.0f)
        << "the right channel was not re-armed";
}

TEST (LevelMeters, GettersAnswerByDirectionChannelAndLayout)
{
    // Input left at -6 dB, right at -20 dB; output left at -12 dB, right at -30 dB.
    LevelMeters meters;
    // No tick is run in this test: the getters must answer from the blocks as soon as they are
    // handed over.
    meters.updateInputMeters (constantBlock (2, 256, dbToAmplitude (-6.0), dbToAmplitude (-20.0)), 2);
    meters.updateOutputMeters (constantBlock (2, 256, dbToAmplitude (-12.0), dbToAmplitude (-30.0)), 2);

    struct Row
    {
        bool slow, linked;
        int direction;
        int channel;
        bool stereo;
        float expected;
    };
    // Linked stereo is the mean of the two decibel values: (-6 + -20) / 2 = -13 for the input and
    // (-12 + -30) / 2 = -21 for the output. In mono, linked reads the left channel alone. An
    // unlinked mono read of channel 1 gives the left level on a held meter but -100 on a follower.
    // An unknown channel or direction gives -60 on held meters and -100 on followers.
    const Row rows[] = {
        // held meters (the RMS of a constant block equals its peak here)
        { false, true, 0, 0, true, -13.0f },
        { false, true, 1, 0, true, -21.0f },
        { false, true, 0, 0, false, -6.0f },
        { false, false, 0, 0, true, -6.0f },
        { false, false, 0, 1, true, -20.0f },
        { false, false, 0, 1, false, -6.0f },
        { false, false, 1, 1, true, -30.0f },
        { false, false, 0, 2, true, -60.0f },
        { false, false, 2, 0, true, -60.0f },
        { false, true, 2, 0, true, -60.0f },
        // followers
        { true, true, 0, 0, true, -13.0f },
        { true, true, 1, 0, false, -12.0f },
        { true, false, 0, 0, true, -6.0f },
        { true, false, 0, 1, true, -20.0f },
        { true, false, 0, 1, false, -100.0f },
        { true, false, 1, 3, true, -100.0f },
        { true, false, 2, 0, true, -100.0f },
    };
    // The rms flag reaches only the held getter, so a slow row makes the same check twice.
    for (const auto& r : rows)
        for (const bool rms : { false, true })
        {
            const float got = r.slow ? meters.getSlowMeterLevel (r.linked, r.direction, r.channel, r.stereo)
                                     : meters.getMeterLevel (r.linked, r.direction, rms, r.channel, r.stereo);
            EXPECT_NEAR (got, r.expected, 1e-4) << (r.slow ? "slow"
                                                    : rms  ? "rms"
                                                           : "peak")
                                                << " linked " << r.linked << " direction " << r.direction << " channel "
                                                << r.channel << (r.stereo ? " stereo" : " mono");
        }
}

TEST (LevelMeters, AMonoProcessorReadsTheLeftChannelEverywhere)
{
    PluginProcessor p;
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    // The one-channel layout is set before prepareToPlay, so the processor is prepared for mono.
    ASSERT_TRUE (p.setBusesLayout (mono));
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    p.getHousekeeping().timerCallback (Housekeeping::meterTimer);

    juce::AudioBuffer<float> block (1, 512);
    for (int i = 0; i < 512; ++i)
        block.setSample (0, i, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);

    // A constant 0.5 is 20 * log10 (0.5) = -6.0206 dB. These getters take no stereo flag, and
    // their answers follow the mono rule: a held read of channel 1 gives the left value, a slow
    // one gives -100.
    const float left = p.getLevels().getMeterLevel (false, 0, false, 0);
    EXPECT_NEAR (left, -6.0206f, 1e-3);
    EXPECT_EQ (p.getLevels().getMeterLevel (false, 0, false, 1), left);
    EXPECT_EQ (p.getLevels().getMeterLevel (true, 0, false, 0), left);
    EXPECT_EQ (p.getLevels().getSlowMeterLevel (false, 0, 1), -100.0f);
    EXPECT_EQ (p.getLevels().getSlowMeterLevel (true, 0, 0), p.getLevels().getSlowMeterLevel (false, 0, 0));
}

TEST (LevelMeters, ABlockOfNoSamplesPutsEveryMeterAtIdle)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (44100.0, 512);
    p.prepareToPlay (44100.0, 512);
    p.getHousekeeping().timerCallback (Housekeeping::meterTimer);

    juce::MidiBuffer midi;
    juce::AudioBuffer<double> loud (2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            loud.setSample (ch, i, 0.9);
    p.processBlock (loud, midi);
    // Both directions must first show the loud block; otherwise the idle readings below could pass
    // without the empty block having done anything. 0.9 is about -0.9 dB.
    ASSERT_GT (p.getLevels().getMeterLevel (true, 0, false, 0), -3.0f);
    ASSERT_GT (p.getLevels().getSlowMeterLevel (true, 1, 0), -20.0f);

    juce::AudioBuffer<double> empty (2, 0);
    p.processBlock (empty, midi);
    for (int direction = 0; direction < 2; ++direction)
        for (int channel = 0; channel < 2; ++channel)
        {
            EXPECT_EQ (p.getLevels().getMeterLevel (false, direction, false, channel), -60.0f);
            EXPECT_EQ (p.getLevels().getMeterLevel (false, direction, true, channel), -60.0f);
            // The follower too goes to -60 here, not to the -100 it reads for silence, so a block
            // without samples is not treated like a silent one.
            EXPECT_EQ (p.getLevels().getSlowMeterLevel (false, direction, channel), -60.0f);
        }
}

TEST (LevelMeters, TheMeterTickStartsTheHoldTimerAndItsCallbackReleases)
{
    PluginProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (p.getHousekeeping().isTimerRunning (Housekeeping::meterTimer));
    EXPECT_EQ (p.getHousekeeping().getTimerInterval (Housekeeping::meterTimer), 50);
    // A tick that sees no rise must not start a hold.
    p.getHousekeeping().timerCallback (Housekeeping::meterTimer);
    EXPECT_FALSE (p.getHousekeeping().isTimerRunning (Housekeeping::leftReleaseTimer));

    juce::AudioBuffer<float> left (2, 256);
    left.clear();
    // Only the left channel is loud, so the tick below may start the left hold timer but not the
    // right one.
    for (int i = 0; i < 256; ++i)
        left.setSample (0, i, 0.8f);
    juce::MidiBuffer midi;
    p.processBlock (left, midi);
    p.getHousekeeping().timerCallback (Housekeeping::meterTimer);
    EXPECT_TRUE (p.getHousekeeping().isTimerRunning (Housekeeping::leftReleaseTimer));
    EXPECT_EQ (p.getHousekeeping().getTimerInterval (Housekeeping::leftReleaseTimer), 1000);
    EXPECT_FALSE (p.getHousekeeping().isTimerRunning (Housekeeping::rightReleaseTimer));
    EXPECT_FALSE (p.getLevels().getLevelMeters().isReleased (LevelMeters::left));

    // Calling the callback by hand stands for the 1000 ms running out. It has to stop its own
    // timer as well as release the channel, which makes the hold fire once per start.
    p.getHousekeeping().timerCallback (Housekeeping::leftReleaseTimer);
    EXPECT_FALSE (p.getHousekeeping().isTimerRunning (Housekeeping::leftReleaseTimer));
    EXPECT_TRUE (p.getLevels().getLevelMeters().isReleased (LevelMeters::left));
}

TEST (LevelMeters, BlockLevelsByMeasure)
{
    auto b = constantBlock (2, 100, -0.5, 0.25);
    // One sample above the constant 0.5 magnitude separates peak from RMS: the peak is 0.75, about
    // -2.5 dB. The other samples are negative, so magnitudes count and not signed values.
    b.setSample (0, 7, 0.75);
    EXPECT_NEAR (LevelMeters::measureBlock (b, 0, LevelMeters::peak, 2), 20.0 * std::log10 (0.75), 1e-5);
    EXPECT_NEAR (LevelMeters::measureBlock (b, 1, LevelMeters::rms, 2), 20.0 * std::log10 (0.25), 1e-5);
    // The last argument is the number of input channels. The buffer does have a channel 1, but
    // with a count of 1 it reads as idle, -60, and not as silence, -100.
    EXPECT_EQ (LevelMeters::measureBlock (b, 1, LevelMeters::rms, 1), -60.0f) << "a channel the input lacks";
    EXPECT_EQ (LevelMeters::measureBlock (b, 0, 7, 2), -100.0f) << "an unknown measure";
    b.clear();
    EXPECT_EQ (LevelMeters::measureBlock (b, 0, LevelMeters::peak, 2), -100.0f);
    EXPECT_EQ (LevelMeters::measureBlock (b, 0, LevelMeters::rms, 2), -100.0f);
    // 1.0e-9 would be -180 dB, which is limited to -100.
    auto tiny = constantBlock (1, 10, 1.0e-9);
    EXPECT_EQ (LevelMeters::measureBlock (tiny, 0, LevelMeters::peak, 1), -100.0f) << "the floor";
}

// The audio thread hands magnitudes over and the reading takes their level: the
// loudest block still reads exactly as its own level.
TEST (LevelMeters, HeldMetersReadTheLoudestBlocksLevelToTheBit)
{
    LevelMeters m;
    const auto quiet = constantBlock (2, 64, 0.1, 0.2);
    auto loud = constantBlock (2, 64, 0.37, 0.05);
    loud.setSample (0, 9, -0.61);
    // The loud block sits in the middle, so keeping just the first or the last block would fail on
    // the left. On the right the quiet block is the louder one, 0.2 against 0.05, which shows that
    // each channel keeps its own maximum. No tick comes between the blocks.
    for (const auto& b : { quiet, loud, quiet })
        m.updateInputMeters (b, 2);

    EXPECT_EQ (m.getMeterLevel (false, LevelMeters::input, false, LevelMeters::left, true),
               LevelMeters::measureBlock (loud, 0, LevelMeters::peak, 2));
    EXPECT_EQ (m.getMeterLevel (false, LevelMeters::input, true, LevelMeters::left, true),
               LevelMeters::measureBlock (loud, 0, LevelMeters::rms, 2));
    EXPECT_EQ (m.getMeterLevel (false, LevelMeters::input, true, LevelMeters::right, true),
               LevelMeters::measureBlock (quiet, 1, LevelMeters::rms, 2));
    EXPECT_EQ (m.getSlowMeterLevel (false, LevelMeters::input, LevelMeters::left, true),
               LevelMeters::measureBlock (loud, 0, LevelMeters::rms, 2));
    // An idle meter must convert to exactly -60, as other tests compare that value without a
    // tolerance.
    EXPECT_EQ (LevelMeters::levelOf (LevelMeters::idleMagnitude), LevelMeters::idleLevel);
}

//==============================================================================
// A stereo block's levels, measured in one pass over both channels, hand over the
// magnitudes the channel-by-channel measurement takes, bit for bit, NaN and all.
namespace
{
// Builds random blocks of several lengths and loudnesses, then random blocks with one NaN each,
// then short blocks of special values. The fixed seed lets a failure be repeated; all random
// blocks draw from one generator, so adding a draw changes those after it.
std::vector<juce::AudioBuffer<double>> stereoBlocks()
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<juce::AudioBuffer<double>> blocks;
    juce::Random r (618);
    for (const int n : { 1, 2, 7, 32, 33, 512 })
    {
        juce::AudioBuffer<double> b (2, n);
        // The exponent runs from -6 to 2, so a block mixes samples from about a millionth up to
        // 100.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, (r.nextDouble() * 2.0 - 1.0) * std::pow (10.0, r.nextDouble() * 8.0 - 6.0));
        blocks.push_back (b);
    }
    // Signed zeros, a subnormal number, NaN in different places, infinities, and 1.0e300, whose
    // square overflows a double.
    const double specials[][4] = { { 0.0, -0.0, 0.0, -0.0 },  { -0.0, -0.0, 1.0e-310, 0.0 },
                                   { 0.5, nan, -0.75, 0.25 }, { nan, -2.0, 1.0, nan },
                                   { inf, 0.5, -inf, 0.1 },   { 1.0e300, -1.0e300, 3.0, 0.0 },
                                   { -0.25, 0.75, nan, -0.9 } };
    // NaN among loud and quiet samples: the framework's min and max then depend on
    // where it sits.
    for (int k = 0; k < 64; ++k)
    {
        // Lengths run from 3 to 32, and the NaN replaces one sample in one of the two channels.
        const int n = 3 + r.nextInt (30);
        juce::AudioBuffer<double> b (2, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                b.setSample (ch, i, (r.nextDouble() * 2.0 - 1.0) * (r.nextBool() ? 10.0 : 0.1));
        b.setSample (r.nextInt (2), r.nextInt (n), nan);
        blocks.push_back (b);
    }
    for (const auto& row : specials)
    {
        juce::AudioBuffer<double> b (2, 4);
        for (int i = 0; i < 4; ++i)
        {
            b.setSample (0, i, row[i]);
            // The right channel is the row reversed and scaled by -0.5, so both channels get
            // special values at different places. In the row with NaN at index 1, the right
            // channel has it at index 2.
            b.setSample (1, i, -0.5 * row[3 - i]);
        }
        blocks.push_back (b);
    }
    return blocks;
}
} // namespace

TEST (LevelMeters, StereoLevelsHandOverTheChannelMeasurementsMagnitudesToTheBit)
{
    for (const auto& block : stereoBlocks())
    {
        t618::dsp::StereoLevels levels;
        t618::dsp::VectorLoops::chosen().measureStereo (block.getReadPointer (0), block.getReadPointer (1),
                                                        block.getNumSamples(), levels);
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto m = LevelMeters::stereoMagnitudes (levels, block, ch);
            // Bit patterns are compared because NaN never equals itself and 0.0 equals -0.0; a
            // plain comparison would fail on the first and miss a difference in the second.
            EXPECT_EQ (bitsOf (m.rms), bitsOf (LevelMeters::blockMagnitude (block, ch, LevelMeters::rms, 2)))
                << block.getNumSamples() << " samples, channel " << ch;
            EXPECT_EQ (bitsOf (m.peak), bitsOf (LevelMeters::blockMagnitude (block, ch, LevelMeters::peak, 2)))
                << block.getNumSamples() << " samples, channel " << ch;
        }
    }
}

TEST (LevelMeters, StereoHandOverReadsAsTheChannelByChannelOne)
{
    // Two separate meters get the same blocks through the two update paths, each with its own
    // clock, so hold and fall are compared over time and not just single blocks.
    LevelMeters byChannel, stereo;
    MeterClock clockA { byChannel, 0, {}, {} }, clockB { stereo, 0, {}, {} };
    int direction = LevelMeters::input;
    for (const auto& block : stereoBlocks())
    {
        t618::dsp::StereoLevels levels;
        t618::dsp::VectorLoops::chosen().measureStereo (block.getReadPointer (0), block.getReadPointer (1),
                                                        block.getNumSamples(), levels);
        if (direction == LevelMeters::input)
            byChannel.updateInputMeters (block, 2);
        else
            byChannel.updateOutputMeters (block, 2);
        stereo.updateStereoMeters (direction, levels, block);
        // Flips between input, 0, and output, 1, so both directions of both meters see blocks in
        // turn.
        direction = LevelMeters::output - direction;
        clockA.step();
        clockB.step();

        for (const int d : { 0, 1 })
            for (const int ch : { 0, 1 })
                for (const bool rms : { false, true })
                {
                    // These are plain comparisons, so a NaN reading would fail even if both meters
                    // gave one: the NaN blocks must still lead to ordinary readings.
                    EXPECT_EQ (byChannel.getMeterLevel (false, d, rms, ch, true),
                               stereo.getMeterLevel (false, d, rms, ch, true));
                    EXPECT_EQ (byChannel.getSlowMeterLevel (false, d, ch, true),
                               stereo.getSlowMeterLevel (false, d, ch, true));
                }
        // The clocks step together, so equal due times show that both meters asked for a restart
        // on the same ticks. Two empty values also count as equal.
        EXPECT_EQ (clockA.leftDue, clockB.leftDue);
        EXPECT_EQ (clockA.rightDue, clockB.rightDue);
    }
}
