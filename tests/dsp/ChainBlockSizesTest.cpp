// The chain's sound does not hang on the blocks the host cuts: the same automation
// rendered in blocks of 1, 32 and 1024 samples comes out the same. The moves land
// where every block size has a boundary, and the bands are off, so the band drift
// (drawn once a block, and so bound to the blocks) stays out of it. A drive glide
// that ran on to the block's end, past the end of its ramp, made blocks of 1024
// differ by -28 to -37 dBFS; smaller block-bound terms of about -80 dBFS remain.

#include <gtest/gtest.h>

#include "ChainTestSupport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace t618;
using t618test::TestChain;

namespace
{
struct BlockSizeCase
{
    const char* name;
    double rate;
    float voicingFrom, voicingTo;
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

/** The case's automation in blocks of blockSize: the voicing moves after 20 of the
    largest blocks, then the render runs on until every glide it starts has ended
    (the output section's, the longest, takes 2 s). */
std::vector<std::vector<double>> render (const BlockSizeCase& c, int blockSize)
{
    TestChain t ("main", c.rate, kLargest, 2,
                 { { &ids::eq1ActBtn, 0.0f },
                   { &ids::eq2ActBtn, 0.0f },
                   { &ids::eq3ActBtn, 0.0f },
                   { &ids::eq4ActBtn, 0.0f },
                   { &ids::voicingSldr, c.voicingFrom } });
    t.run (20 * kLargest, blockSize);
    t.set (ids::voicingSldr, c.voicingTo);
    t.run ((long long) (2.1 * c.rate), blockSize);
    return t.output;
}
} // namespace

TEST_P (ChainBlockSizes, AVoicingMoveSoundsTheSameInBlocksOf1And32And1024)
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
        EXPECT_LE (peakDb, -70.0) << "blocks of " << blockSize << " against blocks of 1: " << peakDb
                                  << " dBFS at sample " << at << " (the move at " << 20 * kLargest << ")";
    }
}

INSTANTIATE_TEST_SUITE_P (Voicing, ChainBlockSizes,
                          ::testing::Values (BlockSizeCase { "Up_20_to_100_at_48k", 48000.0, 20.0f, 100.0f },
                                             BlockSizeCase { "Down_100_to_30_at_44k", 44100.0, 100.0f, 30.0f },
                                             BlockSizeCase { "Up_0_to_60_at_96k", 96000.0, 0.0f, 60.0f },
                                             BlockSizeCase { "To_minus_50_at_48k", 48000.0, 80.0f, -50.0f }),
                          caseName);
