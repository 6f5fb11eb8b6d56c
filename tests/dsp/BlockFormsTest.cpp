// The block and multi-channel paths must give exactly what the per-sample and
// per-channel paths give: they only reorder independent work.

#include <gtest/gtest.h>

#include "dsp/DelayLine.h"
#include "dsp/OutputSection.h"
#include "dsp/RateContext.h"
#include "dsp/Saturation.h"
#include "dsp/TransformerStages.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
// One pass is 727 samples. The odd sizes and the single sample keep block edges from falling at
// regular places.
constexpr int kBlockSizes[] { 37, 1, 64, 99, 150, 3, 100, 256, 17 };

// Two sines whose sum stays within 0.9. The channel number shifts the phase of the slower one, so
// mixing up two channels would show in the comparison.
double signalAt (int i, int channel)
{
    return 0.7 * std::sin (0.031 * i + channel) + 0.2 * std::sin (0.57 * i);
}

struct WalkCase
{
    // In samples; the short-ring test caps it at 20.
    int delay;
    const char* name;
};

class DelayLineBlockWalk : public ::testing::TestWithParam<WalkCase>
{
};

// A ring of 100 samples wraps many times over; blocks that only advance the
// ring (replace off) are mixed in.
TEST_P (DelayLineBlockWalk, MatchesPushAndPopAcrossWraps)
{
    DelayLine block (4), single (4);
    block.prepare ({ 100.0, 512, 2 });
    single.prepare ({ 100.0, 512, 2 });
    block.setDelaySamples (-1, (double) GetParam().delay);
    single.setDelaySamples (-1, (double) GetParam().delay);

    int pos = 0;
    for (int round = 0; round < 4; ++round)
    {
        for (size_t b = 0; b < std::size (kBlockSizes); ++b)
        {
            const int n = kBlockSizes[b];
            // In round 0 replace is off for blocks 1, 4 and 7, and the pattern shifts by one each
            // round, so over the rounds each size runs with it both on and off.
            const bool replace = (b + (size_t) round) % 3 != 1;

            for (int ch = 0; ch < 2; ++ch)
            {
                std::vector<double> x ((size_t) n), expected ((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    x[(size_t) i] = signalAt (pos + i, ch);
                    // The reference pushes and pops even when replace is off, which keeps its ring
                    // in step with the block one. The expected output is then the input itself.
                    single.push (ch, x[(size_t) i]);
                    const double popped = single.pop (ch);
                    expected[(size_t) i] = replace ? popped : x[(size_t) i];
                }

                block.processChannel (ch, x.data(), n, replace);
                // The vectors are compared for exact equality, with no tolerance, since both paths
                // should do the same arithmetic.
                ASSERT_EQ (x, expected) << "round " << round << " block " << b << " channel " << ch;
            }

            // Advanced after both channels are done, so that both read the same stretch of the
            // signal.
            pos += n;
        }
    }
}

// A ring of the delay plus one block of 32 is walked by both channels in step; full
// blocks keep it in order, while short ones move its write place away from the start.
TEST_P (DelayLineBlockWalk, ChannelsInStepMatchPushAndPopInAShortRing)
{
    // The cases of 63 and 99 both become 20 here, for a ring of 20 + 32 = 52 samples.
    const int delay = std::min (GetParam().delay, 20);
    DelayLine block (4), single (4);
    block.prepare ({ 48000.0, 32, 2 }, delay);
    single.prepare ({ 48000.0, 32, 2 }, delay);
    block.setDelaySamples (-1, (double) delay);
    single.setDelaySamples (-1, (double) delay);

    // The 7 takes the running total off the multiples of 32, the 1 and the 25 shift it again, and
    // the 31 brings it back: the four short blocks add up to 64.
    constexpr int kShortRingBlocks[] { 32, 32, 7, 32, 1, 32, 32, 25, 32, 32, 31, 32 };
    int pos = 0;
    for (size_t b = 0; b < std::size (kShortRingBlocks); ++b)
    {
        const int n = kShortRingBlocks[b];
        // Off for blocks 2, 6 and 10, which are 7, 32 and 31 samples long, so both short and full
        // blocks go through without replacement.
        const bool replace = b % 4 != 2;
        std::vector<double> x[2], expected[2];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                x[ch].push_back (signalAt (pos + i, ch));
                single.push (ch, x[ch].back());
                const double popped = single.pop (ch);
                expected[ch].push_back (replace ? popped : x[ch].back());
            }

        // The pointers are taken after the vectors are filled, because push_back can move their
        // storage.
        double* channels[] = { x[0].data(), x[1].data() };
        block.processChannels (channels, 2, n, replace);
        ASSERT_EQ (x[0], expected[0]) << "block " << b;
        ASSERT_EQ (x[1], expected[1]) << "block " << b;
        pos += n;
    }
}

// With the ring of 100 samples in the first test, 99 is the longest delay used.
INSTANTIATE_TEST_SUITE_P (Delays, DelayLineBlockWalk,
                          ::testing::Values (WalkCase { 0, "none" }, WalkCase { 1, "one" }, WalkCase { 7, "seven" },
                                             WalkCase { 63, "sixtyThree" }, WalkCase { 99, "fullRing" }),
                          [] (const auto& p) { return std::string (p.param.name); });

struct UnitCase
{
    // The named cases use 1 for the fold and 0 for the cubic.
    int mode;
    // The drive a unit starts with and the one it moves to. A zero as the second lets a fold run
    // into idle, a zero as the first lets it start from there.
    float firstDrive, secondDrive;
    const char* name;
};

class SaturationChannels : public ::testing::TestWithParam<UnitCase>
{
};

// Both channels through processChannels against each channel through processBlock,
// over a ramp, a held drive and (where the case asks) an idle fold.
TEST_P (SaturationChannels, MatchProcessBlockPerChannel)
{
    const auto& c = GetParam();
    // The units are given pointers to these contexts, which are declared first and so destroyed
    // last.
    RateContext contextA, contextB;
    contextA.setSampleRate (48000.0);
    contextB.setSampleRate (48000.0);
    SaturationUnit a (&contextA), b (&contextB);

    for (auto* unit : { &a, &b })
    {
        unit->prepare (48000.0);
        unit->setMode (c.mode);
        unit->setSmootherCutoff (25.0f);
        unit->setDrive (c.firstDrive);
    }

    int pos = 0;
    // The second part changes the drive without a new prepare, so the trackers go on from where
    // the first part left them. Each part runs 12 * 727 = 8724 samples, about 182 ms, which leaves
    // room for a ramp and a held drive.
    for (int part = 0; part < 2; ++part)
    {
        if (part == 1)
        {
            a.setDrive (c.secondDrive);
            b.setDrive (c.secondDrive);
        }

        for (int round = 0; round < 12; ++round)
        {
            for (const int n : kBlockSizes)
            {
                std::vector<double> xa[2], xb[2];
                for (int ch = 0; ch < 2; ++ch)
                {
                    xa[ch].resize ((size_t) n);
                    for (int i = 0; i < n; ++i)
                        xa[ch][(size_t) i] = 1.8 * signalAt (pos + i, ch);
                    // Copied before any processing, as both units work in place.
                    xb[ch] = xa[ch];
                }

                double* ptrs[2] = { xa[0].data(), xa[1].data() };
                a.processChannels (ptrs, 2, n);
                // Channel 0 runs through the whole block before channel 1 starts. This can match
                // the joint call only if each channel's drive moves on its own; a shared ramp
                // would already be a block further on for channel 1.
                for (int ch = 0; ch < 2; ++ch)
                    b.processBlock (xb[ch].data(), n, ch);

                ASSERT_EQ (xa[0], xb[0]) << "part " << part << " round " << round;
                ASSERT_EQ (xa[1], xb[1]) << "part " << part << " round " << round;
                pos += n;
            }
        }
    }

    // The trackers are compared as well, because a difference in their state may not yet have
    // reached the output.
    EXPECT_EQ (a.getTracker (0).getState(), b.getTracker (0).getState());
    EXPECT_EQ (a.getTracker (1).getState(), b.getTracker (1).getState());
}

INSTANTIATE_TEST_SUITE_P (Units, SaturationChannels,
                          ::testing::Values (UnitCase { 1, 0.9f, 0.05f, "foldRamping" },
                                             UnitCase { 1, 0.6f, 0.0f, "foldToIdle" },
                                             UnitCase { 1, 0.0f, 0.7f, "foldFromIdle" },
                                             UnitCase { 0, 0.9f, 0.0f, "cubic" }),
                          [] (const auto& p) { return std::string (p.param.name); });

// A number of fold units with the drives of a unit case.
struct FoldsCase
{
    int units;
    UnitCase drives;
};

class SaturationJointFolds : public ::testing::TestWithParam<FoldsCase>
{
};

// Fold units stepping together (one loop for all their trackers) against each unit's
// own processChannels, every other unit's drive a step behind: over ramps, held
// drives, idle folds and chunks longer than the joint loop takes. Two units go
// through processFoldPair, more through processFolds, the last one a sample short
// at times (units of unequal lengths each run alone).
TEST_P (SaturationJointFolds, MatchEachUnitAlone)
{
    const int count = GetParam().units;
    const auto& c = GetParam().drives;
    RateContext context;
    context.setSampleRate (48000.0);
    std::vector<std::unique_ptr<SaturationUnit>> joint, alone;
    // The first half of the loop fills joint and the second fills alone, with the same settings
    // for the same u. With three units, i = 4 is unit 1 of alone.
    for (int i = 0; i < 2 * count; ++i)
    {
        auto& units = i < count ? joint : alone;
        const int u = i % count;
        units.push_back (std::make_unique<SaturationUnit> (&context));
        units.back()->prepare (48000.0);
        units.back()->setMode (1);
        // Cutoffs of 20, 25, 30 and 35 give each unit its own ramp, so a joint loop that swapped
        // two trackers would be noticed.
        units.back()->setSmootherCutoff (20.0f + 5.0f * (float) u);
        units.back()->setDrive (u % 2 == 0 ? c.firstDrive : c.secondDrive);
    }

    constexpr int kSizes[] { 256, 37, 1, 300, 255, 64, 256, 512, 17 };
    int pos = 0;
    for (int part = 0; part < 3; ++part)
    {
        for (int u = 0; u < count && part > 0; ++u)
        {
            // Part 1 swaps the drives between even and odd units, and part 2 brings all to the
            // first drive. With 0.6 and 0, unit 0 goes 0.6, 0, 0.6 while unit 1 goes 0, 0.6 and
            // then holds.
            const float drive = part == 2 || u % 2 == 1 ? c.firstDrive : c.secondDrive;
            joint[(size_t) u]->setDrive (drive);
            alone[(size_t) u]->setDrive (drive);
        }

        for (int round = 0; round < 8; ++round)
            for (const int n : kSizes)
            {
                // Indexed by side (0 joint, 1 alone), unit and channel. The arrays hold four
                // units, which is the most a case may ask for.
                std::vector<double> x[2][4][2];
                int lengths[4];
                for (int u = 0; u < count; ++u)
                {
                    // In rounds 1, 4 and 7 the last of three or four units is one sample short,
                    // and a block of 1 leaves it with none. Pairs keep equal lengths because
                    // processFoldPair takes a single n.
                    lengths[u] = u == count - 1 && count > 2 && round % 3 == 1 ? std::max (0, n - 1) : n;
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        x[0][u][ch].resize ((size_t) lengths[u]);
                        // The level rises from 1.2 to 2.1 over four units, so that their outputs
                        // differ.
                        for (int i = 0; i < lengths[u]; ++i)
                            x[0][u][ch][(size_t) i] = (1.2 + 0.3 * u) * signalAt (pos + i, ch);
                        x[1][u][ch] = x[0][u][ch];
                    }
                }

                double* ptrs[2][4][2];
                SaturationUnit* units[4];
                double* const* channels[4];
                for (int u = 0; u < count; ++u)
                {
                    for (int side = 0; side < 2; ++side)
                        for (int ch = 0; ch < 2; ++ch)
                            ptrs[side][u][ch] = x[side][u][ch].data();
                    units[u] = joint[(size_t) u].get();
                    channels[u] = ptrs[0][u];
                    alone[(size_t) u]->processChannels (ptrs[1][u], 2, lengths[u]);
                }
                if (count == 2)
                    SaturationUnit::processFoldPair (*units[0], channels[0], *units[1], channels[1], n);
                else
                    SaturationUnit::processFolds (units, channels, lengths, count);

                for (int u = 0; u < count; ++u)
                    for (int ch = 0; ch < 2; ++ch)
                        ASSERT_EQ (x[0][u][ch], x[1][u][ch])
                            << "part " << part << " round " << round << " unit " << u << " channel " << ch;
                // This moves on by n even where the last unit was a sample short. Its signal then
                // skips a sample, but on both sides alike.
                pos += n;
            }
    }

    for (int u = 0; u < count; ++u)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (joint[(size_t) u]->getTracker (ch).getState(), alone[(size_t) u]->getTracker (ch).getState());
}

// GoogleTest needs a unique name for each case of a suite, and only drives.name is used here, so
// the number of units has to be part of that name.
INSTANTIATE_TEST_SUITE_P (Units, SaturationJointFolds,
                          ::testing::Values (FoldsCase { 2, { 1, 0.9f, 0.05f, "pairRamping" } },
                                             FoldsCase { 2, { 1, 0.6f, 0.0f, "pairToIdle" } },
                                             FoldsCase { 2, { 1, 0.0f, 0.7f, "pairFromIdle" } },
                                             FoldsCase { 3, { 1, 0.9f, 0.05f, "threeRamping" } },
                                             FoldsCase { 4, { 1, 0.9f, 0.05f, "fourRamping" } },
                                             FoldsCase { 4, { 1, 0.6f, 0.0f, "fourToIdle" } },
                                             FoldsCase { 4, { 1, 0.0f, 0.7f, "fourFromIdle" } }),
                          [] (const auto& p) { return std::string (p.param.drives.name); });

// The output saturators on a stereo block (worked as a pipeline of chunks) against
// each channel through a one-channel section (unit after unit over the block), over
// blocks longer and shorter than a chunk and a voicing change that moves the drives.
TEST (OutputSectionChannels, StereoMatchesMono)
{
    RateContext context;
    context.setSampleRate (48000.0);
    OutputSection stereo (context), left (context), right (context);
    // All three are prepared for 1200 samples, the largest block below; only the number of
    // channels differs.
    stereo.prepare ({ 48000.0, 1200, 2 }, 0.0f);
    left.prepare ({ 48000.0, 1200, 1 }, 0.0f);
    right.prepare ({ 48000.0, 1200, 1 }, 0.0f);
    LinearRamp on;
    on.reset (1, 1.0);

    constexpr int kSizes[] { 1024, 37, 700, 256, 1, 513, 1200 };
    int pos = 0;
    for (int part = 0; part < 2; ++part)
        for (int round = 0; round < 6; ++round)
            for (const int n : kSizes)
            {
                // Round 0 sends the settings before each of its blocks, and to all three sections,
                // as one left out would drift away from the others. The later rounds run on
                // without any setter, and the voicing moves from 0 to 45 when part 1 begins.
                if (round == 0)
                    for (auto* s : { &stereo, &left, &right })
                    {
                        s->setVoicing (part == 0 ? 0.0f : 45.0f);
                        s->setGainPair (part == 0 ? 6.0 : 6.0 + 3.0 * round, 6.0 + 3.0 * round);
                    }
                juce::AudioBuffer<double> both (2, n), one[2] { { 1, n }, { 1, n } };
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        both.setSample (ch, i, 0.4 * signalAt (pos + i, ch));
                        one[ch].setSample (0, i, 0.4 * signalAt (pos + i, ch));
                    }

                stereo.processBaseRate (both, n, on, false);
                left.processBaseRate (one[0], n, on, false);
                right.processBaseRate (one[1], n, on, false);
                // Compared sample by sample rather than as whole blocks, so that a failure names
                // the first sample that differs.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (both.getSample (ch, i), one[ch].getSample (0, i))
                            << "part " << part << " round " << round << " channel " << ch << " sample " << i;
                pos += n;
            }
}

// Each channel of a multi-channel buffer against the same signal through a
// one-channel stage: channels are worked in pairs, and an odd one alone.
template <typename Stage, typename Setup>
void checkChannelsMatchMono (Setup&& setup)
{
    // Two channels make one pair; three make a pair and a single one. Each count starts with fresh
    // stages, so no state carries over.
    for (const int channels : { 2, 3 })
    {
        Stage multi;
        std::vector<std::unique_ptr<Stage>> mono;
        setup (multi);
        multi.prepare ({ 48000.0, 512, (juce::uint32) channels });

        for (int ch = 0; ch < channels; ++ch)
        {
            mono.push_back (std::make_unique<Stage>());
            // The same setup runs on each stage before its prepare, in the order used for the
            // multi-channel one; a different order could leave them in different states.
            setup (*mono.back());
            mono.back()->prepare ({ 48000.0, 512, 1 });
        }

        int pos = 0;
        for (int round = 0; round < 10; ++round)
        {
            for (const int n : kBlockSizes)
            {
                juce::AudioBuffer<double> all (channels, n);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        all.setSample (ch, i, (0.2 + 0.3 * ch) * signalAt (pos + i, ch));

                juce::AudioBuffer<double> one (1, n);
                // The multi-channel stage works in place, so the mono input below is computed
                // again from the formula, not read back from this buffer.
                multi.process (all);

                for (int ch = 0; ch < channels; ++ch)
                {
                    // One buffer serves the channels in turn and is filled anew for each. Levels
                    // of 0.2, 0.5 and 0.8 keep the channels apart.
                    for (int i = 0; i < n; ++i)
                        one.setSample (0, i, (0.2 + 0.3 * ch) * signalAt (pos + i, ch));
                    mono[(size_t) ch]->process (one);

                    // A failed ASSERT leaves only this helper, not the test that called it, so the
                    // callers do nothing after the call.
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (all.getSample (ch, i), one.getSample (0, i))
                            << channels << " channels, channel " << ch << ", round " << round << ", sample " << i;
                }

                pos += n;
            }
        }
    }
}

TEST (TransformerChannels, TremorChannelsMatchMono)
{
    // The setup is a callable, not a set of values, because the two stage types are configured
    // through different members.
    checkChannelsMatchMono<TremorStage> (
        [] (TremorStage& s)
        {
            s.centreHz.setCurrentAndTargetValue (120.0);
            s.bellGainDb.setCurrentAndTargetValue (3.0);
            s.bellDepthDb.setCurrentAndTargetValue (4.0);
            s.harmonicMix.setCurrentAndTargetValue (0.8);
        });
}

TEST (TransformerChannels, DriveChannelsMatchMono)
{
    checkChannelsMatchMono<TransformerDrive> ([] (TransformerDrive& s) { s.setMix (0.7); });
}
} // namespace
