// The block and multi-channel paths must give exactly what the per-sample and
// per-channel paths give: they only reorder independent work.

#include <gtest/gtest.h>

#include "dsp/DelayLine.h"
#include "dsp/RateContext.h"
#include "dsp/Saturation.h"
#include "dsp/TransformerStages.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace t618;
using namespace t618::dsp;

namespace
{
constexpr int kBlockSizes[] { 37, 1, 64, 99, 150, 3, 100, 256, 17 };

double signalAt (int i, int channel)
{
    return 0.7 * std::sin (0.031 * i + channel) + 0.2 * std::sin (0.57 * i);
}

struct WalkCase
{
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
            const bool replace = (b + (size_t) round) % 3 != 1;

            for (int ch = 0; ch < 2; ++ch)
            {
                std::vector<double> x ((size_t) n), expected ((size_t) n);
                for (int i = 0; i < n; ++i)
                {
                    x[(size_t) i] = signalAt (pos + i, ch);
                    single.push (ch, x[(size_t) i]);
                    const double popped = single.pop (ch);
                    expected[(size_t) i] = replace ? popped : x[(size_t) i];
                }

                block.processChannel (ch, x.data(), n, replace);
                ASSERT_EQ (x, expected) << "round " << round << " block " << b << " channel " << ch;
            }

            pos += n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Delays, DelayLineBlockWalk,
                          ::testing::Values (WalkCase { 0, "none" }, WalkCase { 1, "one" }, WalkCase { 7, "seven" },
                                             WalkCase { 63, "sixtyThree" }, WalkCase { 99, "fullRing" }),
                          [] (const auto& p) { return std::string (p.param.name); });

struct UnitCase
{
    int mode;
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
    RateContext contextA, contextB;
    contextA.setSampleRate (48000.0);
    contextB.setSampleRate (48000.0);
    P_939 a (&contextA), b (&contextB);

    for (auto* unit : { &a, &b })
    {
        unit->prepare (48000.0);
        unit->setMode (c.mode);
        unit->setSmootherCutoff (25.0f);
        unit->setDrive (c.firstDrive);
    }

    int pos = 0;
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
                    xb[ch] = xa[ch];
                }

                double* ptrs[2] = { xa[0].data(), xa[1].data() };
                a.processChannels (ptrs, 2, n);
                for (int ch = 0; ch < 2; ++ch)
                    b.processBlock (xb[ch].data(), n, ch);

                ASSERT_EQ (xa[0], xb[0]) << "part " << part << " round " << round;
                ASSERT_EQ (xa[1], xb[1]) << "part " << part << " round " << round;
                pos += n;
            }
        }
    }

    EXPECT_EQ (a.getTracker (0).getState(), b.getTracker (0).getState());
    EXPECT_EQ (a.getTracker (1).getState(), b.getTracker (1).getState());
}

INSTANTIATE_TEST_SUITE_P (Units, SaturationChannels,
                          ::testing::Values (UnitCase { 1, 0.9f, 0.05f, "foldRamping" },
                                             UnitCase { 1, 0.6f, 0.0f, "foldToIdle" },
                                             UnitCase { 1, 0.0f, 0.7f, "foldFromIdle" },
                                             UnitCase { 0, 0.9f, 0.0f, "cubic" }),
                          [] (const auto& p) { return std::string (p.param.name); });

class SaturationFoldPair : public ::testing::TestWithParam<UnitCase>
{
};

// Two fold units stepping together (the one loop for both trackers) against each
// unit's own processChannels, with the second unit's drive a step behind the first's:
// over ramps, held drives, idle folds and chunks longer than the joint loop takes.
TEST_P (SaturationFoldPair, MatchesEachUnitAlone)
{
    const auto& c = GetParam();
    RateContext context;
    context.setSampleRate (48000.0);
    std::vector<std::unique_ptr<P_939>> units;
    for (int i = 0; i < 4; ++i)
    {
        units.push_back (std::make_unique<P_939> (&context));
        units.back()->prepare (48000.0);
        units.back()->setMode (1);
        units.back()->setSmootherCutoff (20.0f + 5.0f * (float) (i & 1));
        units.back()->setDrive (i % 2 == 0 ? c.firstDrive : c.secondDrive);
    }

    constexpr int kSizes[] { 256, 37, 1, 300, 255, 64, 256, 512, 17 };
    int pos = 0;
    for (int part = 0; part < 3; ++part)
    {
        if (part == 1)
            for (int i = 0; i < 4; ++i)
                units[(size_t) i]->setDrive (i % 2 == 0 ? c.secondDrive : c.firstDrive);
        if (part == 2)
            for (int i = 0; i < 4; ++i)
                units[(size_t) i]->setDrive (c.firstDrive);

        for (int round = 0; round < 8; ++round)
            for (const int n : kSizes)
            {
                std::vector<double> x[4][2];
                for (int lane = 0; lane < 4; ++lane)
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        x[lane][ch].resize ((size_t) n);
                        for (int i = 0; i < n; ++i)
                            x[lane][ch][(size_t) i] = (1.2 + 0.3 * lane) * signalAt (pos + i, ch);
                    }
                for (int lane = 2; lane < 4; ++lane)
                    for (int ch = 0; ch < 2; ++ch)
                        x[lane][ch] = x[lane - 2][ch];
                double* joint[2][2] = { { x[0][0].data(), x[0][1].data() }, { x[1][0].data(), x[1][1].data() } };
                double* alone[2][2] = { { x[2][0].data(), x[2][1].data() }, { x[3][0].data(), x[3][1].data() } };

                P_939::processFoldPair (*units[0], joint[0], *units[1], joint[1], n);
                units[2]->processChannels (alone[0], 2, n);
                units[3]->processChannels (alone[1], 2, n);

                for (int lane = 0; lane < 2; ++lane)
                    for (int ch = 0; ch < 2; ++ch)
                        ASSERT_EQ (x[lane][ch], x[lane + 2][ch])
                            << "part " << part << " round " << round << " unit " << lane << " channel " << ch;
                pos += n;
            }
    }

    for (int lane = 0; lane < 2; ++lane)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (units[(size_t) lane]->getTracker (ch).getState(),
                       units[(size_t) lane + 2]->getTracker (ch).getState());
}

INSTANTIATE_TEST_SUITE_P (Units, SaturationFoldPair,
                          ::testing::Values (UnitCase { 1, 0.9f, 0.05f, "ramping" },
                                             UnitCase { 1, 0.6f, 0.0f, "toIdle" },
                                             UnitCase { 1, 0.0f, 0.7f, "fromIdle" }),
                          [] (const auto& p) { return std::string (p.param.name); });

// Each channel of a multi-channel buffer against the same signal through a
// one-channel stage: channels are worked in pairs, and an odd one alone.
template <typename Stage, typename Setup>
void checkChannelsMatchMono (Setup&& setup)
{
    for (const int channels : { 2, 3 })
    {
        Stage multi;
        std::vector<std::unique_ptr<Stage>> mono;
        setup (multi);
        multi.prepare ({ 48000.0, 512, (juce::uint32) channels });

        for (int ch = 0; ch < channels; ++ch)
        {
            mono.push_back (std::make_unique<Stage>());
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
                multi.process (all);

                for (int ch = 0; ch < channels; ++ch)
                {
                    for (int i = 0; i < n; ++i)
                        one.setSample (0, i, (0.2 + 0.3 * ch) * signalAt (pos + i, ch));
                    mono[(size_t) ch]->process (one);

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
    checkChannelsMatchMono<TransformerDrive> ([] (TransformerDrive& s) { s.mix = 0.7; });
}
} // namespace
