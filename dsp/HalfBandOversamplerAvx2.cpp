// The half-band oversampler's kernels in AVX2 registers: four lanes in one. The
// pairs take the 128-bit half of the same instruction set, instantiated for SSE4.2
// so that no copy of them can stand in for the SSE2 build's.

#include "dsp/HalfBandLanes.h"

#include <immintrin.h>

namespace t618::dsp
{
namespace
{
struct Avx2Lanes
{
    using Two = xsimd::batch<double, xsimd::sse4_2>;
    using Four = xsimd::batch<double, xsimd::avx2>;
};
} // namespace

namespace halfband
{
/** The halves of a register joined and split in place: xsimd has no operation for
    it, and through memory the way down costs 18 instructions a sample more. */
template <>
struct Halves<Avx2Lanes::Four, Avx2Lanes::Two>
{
    static Avx2Lanes::Four of (const Avx2Lanes::Two& low, const Avx2Lanes::Two& high) noexcept
    {
        return _mm256_set_m128d (high, low);
    }
    static void split (const Avx2Lanes::Four& x, Avx2Lanes::Two& low, Avx2Lanes::Two& high) noexcept
    {
        low = _mm256_castpd256_pd128 (x);
        high = _mm256_extractf128_pd (x, 1);
    }
};
} // namespace halfband

extern const HalfBandKernels halfBandKernelsAvx2 = halfband::kernelsFor<Avx2Lanes>();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
