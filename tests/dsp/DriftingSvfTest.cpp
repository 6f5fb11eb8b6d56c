#include <gtest/gtest.h>

#include "FilterReference.h"
#include "common/TestNames.h"
#include "dsp/DriftingSvf.h"

#include <algorithm>
#include <iterator>

using namespace t618;
using namespace t618::dsp;

using namespace filter_ref;

namespace
{
juce::dsp::ProcessSpec specAt (double rate, juce::uint32 channels = 1)
{
    return { rate, 512, channels };
}

std::vector<double> impulseThrough (DriftingSvf& f, int channels = 1, int length = 65536)
{
    return impulseResponse (length, 0, channels, [&] (juce::AudioBuffer<double>& b) { f.processBlock (b); });
}

/** A shelf mode's state-variable equations, run on every sample of up to two
    channels: the reference the shelf is held against sample by sample. */
struct ShelfModel
{
    int mode;
    double q, rate;
    double k = 1.0 / q, g = 0.0, h = 0.0;
    double s1[2] {}, s2[2] {};

    ShelfModel (int shelfMode, double shelfQ, double sampleRate, double cutoff)
        : mode (shelfMode), q (shelfQ), rate (sampleRate)
    {
        tune (cutoff);
    }

    void tune (double cutoff)
    {
        g = std::tan (juce::MathConstants<double>::pi * cutoff / rate);
        h = 1.0 / (1.0 + k * g + g * g);
    }

    /** The output for input x on a channel, at shelf gain G. */
    double next (int channel, double x, double G)
    {
        const double hp = h * (x - (k + g) * s1[channel] - s2[channel]);
        const double bp = g * hp + s1[channel];
        s1[channel] = g * hp + bp;
        const double lp = g * bp + s2[channel];
        s2[channel] = g * bp + lp;
        return x + (mode == DriftingSvf::lowShelf ? lp : hp) * G / q;
    }
};

/** Noise within +-0.4 on every channel of the block. */
void fillNoise (juce::AudioBuffer<double>& b, juce::Random& noise)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (ch, i, noise.nextDouble() * 0.8 - 0.4);
}

// What each mode should be, from the state-variable responses at the limited cutoff.
std::complex<double> expectedResponse (int mode, double fc, double q, double G, double f, double fs)
{
    const auto r = svf (fc, q, f, fs);
    switch (mode)
    {
        case 0: return r.lp * G;
        case 1: return r.hp * G;
        case 2: return 1.0 + r.lp * G / q;
        case 3: return 1.0 + r.hp * G / q;
        case 4: return r.bp * G;
        default: return G >= 0 ? 1.0 + r.bp * G / q : 1.0 + r.bp * G / (3 * q);
    }
}
} // namespace

struct ModeCase
{
    int mode;
    double cutoff, q, gain, rate;
    double effectiveCutoff;
};

inline std::ostream& operator<< (std::ostream& o, const ModeCase& c)
{
    return o << "mode" << c.mode << "_" << c.cutoff << "Hz_q" << c.q << "_g" << c.gain << "_at" << c.rate;
}

class DriftingSvfModes : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P (DriftingSvfModes, ResponseMatchesTheStateVariableFilter)
{
    const auto c = GetParam();
    DriftingSvf f ("test");
    f.setMode (c.mode);
    f.prepare (specAt (c.rate));
    f.setCutoff (c.cutoff);
    f.setQ (c.q);
    f.setGain (c.gain);
    EXPECT_NEAR (f.getEffectiveCutoff(), c.effectiveCutoff, 1e-9);

    // Below 10 Hz the impulse response outlasts any sensible measurement; the limit is checked above.
    if (c.effectiveCutoff < 10.0)
        return;

    const auto ir = impulseThrough (f);
    for (double probe : { 0.25 * c.effectiveCutoff, c.effectiveCutoff, 3.0 * c.effectiveCutoff, 0.45 * c.rate })
    {
        if (probe >= 0.5 * c.rate)
            continue;
        const auto want = expectedResponse (c.mode, c.effectiveCutoff, c.q, c.gain, probe, c.rate);
        // Relative: the 1e-8 state flush trims the faint tail of the slow filters.
        EXPECT_NEAR (std::abs (measure (ir, probe, c.rate)), std::abs (want), 1e-4 * std::abs (want) + 1e-7)
            << "mode " << c.mode << " at " << probe;
    }
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DriftingSvfModes,
    ::testing::Values (ModeCase { 0, 1000, 0.707, 1.0, 48000, 1000 }, ModeCase { 1, 22.99, 0.575, 1.0, 44100, 22.99 },
                       ModeCase { 2, 100, 0.5, 1.0, 48000, 100 }, ModeCase { 2, 200, 0.5, -0.5, 48000, 200 },
                       ModeCase { 3, 10000, 0.5, 0.8, 44100, 10000 }, ModeCase { 4, 2000, 2.0, 0.7, 48000, 2000 },
                       ModeCase { 5, 23.5, 2.2, 0.984, 44100, 23.5 }, ModeCase { 5, 3000, 1.0, -0.6, 48000, 3000 },
                       ModeCase { 7, 3000, 1.0, 0.6, 48000, 3000 },     // unknown modes act as the bell
                       ModeCase { 0, 30000, 0.707, 1.0, 44100, 21609 }, // limited to 0.49 x rate
                       ModeCase { 1, 0.0, 0.707, 1.0, 44100, 1.0 }),
    t618test::PrintedName()); // below 1 Hz acts as 1 Hz

TEST (DriftingSvf, ShelfGainAtDc)
{
    // With q = 0.5 a low shelf of G = 1 lifts DC to 3 (+9.54 dB); G = -0.5 cancels it.
    for (auto [G, dc] : { std::pair<double, double> { 1.0, 3.0 }, { -0.5, 0.0 } })
    {
        DriftingSvf f ("lowShelf");
        f.setMode (DriftingSvf::lowShelf);
        f.prepare (specAt (48000));
        f.setCutoff (100);
        f.setGain (G);
        juce::AudioBuffer<double> b (1, 48000);
        for (int i = 0; i < b.getNumSamples(); ++i)
            b.setSample (0, i, 1.0);
        f.processBlock (b);
        EXPECT_NEAR (b.getSample (0, 47999), dc, 1e-9);
    }
}

TEST (DriftingSvf, GainRampGlidesLinearlyOverItsSteps)
{
    for (int channels : { 1, 2 })
    {
        DriftingSvf f ("highShelf");
        f.setMode (DriftingSvf::highShelf);
        f.setGainRampEnabled (true);
        f.prepare (specAt (44100, (juce::uint32) channels));
        f.setGain (0.8);

        // The ramp starts at 0 and needs 11025 steps, one per channel per frame.
        const int frames = (11025 + channels - 1) / channels;
        juce::AudioBuffer<double> b (channels, 100);
        b.clear();
        int done = 0;
        while (done < frames - 100)
        {
            f.processBlock (b);
            done += 100;
            EXPECT_NEAR (f.getRampValue(), 0.8 * done * channels / 11025.0, 1e-9) << "after " << done;
        }
        juce::AudioBuffer<double> rest (channels, frames - done);
        rest.clear();
        f.processBlock (rest);
        EXPECT_DOUBLE_EQ (f.getRampValue(), 0.8);
    }
}

TEST (DriftingSvf, WithoutRampAGainChangeAppliesFromTheNextBlock)
{
    DriftingSvf f ("plot");
    f.setMode (DriftingSvf::lowPass);
    f.prepare (specAt (48000));
    f.setCutoff (1000);

    auto run = [&f]
    {
        juce::AudioBuffer<double> b (1, 64);
        b.clear();
        b.setSample (0, 0, 1.0);
        f.reset();
        f.processBlock (b);
        return std::vector<double> (b.getReadPointer (0), b.getReadPointer (0) + 64);
    };
    const auto full = run();
    f.setGain (0.25);
    const auto quarter = run();
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_DOUBLE_EQ (quarter[i], 0.25 * full[i]);
}

TEST (DriftingSvf, DriftDrawsFromTheObjectsOwnSource)
{
    DriftingSvf f ("TXTR");
    f.variation().setSeed (1234);
    juce::Random expected (1234);

    f.setDriftDepth (1.6);
    f.redrawDrift(); // forced by the depth change
    const double a = expected.nextInt (10000) / 10000.0 / 100.0 * 1.6;
    const double b = expected.nextInt (10000) / 10000.0 / 100.0 * 1.6;
    EXPECT_DOUBLE_EQ (f.getDriftA(), a);
    EXPECT_DOUBLE_EQ (f.getDriftB(), b);
    EXPECT_LT (f.getDriftA(), 0.016);
    EXPECT_GE (f.getDriftA(), 0.0);

    // The next block starts a glide to the drifted gain and uses the other draw when not gliding.
    f.prepare (specAt (44100));
    juce::AudioBuffer<double> buf (1, 16);
    buf.clear();
    f.processBlock (buf);
    EXPECT_DOUBLE_EQ (f.getRampTarget(), 1.0 + a);
    EXPECT_DOUBLE_EQ (f.getInstantGain(), 1.0 + b);
}

TEST (DriftingSvf, DriftPeriodAndForcedRedraw)
{
    DriftingSvf f ("TXHP");
    f.setDriftDepth (0.5);
    f.setDriftPeriod (200); // forces a draw at the next tick
    f.redrawDrift();
    const double first = f.getDriftA();

    f.variation().setSeed (99);
    for (int tick = 1; tick <= 3; ++tick)
    {
        f.redrawDrift();
        EXPECT_EQ (f.getDriftA(), first) << "tick " << tick;
    }
    juce::Random expected (99);
    f.redrawDrift(); // 200 ms reached
    EXPECT_DOUBLE_EQ (f.getDriftA(), expected.nextInt (10000) / 10000.0 / 100.0 * 0.5);

    // A depth of 0 gives no drift after the next tick.
    f.setDriftDepth (0.0);
    f.redrawDrift();
    EXPECT_EQ (f.getDriftA(), 0.0);
    EXPECT_EQ (f.getDriftB(), 0.0);
}

// Two ticks can fall in one long block (a host's offline render): each draw starts
// on its own sample, as it does in blocks of 1.
TEST (DriftingSvf, EachDrawOfALongBlockStartsOnItsOwnSample)
{
    constexpr int kBlock = 4096;
    constexpr int kDrawsAt[] = { 100, 2305 }; // 50 ms apart at 44.1 kHz
    auto setUp = [] (DriftingSvf& f)
    {
        f.setGainRampEnabled (true);
        f.prepare ({ 44100.0, (juce::uint32) kBlock, 1 });
        f.setDriftDepth (1.6);
        f.setDriftPeriod (30.0); // a draw at every tick
        f.variation().setSeed (618);
    };
    juce::Random noise (51);
    juce::AudioBuffer<double> input (1, kBlock);
    fillNoise (input, noise);

    DriftingSvf whole ("TXTR");
    setUp (whole);
    juce::AudioBuffer<double> wholeOut (input);
    for (const int at : kDrawsAt)
        whole.redrawDrift (at);
    whole.processBlock (wholeOut);

    DriftingSvf single ("TXTR");
    setUp (single);
    juce::AudioBuffer<double> singleOut (input);
    for (int i = 0; i < kBlock; ++i)
    {
        if (std::find (std::begin (kDrawsAt), std::end (kDrawsAt), i) != std::end (kDrawsAt))
            single.redrawDrift();
        juce::AudioBuffer<double> one (singleOut.getArrayOfWritePointers(), 1, i, 1);
        single.processBlock (one);
    }

    for (int i = 0; i < kBlock; ++i)
        ASSERT_NEAR (wholeOut.getSample (0, i), singleOut.getSample (0, i), 1.0e-12) << "sample " << i;
}

TEST (DriftingSvf, ResetLeavesRampAndDriftAlone)
{
    DriftingSvf f ("lowShelf");
    f.setMode (DriftingSvf::lowShelf);
    f.setGainRampEnabled (true);
    f.prepare (specAt (44100));
    f.setDriftDepth (2.0);
    f.redrawDrift();
    f.setGain (0.5);
    juce::AudioBuffer<double> b (1, 300);
    for (int i = 0; i < 300; ++i)
        b.setSample (0, i, 0.3);
    f.processBlock (b);

    const double ramp = f.getRampValue(), target = f.getRampTarget(), drift = f.getDriftA();
    f.reset();
    EXPECT_EQ (f.getRampValue(), ramp);
    EXPECT_EQ (f.getRampTarget(), target);
    EXPECT_EQ (f.getDriftA(), drift);

    // The state is cleared: a silent block stays silent.
    juce::AudioBuffer<double> silent (1, 32);
    silent.clear();
    f.processBlock (silent);
    EXPECT_EQ (silent.getMagnitude (0, 32), 0.0);
}

TEST (DriftingSvf, JumpToDriftedGainSettlesTheGlide)
{
    DriftingSvf f ("TXTR");
    f.setGainRampEnabled (true);
    f.prepare (specAt (44100));
    f.variation().setSeed (42);
    f.setDriftDepth (1.0);
    f.redrawDrift();
    f.setGain (0.9);
    f.jumpToDriftedGain();
    EXPECT_DOUBLE_EQ (f.getRampValue(), (1.0 + f.getDriftA()) * 0.9);
    EXPECT_DOUBLE_EQ (f.getInstantGain(), (1.0 + f.getDriftB()) * 0.9);

    // The pending flags were dropped: the next block does not restart the glide.
    juce::AudioBuffer<double> b (1, 64);
    b.clear();
    f.processBlock (b);
    EXPECT_DOUBLE_EQ (f.getRampValue(), (1.0 + f.getDriftA()) * 0.9);
}

//==============================================================================
// A shelf whose gain is 0 passes its input unchanged and only keeps it; when the
// gain opens, its memories must be where they would be had it filtered all along.
// When the cutoff changes while the shelf is silent: halfway through the silence
// (the memories have long forgotten it when the gain opens), in the last silent
// block, or between the last silent block and the one that opens the gain. A shelf
// told not to hold (a measurement copy's) filters its silent blocks instead, to
// the same sound.
enum class CutoffMove
{
    none,
    midway,
    lastSilentBlock,
    asTheGainOpens
};

struct SilentShelfCase
{
    int mode;
    double cutoff;
    double heldSeconds; // at gain 0 before the gain opens
    CutoffMove cutoffMove;
    bool gainRamp;
    bool holds = true;
};

inline std::ostream& operator<< (std::ostream& o, const SilentShelfCase& c)
{
    static const char* const moves[] = { "", "_cutoffMoved", "_cutoffMovedInLastSilentBlock",
                                         "_cutoffMovedAsTheGainOpens" };
    return o << "mode" << c.mode << "_" << c.cutoff << "Hz_held" << c.heldSeconds << "s" << moves[(int) c.cutoffMove]
             << (c.gainRamp ? "_ramp" : "") << (c.holds ? "" : "_filtersWhileSilent");
}

class DriftingSvfSilentShelf : public ::testing::TestWithParam<SilentShelfCase>
{
};

TEST_P (DriftingSvfSilentShelf, OpeningThePathSoundsAsIfItHadFilteredAllAlong)
{
    const auto c = GetParam();
    constexpr double rate = 48000, q = 0.5, openGain = 0.8;
    constexpr int block = 256, channels = 2;
    const int heldBlocks = (int) (c.heldSeconds * rate) / block, totalBlocks = heldBlocks + 40;
    const double movedCutoff = c.cutoff * 1.5;

    DriftingSvf f ("shelf");
    f.setMode (c.mode);
    f.setGainRampEnabled (c.gainRamp);
    f.setHoldsSilentInput (c.holds);
    f.prepare (specAt (rate, channels));
    f.setCutoff (c.cutoff);
    f.setGain (0.0);

    ShelfModel model (c.mode, q, rate, c.cutoff);
    juce::SmoothedValue<double> ramp;
    ramp.reset (DriftingSvf::gainRampSteps);
    ramp.setCurrentAndTargetValue (0.0);
    double instant = 0.0;

    const int moveBlock = c.cutoffMove == CutoffMove::midway            ? heldBlocks / 2
                          : c.cutoffMove == CutoffMove::lastSilentBlock ? heldBlocks - 1
                          : c.cutoffMove == CutoffMove::asTheGainOpens  ? heldBlocks
                                                                        : -1;

    juce::Random noise (9);
    juce::AudioBuffer<double> b (channels, block);
    double worst = 0.0;
    for (int n = 0; n < totalBlocks; ++n)
    {
        if (n == heldBlocks)
        {
            if (c.holds)
            {
                EXPECT_GT (f.getHeldSamples(), 0) << "a silent shelf keeps its input instead of filtering it";
            }
            else
            {
                EXPECT_EQ (f.getHeldSamples(), 0) << "a shelf that does not hold filters every block";
            }
        }
        if (n == moveBlock)
        {
            f.setCutoff (movedCutoff);
            model.tune (movedCutoff);
        }
        if (n == heldBlocks)
        {
            f.setGain (openGain);
            ramp.setTargetValue (openGain);
            instant = openGain;
        }
        fillNoise (b, noise);
        const juce::AudioBuffer<double> input (b);
        f.processBlock (b);

        for (int i = 0; i < block; ++i)
        {
            ramp.skip (channels);
            const double G = c.gainRamp ? ramp.getCurrentValue() : instant;
            for (int ch = 0; ch < channels; ++ch)
            {
                const double want = model.next (ch, input.getSample (ch, i), G);
                worst = std::max (worst, std::abs (b.getSample (ch, i) - want));
            }
        }
    }
    // Far below anything audible (-140 dBFS); the state flush alone stays near 1e-8.
    EXPECT_LT (worst, 1e-7);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, DriftingSvfSilentShelf,
    ::testing::Values (SilentShelfCase { DriftingSvf::lowShelf, 100, 0.1, CutoffMove::none, false },
                       SilentShelfCase { DriftingSvf::lowShelf, 100, 0.1, CutoffMove::none, true },
                       SilentShelfCase { DriftingSvf::highShelf, 8000, 0.1, CutoffMove::midway, false },
                       SilentShelfCase { DriftingSvf::lowShelf, 20, 1.0, CutoffMove::none, true },
                       SilentShelfCase { DriftingSvf::lowShelf, 20, 1.0, CutoffMove::midway, false },
                       SilentShelfCase { DriftingSvf::highShelf, 60, 2.0, CutoffMove::none, false },
                       // The held input must run with the cutoff it came in under.
                       SilentShelfCase { DriftingSvf::lowShelf, 100, 0.1, CutoffMove::asTheGainOpens, false },
                       SilentShelfCase { DriftingSvf::lowShelf, 100, 0.1, CutoffMove::lastSilentBlock, true },
                       SilentShelfCase { DriftingSvf::highShelf, 200, 0.1, CutoffMove::asTheGainOpens, true },
                       SilentShelfCase { DriftingSvf::lowShelf, 20, 1.0, CutoffMove::midway, false, false },
                       SilentShelfCase { DriftingSvf::highShelf, 200, 0.1, CutoffMove::asTheGainOpens, false, false }),
    t618test::PrintedName());

// Mono blocks through a stereo shelf leave the second channel's ring unwritten:
// when the path opens, that channel's memories must start from rest, whatever the
// heap held where the ring was made (here, memory freed full of large values just
// before, which the ring is likely to reuse).
TEST (DriftingSvf, AChannelTheBlocksDoNotCarryOpensFromRest)
{
    constexpr double rate = 8000;
    for (const int mode : { (int) DriftingSvf::lowShelf, (int) DriftingSvf::highShelf })
    {
        const auto ringValues = (size_t) std::ceil (DriftingSvf::holdSeconds * rate) * 2;
        {
            std::vector<double> garbage (ringValues, 1.0e3);
            asm volatile("" : : "r"(garbage.data()) : "memory"); // kept: written, then freed
        }
        DriftingSvf f ("shelf");
        f.setMode (mode);
        f.prepare (specAt (rate, 2));
        f.setCutoff (200.0);
        f.setGain (0.0);

        juce::Random noise (4);
        juce::AudioBuffer<double> mono (1, 256);
        for (int n = 0; n < 4; ++n)
        {
            fillNoise (mono, noise);
            f.processBlock (mono);
        }
        ASSERT_GT (f.getHeldSamples(), 0);

        f.setGain (0.8);
        juce::AudioBuffer<double> stereo (2, 64);
        stereo.clear();
        f.processBlock (stereo);
        EXPECT_EQ (stereo.getMagnitude (1, 0, 64), 0.0) << "mode " << mode;
        EXPECT_EQ (f.getMemories (1), (std::pair<double, double> { 0.0, 0.0 })) << "mode " << mode;
    }
}

//==============================================================================
// Only a gain of exactly 0 silences the filtered path: the smallest step of the
// shelf gain (0.0001) still adds its filtered term, on both sides of 0.
struct SmallShelfGainCase
{
    int mode;
    double cutoff;
    double gain;
    bool gainRamp;
};

inline std::ostream& operator<< (std::ostream& o, const SmallShelfGainCase& c)
{
    return o << "mode" << c.mode << "_" << c.cutoff << "Hz_g" << c.gain << (c.gainRamp ? "_ramp" : "");
}

class DriftingSvfSmallShelfGain : public ::testing::TestWithParam<SmallShelfGainCase>
{
};

TEST_P (DriftingSvfSmallShelfGain, AddsItsFilteredTerm)
{
    const auto c = GetParam();
    constexpr double rate = 48000, q = 0.5;
    constexpr int block = 512, channels = 2;
    // Past the glide from 0 (11025 steps, two per stereo frame) by a few blocks.
    constexpr int blocks = (DriftingSvf::gainRampSteps / channels) / block + 6;

    DriftingSvf f ("shelf");
    f.setMode (c.mode);
    f.setGainRampEnabled (c.gainRamp);
    f.prepare (specAt (rate, channels));
    f.setCutoff (c.cutoff);
    f.setGain (c.gain);

    // The glide is linear from 0 over its steps, advanced once per channel each frame.
    ShelfModel model (c.mode, q, rate, c.cutoff);
    long steps = 0;

    juce::Random noise (17);
    juce::AudioBuffer<double> b (channels, block);
    double worst = 0.0;
    for (int n = 0; n < blocks; ++n)
    {
        fillNoise (b, noise);
        const juce::AudioBuffer<double> input (b);
        f.processBlock (b);

        for (int i = 0; i < block; ++i)
        {
            steps = std::min (steps + channels, (long) DriftingSvf::gainRampSteps);
            const double G = c.gainRamp ? c.gain * (double) steps / DriftingSvf::gainRampSteps : c.gain;
            for (int ch = 0; ch < channels; ++ch)
            {
                const double want = model.next (ch, input.getSample (ch, i), G);
                worst = std::max (worst, std::abs (b.getSample (ch, i) - want));
            }
        }
    }
    EXPECT_DOUBLE_EQ (c.gainRamp ? f.getRampValue() : f.getInstantGain(), c.gain) << "the glide has ended";
    // The filtered term reaches 1e-5 and more here; the state flush leaves far less than this.
    EXPECT_LT (worst, 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Cases, DriftingSvfSmallShelfGain,
                          ::testing::Values (SmallShelfGainCase { DriftingSvf::lowShelf, 200, 0.0001, false },
                                             SmallShelfGainCase { DriftingSvf::lowShelf, 200, -0.0001, true },
                                             SmallShelfGainCase { DriftingSvf::highShelf, 6000, 0.0001, true },
                                             SmallShelfGainCase { DriftingSvf::highShelf, 6000, -0.0001, false }),
                          t618test::PrintedName());
