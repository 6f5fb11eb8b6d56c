/*
 * Checks that run-time dispatch hands out the kernel build belonging to the SIMD level in force.
 * Each kernel set is reduced to the address it currently picks and a table of its builds indexed
 * by level, so one parameterized suite covers all sets by comparing addresses, without running a
 * kernel.
 */
#include <gtest/gtest.h>

#include "common/SimdLevels.h"
#include "dsp/BandDesignKernels.h"
#include "dsp/HalfBandKernels.h"
#include "dsp/MonoCascade.h"
#include "dsp/VectorLoops.h"

#include <ostream>
#include <string>

using namespace t618::dsp;
using t618::dsp::simd::Level;

namespace
{
/** A set of kernels picked by level, and its build for each level. */
struct KernelSet
{
    const char* name;
    const void* (*chosen)();
    const void* built[3]; // sse2, avx2, avx512
};

void PrintTo (const KernelSet& set, std::ostream* os)
{
    *os << set.name;
}

// Sets other than VectorLoops repeat their AVX2 build in the third place, so at the avx512 level
// they are expected to pick AVX2.
const KernelSet kSets[] {
    { "VectorLoops",
      [] { return static_cast<const void*> (&VectorLoops::chosen()); },
      { &vectorLoopsSse2, &vectorLoopsAvx2, &vectorLoopsAvx512 } },
    { "BandDesignKernels",
      [] { return static_cast<const void*> (&BandDesignKernels::chosen()); },
      { &bandDesignKernelsSse2, &bandDesignKernelsAvx2, &bandDesignKernelsAvx2 } },
    { "HalfBandKernels",
      [] { return static_cast<const void*> (&HalfBandKernels::chosen()); },
      { &halfBandKernelsSse2, &halfBandKernelsAvx2, &halfBandKernelsAvx2 } },
    { "MonoCascadeKernels",
      [] { return static_cast<const void*> (&MonoCascadeKernels::chosen()); },
      { &monoCascadeKernelsSse2, &monoCascadeKernelsAvx2, &monoCascadeKernelsAvx2 } },
};
} // namespace

class SimdDispatch : public ::testing::TestWithParam<KernelSet>
{
};

TEST_P (SimdDispatch, AForcedLevelPicksItsOwnBuild)
{
    const auto& set = GetParam();
    for (const auto level : t618test::simdLevels())
    {
        SCOPED_TRACE (t618test::nameOf (level));
        // The level holds while this object lives, so the check must stay in its scope.
        const t618test::ScopedSimdLevel forced (level);
        EXPECT_EQ (set.chosen(), set.built[(int) level]);
    }
}

TEST_P (SimdDispatch, WithNothingForcedTheWidestBuildRuns)
{
    const auto& set = GetParam();
    // Relies on simdLevels() listing levels from narrow to wide.
    EXPECT_EQ (set.chosen(), set.built[(int) t618test::simdLevels().back()]);
}

INSTANTIATE_TEST_SUITE_P (Sets, SimdDispatch, ::testing::ValuesIn (kSets),
                          [] (const ::testing::TestParamInfo<KernelSet>& p) { return std::string (p.param.name); });

TEST (SimdDispatchLevel, AForcedLevelNeverPassesTheProcessors)
{
    // On a processor without AVX-512 the request must fall back to the detected level.
    const t618test::ScopedSimdLevel forced (Level::avx512);
    EXPECT_EQ (simd::current(), simd::detected());
}
