#pragma once

// The transformer stages' tanh rise (dsp/TransformerSteps.h) over a register of
// samples, for their loops (dsp/TransformerLoops.h) in each instruction set's
// build: the widest register that build has, and in each lane the same steps as
// the scalar form, so every build and the scalar tails round alike. Widened by the
// compiler alone, the scalar form's clamps and rounding took twice the instructions.

#include "dsp/FastMath.h"

#include <immintrin.h>
#include <xsimd/xsimd.hpp>

namespace t618::dsp::transformer
{
namespace
{
#if defined(__AVX512F__)
using Wide = xsimd::batch<double, xsimd::avx512f>;
#elif defined(__AVX2__)
using Wide = xsimd::batch<double, xsimd::avx2>;
#else
using Wide = xsimd::batch<double, xsimd::sse2>;
#endif

/** The truncation of c (within +-2^30 + 1/2) to an integer k, as a double, and
    2^k built from k's bits as fast::expSplit builds it. */
inline void truncateAndScale (const Wide& c, Wide& k, Wide& scale) noexcept
{
#if defined(__AVX512F__)
    const __m256i ki = _mm512_cvttpd_epi32 (c);
    k = _mm512_cvtepi32_pd (ki);
    const __m512i biased = _mm512_cvtepi32_epi64 (_mm256_add_epi32 (ki, _mm256_set1_epi32 (1023)));
    scale = _mm512_castsi512_pd (_mm512_slli_epi64 (biased, 52));
#elif defined(__AVX2__)
    const __m128i ki = _mm256_cvttpd_epi32 (c);
    k = _mm256_cvtepi32_pd (ki);
    const __m256i biased = _mm256_cvtepi32_epi64 (_mm_add_epi32 (ki, _mm_set1_epi32 (1023)));
    scale = _mm256_castsi256_pd (_mm256_slli_epi64 (biased, 52));
#else
    const __m128i ki = _mm_cvttpd_epi32 (c);
    k = _mm_cvtepi32_pd (ki);
    // Only the low 12 bits survive the shift: widening by zeros serves as well as by the sign.
    const __m128i biased = _mm_unpacklo_epi32 (_mm_add_epi32 (ki, _mm_set1_epi32 (1023)), _mm_setzero_si128());
    scale = _mm_castsi128_pd (_mm_slli_epi64 (biased, 52));
#endif
}

/** fast::expSplit in lanes. */
inline void expSplitLanes (const Wide& y, Wide& scale, Wide& em1r) noexcept
{
    using namespace fast::detail;
    constexpr double limit = (double) kRoundLimit;

    // roundToInt: clamped (NaN to the lower bound; max and min answer their second
    // operand for NaN), half away from zero, truncated.
    const Wide x = y * Wide (kLog2e);
    const Wide c = xsimd::min (xsimd::max (x, Wide (-limit)), Wide (limit));
    Wide k;
    truncateAndScale (c + xsimd::select (c < Wide (0.0), Wide (-0.5), Wide (0.5)), k, scale);

    Wide r = y - k * Wide (kLn2Hi);
    r -= k * Wide (kLn2Lo);

    Wide p (1.0 / 479001600.0);
    p = p * r + Wide (1.0 / 39916800.0);
    p = p * r + Wide (1.0 / 3628800.0);
    p = p * r + Wide (1.0 / 362880.0);
    p = p * r + Wide (1.0 / 40320.0);
    p = p * r + Wide (1.0 / 5040.0);
    p = p * r + Wide (1.0 / 720.0);
    p = p * r + Wide (1.0 / 120.0);
    p = p * r + Wide (1.0 / 24.0);
    p = p * r + Wide (1.0 / 6.0);
    p = p * r + Wide (0.5);
    em1r = r + r * r * p;
}

/** tanhRise in lanes. */
inline Wide tanhRiseLanes (const Wide& a, double biasTanh) noexcept
{
    // std::max (a, -20) is a < -20 ? -20 : a, and std::min (a, 20) is 20 < a ? 20 : a:
    // the constant goes first, so NaN passes as it does there.
    const Wide ac = xsimd::min (Wide (20.0), xsimd::max (Wide (-20.0), a));
    Wide s, q;
    expSplitLanes (Wide (2.0) * ac, s, q);
    const Wide e = s * q + (s - Wide (1.0));
    return e * Wide (1.0 - biasTanh * biasTanh) / (e * Wide (1.0 + biasTanh) + Wide (2.0));
}
} // namespace
} // namespace t618::dsp::transformer
