// The chain's sound does not hang on the blocks the host cuts: the same automation
// rendered in blocks of 1, 32 and 1024 samples comes out the same. The moves land
// where every block size has a boundary, and Tremor Gain stays at 0. The bands are
// switched off and their sections switched out: a band switched off still filters
// with unity bells that drift, and that drift is drawn once a block, so with the
// sections in, every render differed by -71 to -90 dBFS whatever was moved.
// Three things made blocks of 1024 differ besides: the op-amp drive's glide and
// the output section's level raise (around the Hammer's saturators) running on to
// the block's end past the end of their ramps (-28 to -37 and about -60 dBFS), and
// the high-pass filters' fade-in after a move to the other side of the Hammer
// waiting for the next block (-34 to -42 dBFS, -45 to -48 in blocks of 32).
// The Hammer's filters took each new drift at the start of the block their 50 ms
// tick fell in (-60 to -83 dBFS in blocks of 1024). What remains is rounding
// (below -140 dBFS; at 48 kHz with the Hammer -123), so the cases are bound at
// -120 dBFS, those with drift ticks alone at -110. The Hammer's harmonic mix is
// set once a block, as it is meant to be: the case that moves its share keeps
// -70 dBFS (-84 now; Voicing -20 -> -90 reaches -48 dBFS in blocks of 1024).

#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace t618;
using t618test::Setting;
using t618test::TestChain;

namespace
{
struct BlockSizeCase
{
    const char* name;
    double rate;
    std::vector<Setting> initial; // over the bands switched off
    std::vector<Setting> moves;
    double boundDb = -120.0; // the largest difference allowed, dBFS
};

void PrintTo (const BlockSizeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::string caseName (const ::testing::TestParamInfo<BlockSizeCase>& info)
{
    return info.param.name;
}

class ChainBlockSizes : public ::testing::TestWithParam<BlockSizeCase>
{
};

constexpr int kLargest = 1024;

/** The case's automation in blocks of blockSize: the moves come after 20 of the
    largest blocks, then the render runs on until every glide they start has ended
    (the output section's, the longest, takes 2 s). */
std::vector<std::vector<double>> render (const BlockSizeCase& c, int blockSize)
{
    std::vector<Setting> settings {
        { &ids::eq1ActBtn, 0.0f }, { &ids::eq2ActBtn, 0.0f }, { &ids::eq3ActBtn, 0.0f }, { &ids::eq4ActBtn, 0.0f }
    };
    settings.insert (settings.end(), c.initial.begin(), c.initial.end());
    TestChain t ("main", c.rate, kLargest, 2, settings);
    // Out of the chain, not only off (see above), as the panel switches a section out.
    for (int b = 0; b < param::numBands; ++b)
        for (int flag = 0; flag < dsp::ChainControls::engageControlsPerBand; ++flag)
            t.chain.engageFlags[(size_t) (dsp::ChainControls::engageBandFirst (b) + flag)].store (0);
    t.run (20 * kLargest, blockSize);
    for (const auto& [id, value] : c.moves)
        t.set (*id, value);
    t.run ((long long) (2.1 * c.rate), blockSize);
    return t.output;
}
} // namespace

TEST_P (ChainBlockSizes, AMoveSoundsTheSameInBlocksOf1And32And1024)
{
    const auto& c = GetParam();
    const auto reference = render (c, 1);
    for (const int blockSize : { 32, kLargest })
    {
        const auto out = render (c, blockSize);
        double peak = 0.0;
        long long at = 0;
        for (size_t ch = 0; ch < out.size(); ++ch)
            for (size_t i = 0; i < out[ch].size(); ++i)
            {
                const double d = std::abs (out[ch][i] - reference[ch][i]);
                if (! (d <= peak))
                {
                    peak = d;
                    at = (long long) i;
                }
            }
        const double peakDb = peak > 0.0 ? 20.0 * std::log10 (peak) : -400.0;
        EXPECT_LE (peakDb, c.boundDb) << "blocks of " << blockSize << " against blocks of 1: " << peakDb
                                      << " dBFS at sample " << at << " (the move at " << 20 * kLargest << ")";
    }
}

INSTANTIATE_TEST_SUITE_P (
    Voicing, ChainBlockSizes,
    ::testing::Values (
        BlockSizeCase {
            "Up_20_to_100_at_48k", 48000.0, { { &ids::voicingSldr, 20.0f } }, { { &ids::voicingSldr, 100.0f } } },
        BlockSizeCase {
            "Down_100_to_30_at_44k", 44100.0, { { &ids::voicingSldr, 100.0f } }, { { &ids::voicingSldr, 30.0f } } },
        BlockSizeCase {
            "Up_0_to_60_at_96k", 96000.0, { { &ids::voicingSldr, 0.0f } }, { { &ids::voicingSldr, 60.0f } } },
        BlockSizeCase {
            "To_minus_50_at_48k", 48000.0, { { &ids::voicingSldr, 80.0f } }, { { &ids::voicingSldr, -50.0f } } }),
    caseName);

// The output section's level raise glides over 2 s around the Hammer's saturators.
INSTANTIATE_TEST_SUITE_P (
    HammerLevel, ChainBlockSizes,
    ::testing::Values (BlockSizeCase { "Up_minus_100_to_100_at_48k",
                                       48000.0,
                                       { { &ids::hammerActvBtn, 1.0f }, { &ids::voicingSldr, -100.0f } },
                                       { { &ids::voicingSldr, 100.0f } },
                                       -70.0 },
                       BlockSizeCase {
                           "Oversampled_up_0_to_100_at_44k",
                           44100.0,
                           { { &ids::hammerActvBtn, 1.0f }, { &ids::osBtn, 1.0f }, { &ids::voicingSldr, 0.0f } },
                           { { &ids::voicingSldr, 100.0f } } }),
    caseName);

// The high-pass filters fade out, move to the other side of the Hammer and fade in.
INSTANTIATE_TEST_SUITE_P (
    HighPassPosition, ChainBlockSizes,
    ::testing::Values (
        BlockSizeCase {
            "Before_the_Hammer_at_48k", 48000.0, { { &ids::hpfSldr, 5.0f } }, { { &ids::hpfPosBtn, 0.0f } } },
        BlockSizeCase { "Back_after_the_Hammer_at_44k",
                        44100.0,
                        { { &ids::hpfSldr, 7.0f }, { &ids::hpfPosBtn, 0.0f }, { &ids::hammerActvBtn, 1.0f } },
                        { { &ids::hpfPosBtn, 1.0f } } }),
    caseName);

// Moves that glide or crossfade sample by sample, each alone.
INSTANTIATE_TEST_SUITE_P (
    SampleBySample, ChainBlockSizes,
    ::testing::Values (
        BlockSizeCase { "MainOut_up_6_dB_at_48k", 48000.0, {}, { { &ids::outGainSldr, 6.0f } } },
        BlockSizeCase { "TrimOut_down_6_dB_at_44k", 44100.0, {}, { { &ids::trimOutS, -6.0f } } },
        BlockSizeCase { "Mix_to_60_at_48k", 48000.0, {}, { { &ids::mixSldr, 60.0f } } },
        BlockSizeCase {
            "LowShelfGain_at_48k", 48000.0, { { &ids::lsfGainSldr, 0.2f } }, { { &ids::lsfGainSldr, 0.8f } } },
        BlockSizeCase {
            "HighShelfGain_at_96k", 96000.0, { { &ids::hsGainSldr, 0.2f } }, { { &ids::hsGainSldr, 0.8f } } },
        BlockSizeCase {
            "LowShelfFreq_at_44k", 44100.0, { { &ids::lsfGainSldr, 0.8f } }, { { &ids::lsFreqSldr, 400.0f } } },
        BlockSizeCase { "Polarity_at_48k", 48000.0, {}, { { &ids::polBtn, 1.0f } } },
        BlockSizeCase { "Bypass_at_44k", 44100.0, {}, { { &ids::bypassBtn, 1.0f } } },
        BlockSizeCase { "Oversampling_on_at_48k", 48000.0, {}, { { &ids::osBtn, 1.0f } } },
        BlockSizeCase { "HighPassStep_at_48k", 48000.0, {}, { { &ids::hpfSldr, 6.0f } } },
        BlockSizeCase { "LowPassStep_at_44k", 44100.0, {}, { { &ids::lpfSldr, 3.0f } } }),
    caseName);

// The Hammer's filters take each new drift on the sample its 50 ms tick falls on.
INSTANTIATE_TEST_SUITE_P (
    HammerDrift, ChainBlockSizes,
    ::testing::Values (
        BlockSizeCase { "Nothing_moved_at_44k", 44100.0, { { &ids::hammerActvBtn, 1.0f } }, {}, -110.0 },
        BlockSizeCase { "Nothing_moved_at_48k", 48000.0, { { &ids::hammerActvBtn, 1.0f } }, {}, -110.0 },
        BlockSizeCase {
            "TxType_2_at_48k", 48000.0, { { &ids::hammerActvBtn, 1.0f } }, { { &ids::txEmuSldr, 2.0f } }, -110.0 },
        BlockSizeCase {
            "Hammer_on_at_44k", 44100.0, { { &ids::voicingSldr, 50.0f } }, { { &ids::hammerActvBtn, 1.0f } }, -110.0 }),
    caseName);
