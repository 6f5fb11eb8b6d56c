#pragma once

// The AVX-512 instructions the fast paths name themselves (2^k from k's bits, eight
// lanes); the rest as the AVX2 build takes them. Only the files compiled for
// AVX-512 (*Avx512.cpp) include this; everything is in an unnamed namespace.

#include "dsp/InstructionsAvx2.h"

#include <xsimd/xsimd.hpp>

#include <immintrin.h>

namespace t618::dsp::instructions
{
namespace
{
struct Avx512 : Avx2
{
    using Wide = xsimd::batch<double, xsimd::avx512f>;

    /** As Sse2::truncateAndScale, eight lanes. */
    static void truncateAndScale (const Wide& c, Wide& k, Wide& scale) noexcept
    {
        const __m256i ki = _mm512_cvttpd_epi32 (c);
        k = _mm512_cvtepi32_pd (ki);
        const __m512i biased = _mm512_cvtepi32_epi64 (_mm256_add_epi32 (ki, _mm256_set1_epi32 (1023)));
        scale = _mm512_castsi512_pd (_mm512_slli_epi64 (biased, 52));
    }
};
} // namespace
} // namespace t618::dsp::instructions
