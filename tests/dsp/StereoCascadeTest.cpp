#include <gtest/gtest.h>

#include "CascadeCases.h"
#include "common/DoubleBits.h"
#include "common/SimdLevels.h"
#include "dsp/BiquadPair.h"

#include <algorithm>
#include <array>
#include <vector>

using namespace t618::dsp;
using t618test::bitsOf;

namespace
{
// A different stable section for each k and variant, on each side.
BiquadCoefficients sectionCoefficients (int k, int variant, int side)
{
    const double d = 0.013 * variant + 0.029 * side;
    return { 0.9 + 0.01 * k + d, -1.7 + 0.05 * k + d, 0.8 - 0.02 * k - d, -1.6 + 0.07 * k + d, 0.7 - 0.03 * k - d };
}

using Case = t618test::CascadeCase;
using t618test::cascadeNoise;

class StereoCascade : public ::testing::TestWithParam<Case>
{
};

// The lengths the spans of a block are cut into, in turn (the last one shortened).
constexpr std::array<int, 8> spanLengths { 5, 1, 2, 13, 3, 32, 7, 64 };

void checkAgainstPlainBiquads (const Case& test)
{
    const auto [count, n] = test;
    StereoBiquad engine[CascadePlan::maxSections];
    StereoBiquad* sections[CascadePlan::maxSections];
    BiquadRun plain[2][CascadePlan::maxSections];
    for (int k = 0; k < count; ++k)
    {
        for (int side = 0; side < 2; ++side)
        {
            const auto c = sectionCoefficients (k, 0, side);
            engine[k].coefficients.setSide (side, c);
            engine[k].z1[side] = 0.01 * (k + 1) + 0.003 * side;
            engine[k].z2[side] = -0.02 * (k + 1) + 0.005 * side;
            plain[side][k] = { c.b0, c.b1, c.b2, c.a1, c.a2, engine[k].z1[side], engine[k].z2[side] };
        }
        sections[k] = &engine[k];
    }

    CascadePlan plan;
    plan.setSections (sections, count);
    for (int round = 0; round < 3; ++round)
    {
        std::array<std::vector<double>, 2> x { cascadeNoise (n, 7u + (unsigned) round),
                                               cascadeNoise (n, 101u + (unsigned) round) };
        auto expected = x;

        // Round 0 runs the block as one span; the others cut it, each span after the
        // first changing one section's coefficients on both sides.
        int offset = 0;
        for (int span = 0; offset < n; ++span)
        {
            const int length =
                round == 0 ? n : std::min (n - offset, spanLengths[(size_t) (span + round) % spanLengths.size()]);
            if (round > 0 && span > 0)
            {
                const int k = (span + round) % count;
                auto& lanes = plan.coefficientsFor (k);
                for (int side = 0; side < 2; ++side)
                {
                    const auto c = sectionCoefficients (k, span + 3 * round, side);
                    lanes.setSide (side, c);
                    plain[side][k].b0 = c.b0;
                    plain[side][k].b1 = c.b1;
                    plain[side][k].b2 = c.b2;
                    plain[side][k].a1 = c.a1;
                    plain[side][k].a2 = c.a2;
                }
            }
            plan.addSpan (length, 0u);
            for (int side = 0; side < 2; ++side)
                for (int k = 0; k < count; ++k)
                    biquadRun (plain[side][k], expected[(size_t) side].data() + offset, length);
            offset += length;
        }
        plan.run (x[0].data(), x[1].data(), 2);

        for (int side = 0; side < 2; ++side)
        {
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (bitsOf (x[(size_t) side][(size_t) i]), bitsOf (expected[(size_t) side][(size_t) i]))
                    << "round " << round << " side " << side << " sample " << i;
            for (int k = 0; k < count; ++k)
            {
                ASSERT_EQ (bitsOf (engine[k].z1[side]), bitsOf (plain[side][k].z1))
                    << "round " << round << " side " << side << " section " << k;
                ASSERT_EQ (bitsOf (engine[k].z2[side]), bitsOf (plain[side][k].z2))
                    << "round " << round << " side " << side << " section " << k;
            }
        }
    }
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (int sections = 1; sections <= CascadePlan::maxSections; ++sections)
        for (const int samples : { 1, 2, 3, 4, 5, 6, 7, 9, 16, 31, 32, 33, 64, 127, 200 })
            cases.push_back ({ sections, samples });
    return cases;
}
} // namespace

// Both channels run their sections side by side in the lanes of a register; every
// section of each channel must still round as a plain biquad does, and keep its
// memories, from span to span and block to block, at every instruction set.
TEST_P (StereoCascade, MatchesPlainBiquadsOnEachChannelBitForBit)
{
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        t618test::ScopedSimdLevel forced (level);
        checkAgainstPlainBiquads (GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, StereoCascade, ::testing::ValuesIn (allCases()), t618test::cascadeCaseName);
