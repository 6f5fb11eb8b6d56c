#include <gtest/gtest.h>

#include "CascadeCases.h"
#include "common/DoubleBits.h"
#include "common/SimdLevels.h"
#include "dsp/BiquadPair.h"

#include <ostream>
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

using Case = t618test::CascadeCase;
using t618test::cascadeNoise;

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
        auto x = cascadeNoise (2 * n, 7u + (unsigned) round);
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
                          t618test::cascadeCaseName);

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

namespace
{
/** Plans over one channel: their sections, and whether the signal is so quiet that
    the memories fall under the flush threshold. */
struct PlanCase
{
    int sections;
    bool quiet;
};

void PrintTo (const PlanCase& test, std::ostream* os)
{
    *os << test.sections << " sections" << (test.quiet ? ", quiet" : ", loud");
}

/** Spans on a 16-sample grid that starts `offset` samples into its first step,
    `total` samples in all, as a gliding engine lays them out. */
std::vector<int> gridSpans (int total, int offset)
{
    std::vector<int> spans;
    for (int done = 0, step = 16 - offset; done < total; step = 16)
    {
        spans.push_back (std::min (step, total - done));
        done += spans.back();
    }
    return spans;
}

/** The span layouts every case runs: blocks of 1 to 200 samples on the grid, and
    short spans (at and under the four-lane kernel's depth) among long ones. */
std::vector<std::vector<int>> spanLayouts()
{
    std::vector<std::vector<int>> layouts;
    for (const int total : { 1, 2, 3, 4, 5, 7, 16, 17, 31, 32, 33, 48, 64, 100, 199, 200 })
        for (const int offset : { 0, 5, 15 })
            layouts.push_back (gridSpans (total, offset));
    for (const auto& spans : std::vector<std::vector<int>> {
             { 1, 1, 1 }, { 1, 2, 3, 1, 5 }, { 3, 3, 3, 3 }, { 2, 16, 2, 16, 2 }, { 17, 5, 200 } })
        layouts.push_back (spans);
    // Spans no shorter than two or four sections' pipeline, which then runs on
    // across the edges: at that depth exactly, just over it, and blocks as long as
    // a plan holds.
    for (const auto& spans :
         std::vector<std::vector<int>> { { 2, 2, 2 }, { 2, 5, 3, 2 }, { 4, 4, 4, 4 }, { 5, 4, 6, 4 }, { 4, 7, 2, 9 } })
        layouts.push_back (spans);
    layouts.push_back (gridSpans (512, 0));
    layouts.push_back (gridSpans (480, 13));
    return layouts;
}

void checkPlanAgainstPlainBiquads (const PlanCase& test, const std::vector<int>& spans)
{
    const int count = test.sections;
    const std::uint32_t all = (1u << count) - 1u;
    StereoBiquad engine[CascadePlan::maxSections];
    StereoBiquad* sections[CascadePlan::maxSections];
    BiquadRun plain[CascadePlan::maxSections];
    const double scale = test.quiet ? 1.0e-13 : 1.0;
    for (int k = 0; k < count; ++k)
    {
        const auto c = sectionCoefficients (k);
        engine[k].coefficients.setSide (0, c);
        engine[k].coefficients.setSide (1, c);
        engine[k].z1[0] = 0.01 * (k + 1) * scale;
        engine[k].z2[0] = -0.02 * (k + 1) * scale;
        // The other lane is left to hold what it holds.
        engine[k].z1[1] = engine[k].z2[1] = 1.0e-12;
        sections[k] = &engine[k];
        plain[k] = { c.b0, c.b1, c.b2, c.a1, c.a2, engine[k].z1[0], engine[k].z2[0] };
    }

    CascadePlan plan;
    plan.setSections (sections, count);
    int total = 0;
    for (const int n : spans)
        total += n;
    auto x = cascadeNoise (total, 11u + (unsigned) spans.size());
    for (auto& v : x)
        v *= scale;
    auto expected = x;

    int offset = 0;
    for (size_t j = 0; j < spans.size(); ++j)
    {
        const int n = spans[j];
        // Each span writes some sections and leaves the others on their coefficients
        // from before; each flushes some.
        const std::uint32_t written = j % 3 == 2 ? 0u : (j % 2 == 0 ? all : (0b0101u & all));
        const std::uint32_t flush = j % 3 == 0 ? all : (j % 3 == 1 ? 0b1010u : 0b0110u) & all;
        for (int k = 0; k < count; ++k)
            if (((written >> k) & 1u) != 0)
            {
                const auto c = sectionCoefficients (k + (int) j + 1);
                plan.coefficientsFor (k).setSide (0, c);
                plain[k].b0 = c.b0;
                plain[k].b1 = c.b1;
                plain[k].b2 = c.b2;
                plain[k].a1 = c.a1;
                plain[k].a2 = c.a2;
            }
        plan.addSpan (n, flush);
        for (int k = 0; k < count; ++k)
        {
            biquadRun (plain[k], expected.data() + offset, n);
            if (((flush >> k) & 1u) != 0)
                flushSmallPair (plain[k].z1, plain[k].z2);
        }
        offset += n;
    }
    plan.run (x.data(), nullptr, 1);

    for (int i = 0; i < total; ++i)
        ASSERT_EQ (bitsOf (x[(size_t) i]), bitsOf (expected[(size_t) i])) << "sample " << i;
    for (int k = 0; k < count; ++k)
    {
        EXPECT_EQ (bitsOf (engine[k].z1[0]), bitsOf (plain[k].z1)) << "section " << k;
        EXPECT_EQ (bitsOf (engine[k].z2[0]), bitsOf (plain[k].z2)) << "section " << k;
        EXPECT_EQ (engine[k].z1[1], 1.0e-12) << "section " << k;
        EXPECT_EQ (engine[k].coefficients.b0[0], plain[k].b0) << "section " << k;
    }
}
} // namespace

class MonoPlan : public ::testing::TestWithParam<PlanCase>
{
};

// A plan over one channel may run whole in one call, not through the plan's walk
// over its spans: every section must still round as a plain biquad does over each span,
// take each span's coefficients and flush when its span is done, at every
// instruction set. Quiet plans bring the memories under the flush threshold.
TEST_P (MonoPlan, MatchesPlainBiquadsSpanBySpan)
{
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        t618test::ScopedSimdLevel forced (level);
        for (const auto& spans : spanLayouts())
        {
            SCOPED_TRACE (::testing::PrintToString (spans));
            checkPlanAgainstPlainBiquads (GetParam(), spans);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, MonoPlan,
                          ::testing::Values (PlanCase { 1, false }, PlanCase { 1, true }, PlanCase { 2, false },
                                             PlanCase { 2, true }, PlanCase { 3, false }, PlanCase { 3, true },
                                             PlanCase { 4, false }, PlanCase { 4, true }),
                          [] (const auto& test) {
                              return std::to_string (test.param.sections) + "Sections"
                                     + (test.param.quiet ? "Quiet" : "Loud");
                          });
