/*
 * Exercises the silence gate at two levels. The first tests feed a bare gate hand-made block
 * reports of input silence, output peak and length, and check when it starts to rest and what ends
 * that rest. The later ones run a whole processor on silent blocks until its own gate rests, then
 * check that silence stays exact zero and that a sound or a parameter change gets the chain
 * running again. Both levels count time in the same fixed-size blocks, so the rest time is reached
 * after a known number of calls.
 */
#include <gtest/gtest.h>

#include "ProcessorRun.h"
#include "core/PluginProcessor.h"
#include "core/SilenceGate.h"
#include "model/Identifiers.h"

#include <cmath>
#include <memory>

using namespace t618;
using namespace t618::core;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 480; // 10 ms

/** Blocks of kBlock until the rest time has passed. */
constexpr int blocksToRest()
{
    // Rounds up, so a partial block counts as a whole one: a rest of 1000 samples would give (1000
    // + 479) / 480 = 3 blocks, as two cover only 960.
    return ((int) (SilenceGate::restSeconds * kRate) + kBlock - 1) / kBlock;
}

struct GateCase
{
    const char* name;
    bool inputSilent;
    double outputPeak;
    bool rests;
};

class SilenceGateRule : public ::testing::TestWithParam<GateCase>
{
};
} // namespace

// Only digital silence in and quiet out, for the whole rest time, lets the chain rest.
TEST_P (SilenceGateRule, RestsOnlyAfterSilenceInAndQuietOut)
{
    const auto& c = GetParam();
    SilenceGate gate;
    gate.prepare (kRate);
    // Stops one block short, which by the rounding in blocksToRest() is still less than the rest
    // time; the next noteRun() is the one that reaches it.
    for (int b = 0; b < blocksToRest() - 1; ++b)
        gate.noteRun (c.inputSilent, c.outputPeak, kBlock);
    EXPECT_FALSE (gate.isResting()) << "not before the rest time";
    gate.noteRun (c.inputSilent, c.outputPeak, kBlock);
    EXPECT_EQ (gate.isResting(), c.rests);
}

// The two smallest non-zero peaks bracket the quiet limit: 0.9e-7 must pass and 1.0e-6 must not.
// NaN has to count as not quiet, though it compares false with every limit. The last argument
// supplies the test name suffixes, which must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P (Cases, SilenceGateRule,
                          ::testing::Values (GateCase { "SilentAndQuiet", true, 0.0, true },
                                             GateCase { "SilentAndJustQuiet", true, 0.9e-7, true },
                                             GateCase { "SilentButRinging", true, 1.0e-6, false },
                                             GateCase { "SilentButNaN", true, std::nan (""), false },
                                             GateCase { "NotSilent", false, 0.0, false }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (SilenceGate, ASoundOrAWakeUpBreaksTheRest)
{
    SilenceGate gate;
    gate.prepare (kRate);
    const auto rest = [&]
    {
        for (int b = 0; b < blocksToRest(); ++b)
            gate.noteRun (true, 0.0, kBlock);
    };

    rest();
    ASSERT_TRUE (gate.isResting());
    EXPECT_TRUE (gate.takeRest (true)) << "silence passes";
    // The call itself ends the rest, as the next check shows, so the order of these two takeRest()
    // calls matters.
    EXPECT_FALSE (gate.takeRest (false)) << "a sound runs the chain";
    EXPECT_FALSE (gate.isResting());

    rest();
    ASSERT_TRUE (gate.isResting());
    gate.wake();
    EXPECT_FALSE (gate.takeRest (true)) << "a change runs the chain";
    // A single quiet block must not be enough here: wake() has to discard the time counted
    // earlier, not just clear the resting state.
    gate.noteRun (true, 0.0, kBlock);
    EXPECT_FALSE (gate.isResting()) << "and it counts the rest time again";
    rest();
    EXPECT_TRUE (gate.isResting());

    gate.prepare (kRate);
    EXPECT_FALSE (gate.isResting()) << "a preparation wakes it";
}

namespace
{
void runSilence (PluginProcessor& p, int blocks)
{
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        // processBlock() writes its output into the same buffer, so without this the next block
        // would be fed the chain's last output instead of silence.
        buffer.clear();
        p.processBlock (buffer, midi);
    }
}
} // namespace

// A stopped transport: the host goes on handing every instance silent blocks.
TEST (ChainRest, TheChainRestsInTheSilenceAHostHandsIt)
{
    auto p = t618test::makeProcessor (kRate, kBlock);
    runSilence (*p, 2 * blocksToRest() + 20); // the factory default's glides settle first
    EXPECT_TRUE (p->getSilenceGate().isResting());

    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    buffer.clear();
    p->processBlock (buffer, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (buffer.findMinMax (ch, 0, kBlock), juce::Range<float> (0.0f, 0.0f)) << "silence stays silence";
}

TEST (ChainRest, SoundWakesTheChainAtOnce)
{
    auto p = t618test::makeProcessor (kRate, kBlock);
    runSilence (*p, 2 * blocksToRest() + 20);
    ASSERT_TRUE (p->getSilenceGate().isResting());

    // Its first block runs through the chain: the chain's latency delays it.
    juce::AudioBuffer<float> buffer (2, kBlock);
    juce::MidiBuffer midi;
    buffer.clear();
    for (int ch = 0; ch < 2; ++ch)
        buffer.setSample (ch, 0, 0.5f);
    p->processBlock (buffer, midi);
    EXPECT_FALSE (p->getSilenceGate().isResting());
    const int latency = p->getLatencySamples();
    // Keeps the searched range below non-empty: the click at sample 0 can only appear in this
    // block if the delay is shorter than 480 samples.
    ASSERT_LT (latency, kBlock);
    if (latency > 0)
    {
        EXPECT_EQ (buffer.getSample (0, 0), 0.0f) << "the click comes out late, as the chain delays it";
    }
    EXPECT_GT (buffer.getMagnitude (0, latency, kBlock - latency), 0.1f) << "and it comes out";
}

TEST (ChainRest, AChangedParameterWakesTheChain)
{
    auto p = t618test::makeProcessor (kRate, kBlock);
    runSilence (*p, 2 * blocksToRest() + 20);
    ASSERT_TRUE (p->getSilenceGate().isResting());

    t618test::setPlain (*p, ids::eq2GainSldr, 6.0f);
    // One block is enough to see the wake-up, and too short for the gate to come to rest again.
    runSilence (*p, 1);
    EXPECT_FALSE (p->getSilenceGate().isResting()) << "the chain runs the change out";
    runSilence (*p, 2 * blocksToRest());
    EXPECT_TRUE (p->getSilenceGate().isResting()) << "and rests again";
}
