// The bands' designs in AVX2 registers: two jobs' four lanes in one (a single
// job fills both halves).

#include "dsp/BandDesignLanes.h"
#include "dsp/InstructionsAvx2.h"

namespace t618::dsp
{
namespace
{
struct Avx2DesignLanes
{
    using Four = xsimd::batch<double, xsimd::avx2>;
    static constexpr bool hasFour = true;

    /** The lanes of two jobs, the first in the low half. */
    static Four join (const double* low, const double* high) noexcept
    {
        using Avx2 = instructions::Avx2;
        return Avx2::join (Avx2::Pair::load_aligned (low), Avx2::Pair::load_aligned (high));
    }
    /** The halves back to the jobs' places (a null place is skipped). */
    static void split (const Four& x, double* low, double* high) noexcept
    {
        using Avx2 = instructions::Avx2;
        if (low != nullptr)
            Avx2::Pair (Avx2::lowHalf (x)).store_aligned (low);
        if (high != nullptr)
            Avx2::Pair (Avx2::highHalf (x)).store_aligned (high);
    }
};
} // namespace

extern const BandDesignKernels bandDesignKernelsAvx2 { &banddesign::designPairsOn<Avx2DesignLanes>,
                                                       &banddesign::designPeaksOn<Avx2DesignLanes> };
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
