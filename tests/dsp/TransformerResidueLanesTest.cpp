/*
 * Runs the tremor and drive residue loops of each listed instruction set on a filled scratch
 * block, then works out every output again, one value at a time, and compares the two. The
 * expected values are computed from t.w, and for the drive t.amp, after the loop has run, so the
 * check relies on the loops writing t.r and leaving those inputs alone. The seed follows the
 * length, which makes a failure repeatable.
 */
#include <gtest/gtest.h>

#include "common/SimdLevels.h"
#include "dsp/TransformerSteps.h"
#include "dsp/VectorLoops.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

using namespace t618::dsp;

//==============================================================================
// The residue loops take the tanh rise in the widest register a build has: every
// level's table must give what the scalar steps give, bit for bit, for every
// value and every length (full registers and the scalar tail), including the
// clamps' edges and values that are not finite.
namespace
{
constexpr int kValues = transformer::kMaxLanes * transformer::kChunk;

/** Side-chain values from silence to far beyond the clamps, and the odd ones. */
void fillSideChain (transformer::Scratch& t, std::uint32_t seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<double> exponent (-30.0, 3.0), unit (0.0, 1.0);
    for (int i = 0; i < kValues; ++i)
    {
        // The exponent is drawn evenly, not the value, so tiny magnitudes come up as often as
        // large ones: -3 gives 0.001 and 2 gives 100.
        const double magnitude = std::pow (10.0, exponent (random));
        t.w[i] = unit (random) < 0.5 ? -magnitude : magnitude;
        t.amp[i] = std::abs (t.w[i]) * unit (random);
        t.r[i] = unit (random) * 1.5;
    }
    const double odd[] = { 0.0,
                           -0.0,
                           8.0,
                           -8.0,
                           8.000000000000002,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::denorm_min(),
                           1.0e300 };
    // A stride of 5 shares no factor with 4 or 8, so the odd values move through the lanes: of
    // eight, indices 1, 6, 11 and 16 take lanes 1, 6, 3 and 0. The last index is 46, so only
    // lengths from 47 up reach all ten. amp was derived before this and stays finite where w is
    // not.
    for (int k = 0; k < (int) std::size (odd); ++k)
        t.w[5 * k + 1] = odd[k];
}

bool sameBits (double a, double b)
{
    // With ==, 0.0 and -0.0 would pass as equal and a NaN would never match itself; comparing the
    // bits settles both.
    std::uint64_t x, y;
    std::memcpy (&x, &a, sizeof (x));
    std::memcpy (&y, &b, sizeof (y));
    return x == y;
}

class ResidueLanes : public ::testing::TestWithParam<simd::Level>
{
};
} // namespace

TEST_P (ResidueLanes, TremorResidueIsTheScalarStepsBitForBit)
{
    const auto& loops = VectorLoops::forLevel (GetParam());
    const double drive = 2.5, bias = std::tanh (0.15), offset = 0.0, invDrive = 1.0 / 2.5;
    // With four lanes, 7 is one full register and a tail of 3; with eight, 127 is 15 registers and
    // a tail of 7.
    for (const int len : { 1, 3, 4, 7, 8, 9, 64, 127, kValues })
    {
        transformer::Scratch t {};
        fillSideChain (t, (std::uint32_t) len);
        loops.tremorResidue (len, drive, bias, offset, invDrive, t);
        for (int i = 0; i < len; ++i)
        {
            const double expected = (transformer::tanhRise (drive * t.w[i], bias) + offset) * invDrive - t.w[i];
            ASSERT_TRUE (sameBits (t.r[i], expected))
                << "length " << len << ", value " << i << ": " << t.r[i] << " against " << expected;
        }
    }
}

TEST_P (ResidueLanes, DriveResidueIsTheScalarStepsBitForBit)
{
    const auto& loops = VectorLoops::forLevel (GetParam());
    // The entries fall from 1 without repeating (index 100 holds 0.5), so reading a wrong index
    // changes the gain.
    std::array<double, 513> table {};
    for (size_t i = 0; i < table.size(); ++i)
        table[i] = 1.0 / (1.0 + 0.01 * (double) i);
    const double drive = 4.0, bias = std::tanh (0.15), invDrive = 0.25, halfPiDrive = drive * 1.5707963267948966;
    for (const int len : { 1, 5, 8, 13, 64, kValues })
    {
        transformer::Scratch t {};
        fillSideChain (t, 77u + (std::uint32_t) len);
        loops.driveResidue (len, drive, halfPiDrive, bias, invDrive, table.data(), t);
        for (int i = 0; i < len; ++i)
        {
            const double gain = transformer::describingFromTable (table.data(), halfPiDrive * t.amp[i]);
            const double expected = transformer::tanhRise (drive * t.w[i], bias) * invDrive - gain * t.w[i];
            ASSERT_TRUE (sameBits (t.r[i], expected))
                << "length " << len << ", value " << i << ": " << t.r[i] << " against " << expected;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Levels, ResidueLanes, ::testing::ValuesIn (t618test::simdLevels()),
                          [] (const ::testing::TestParamInfo<simd::Level>& levelInfo)
                          { return std::string (t618test::nameOf (levelInfo.param)); });
