// The bands' designs in AVX2 registers: two jobs' four lanes in one (a single
// job fills both halves).

#include "dsp/BandDesignLanes.h"

#include <immintrin.h>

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
        return _mm256_set_m128d (_mm_load_pd (high), _mm_load_pd (low));
    }
    /** The halves back to the jobs' places (a null place is skipped). */
    static void split (const Four& x, double* low, double* high) noexcept
    {
        if (low != nullptr)
            _mm_store_pd (low, _mm256_castpd256_pd128 (x));
        if (high != nullptr)
            _mm_store_pd (high, _mm256_extractf128_pd (x, 1));
    }
};
} // namespace

extern const BandDesignKernels bandDesignKernelsAvx2 { &banddesign::designPairsOn<Avx2DesignLanes>,
                                                       &banddesign::designPeaksOn<Avx2DesignLanes> };
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
