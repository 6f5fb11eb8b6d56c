#include <gtest/gtest.h>

#include "common/DoubleBits.h"
#include "common/SimdLevels.h"
#include "dsp/BiquadPair.h"

#include <vector>

using namespace t618::dsp;
using t618test::bitsOf;

namespace
{
// A different stable section for each k, with memories that are not at rest.
BiquadCoefficients sectionCoefficients (int k)
{
    return { 0.9 + 0.01 * k, -1.7 + 0.05 * k, 0.8 - 0.02 * k, -1.6 + 0.07 * k, 0.7 - 0.03 * k };
}

std::vector<double> noise (int n, unsigned seed)
{
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
    {
        seed = seed * 1664525u + 1013904223u;
        v = (double) (seed >> 8) / (double) (1u << 24) - 0.5;
    }
    return x;
}

struct Case
{
    int sections, samples;
};

class MonoCascade : public ::testing::TestWithParam<Case>
{
};

void checkAgainstPlainBiquads (const Case& test)
{
    const auto [count, n] = test;
    StereoBiquad engine[CascadePlan::maxSections];
    StereoBiquad* sections[CascadePlan::maxSections];
    BiquadRun plain[CascadePlan::maxSections];
    for (int k = 0; k < count; ++k)
    {
        const auto c = sectionCoefficients (k);
        engine[k].coefficients.setSide (0, c);
        engine[k].coefficients.setSide (1, c);
        engine[k].z1[0] = 0.01 * (k + 1);
        engine[k].z2[0] = -0.02 * (k + 1);
        sections[k] = &engine[k];
        plain[k] = { c.b0, c.b1, c.b2, c.a1, c.a2, engine[k].z1[0], engine[k].z2[0] };
    }

    CascadePlan plan;
    plan.setSections (sections, count);
    for (int round = 0; round < 3; ++round)
    {
        auto x = noise (2 * n, 7u + (unsigned) round);
        auto expected = x;
        // Two spans, the second with new coefficients for the last section.
        const auto changed = sectionCoefficients (count + round);
        plan.addSpan (n, 0u);
        plan.coefficientsFor (count - 1).setSide (0, changed);
        plan.addSpan (n, 0u);
        plan.run (x.data(), nullptr, 1);

        for (int k = 0; k < count; ++k)
            biquadRun (plain[k], expected.data(), n);
        plain[count - 1].b0 = changed.b0;
        plain[count - 1].b1 = changed.b1;
        plain[count - 1].b2 = changed.b2;
        plain[count - 1].a1 = changed.a1;
        plain[count - 1].a2 = changed.a2;
        for (int k = 0; k < count; ++k)
            biquadRun (plain[k], expected.data() + n, n);

        for (int i = 0; i < 2 * n; ++i)
            ASSERT_EQ (bitsOf (x[(size_t) i]), bitsOf (expected[(size_t) i])) << "round " << round << " sample " << i;
        for (int k = 0; k < count; ++k)
        {
            EXPECT_EQ (bitsOf (engine[k].z1[0]), bitsOf (plain[k].z1)) << "section " << k;
            EXPECT_EQ (bitsOf (engine[k].z2[0]), bitsOf (plain[k].z2)) << "section " << k;
        }
    }
}
} // namespace

// One channel runs its sections in the lanes of a register at once; every section
// must still round as a plain biquad does, and keep its memories, from span to
// span, at every instruction set.
TEST_P (MonoCascade, MatchesPlainBiquadsBitForBit)
{
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        t618test::ScopedSimdLevel forced (level);
        checkAgainstPlainBiquads (GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, MonoCascade,
                          ::testing::Values (Case { 1, 1 }, Case { 1, 17 }, Case { 2, 1 }, Case { 2, 2 },
                                             Case { 2, 32 }, Case { 3, 1 }, Case { 3, 5 }, Case { 3, 32 },
                                             Case { 4, 1 }, Case { 4, 2 }, Case { 4, 3 }, Case { 4, 4 }, Case { 4, 5 },
                                             Case { 4, 33 }),
                          [] (const auto& test) {
                              return std::to_string (test.param.sections) + "Sections"
                                     + std::to_string (test.param.samples) + "Samples";
                          });

// A mono engine flushes the tiny memories of its one lane, and no other.
TEST (MonoCascade, FlushesItsOwnLaneOnly)
{
    StereoBiquad engine;
    StereoBiquad* sections[] = { &engine };
    engine.z1[0] = 1.0e-12;
    engine.z2[0] = -1.0e-12;
    engine.z1[1] = 1.0e-12;
    engine.z2[1] = 1.0e-12;
    runWholeSpan (sections, 1, nullptr, nullptr, 0, 1);
    EXPECT_EQ (engine.z1[0], 0.0);
    EXPECT_EQ (engine.z2[0], 0.0);
    EXPECT_EQ (engine.z1[1], 1.0e-12);
    EXPECT_EQ (engine.z2[1], 1.0e-12);
}
