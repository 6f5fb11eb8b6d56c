// The chain's oversampler against the framework's half-band polyphase IIR
// oversampler it stands in for (maximum quality, integer latency): the same
// latency, and the same samples bit for bit, up and down, over blocks of changing
// length, with the upsampled block changed in between as the chain's sections
// change it, and across a reset.

#include <gtest/gtest.h>

#include "common/SimdLevels.h"
#include "common/TestNames.h"
#include "dsp/HalfBandOversampler.h"

#include <cmath>
#include <ostream>
#include <vector>

using namespace t618::dsp;

namespace
{
struct OversamplerCase
{
    int order;
    int channels;
    int blockChannels;      // the blocks handed in may have fewer channels than prepared
    bool sse2Lanes = false; // the SSE2 kernels where the processor would take AVX2 ones

    friend std::ostream& operator<< (std::ostream& os, const OversamplerCase& c)
    {
        return os << "order " << c.order << " channels " << c.channels << " blocks of " << c.blockChannels;
    }
};

class HalfBandOversamplerMatchesFramework : public ::testing::TestWithParam<OversamplerCase>
{
};

/** A sine pair with a little noise and a few loud samples, so the filters' memories
    cover a wide range (and reach the snap-to-zero threshold in the silent tail). */
double sourceSample (int channel, int i)
{
    if (i > 3000)
        return 0.0;
    const double noise = std::sin (12.9898 * i + 78.233 * channel) * 43758.5453;
    return 0.6 * std::sin (0.031 * i + channel) + 0.05 * (noise - std::floor (noise)) + (i % 611 == 0 ? 3.0 : 0.0);
}
} // namespace

TEST_P (HalfBandOversamplerMatchesFramework, SameLatencyAndSamples)
{
    const auto c = GetParam();
    const auto level = c.sse2Lanes ? t618::dsp::simd::Level::sse2 : t618::dsp::simd::detected();
    const t618test::ScopedSimdLevel lanes (level);
    constexpr int maxBlock = 96;
    juce::dsp::Oversampling<double> reference ((size_t) c.channels, (size_t) c.order,
                                               juce::dsp::Oversampling<double>::filterHalfBandPolyphaseIIR, true, true);
    HalfBandOversampler oversampler (c.channels, c.order);
    reference.initProcessing (maxBlock);
    oversampler.initProcessing (maxBlock);

    EXPECT_EQ (oversampler.getLatencyInSamples(), reference.getLatencyInSamples());
    EXPECT_EQ (oversampler.getOversamplingFactor(), reference.getOversamplingFactor());

    juce::AudioBuffer<double> a (c.blockChannels, maxBlock), b (c.blockChannels, maxBlock);
    const int lengths[] = { 96, 1, 17, 64, 95, 2, 33 };
    int pos = 0;
    for (int round = 0; round < 60; ++round)
    {
        if (round == 40)
        {
            reference.reset();
            oversampler.reset();
        }
        const int n = lengths[round % 7];
        for (int ch = 0; ch < c.blockChannels; ++ch)
            for (int i = 0; i < n; ++i)
                a.setSample (ch, i, sourceSample (ch, pos + i));
        b.makeCopyOf (a, true);
        pos += n;

        juce::dsp::AudioBlock<double> blockA (a.getArrayOfWritePointers(), (size_t) c.blockChannels, (size_t) n);
        juce::dsp::AudioBlock<double> blockB (b.getArrayOfWritePointers(), (size_t) c.blockChannels, (size_t) n);
        auto upA = reference.processSamplesUp (blockA);
        auto upB = oversampler.processSamplesUp (blockB);
        ASSERT_EQ (upB.getNumSamples(), upA.getNumSamples());
        ASSERT_EQ (upB.getNumChannels(), upA.getNumChannels());
        for (size_t ch = 0; ch < upA.getNumChannels(); ++ch)
            for (size_t i = 0; i < upA.getNumSamples(); ++i)
            {
                ASSERT_EQ (upB.getSample ((int) ch, (int) i), upA.getSample ((int) ch, (int) i))
                    << "up, round " << round << " channel " << ch << " sample " << i;
                // What a section does to the upsampled block in between.
                const double shaped = std::tanh (1.3 * upA.getSample ((int) ch, (int) i));
                upA.setSample ((int) ch, (int) i, shaped);
                upB.setSample ((int) ch, (int) i, shaped);
            }

        reference.processSamplesDown (blockA);
        oversampler.processSamplesDown (blockB);
        for (int ch = 0; ch < c.blockChannels; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (b.getSample (ch, i), a.getSample (ch, i))
                    << "down, round " << round << " channel " << ch << " sample " << i;
    }
}

namespace
{
std::vector<OversamplerCase> casesIn (bool sse2Lanes)
{
    std::vector<OversamplerCase> cases { { 0, 2, 2 }, { 1, 2, 2 }, { 2, 2, 2 }, { 3, 2, 2 },
                                         { 2, 1, 1 }, { 1, 1, 1 }, { 2, 3, 3 }, { 2, 2, 1 } };
    for (auto& c : cases)
        c.sse2Lanes = sse2Lanes;
    return cases;
}
} // namespace

INSTANTIATE_TEST_SUITE_P (OrdersAndChannels, HalfBandOversamplerMatchesFramework, ::testing::ValuesIn (casesIn (false)),
                          t618test::PrintedName());
// The same in the SSE2 kernels, which a processor with AVX2 would not run otherwise.
INSTANTIATE_TEST_SUITE_P (OrdersAndChannelsInSse2Lanes, HalfBandOversamplerMatchesFramework,
                          ::testing::ValuesIn (casesIn (true)), t618test::PrintedName());
