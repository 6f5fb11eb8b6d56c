#pragma once

// The loops of a block's way into and out of the chain (float to double and back,
// the meters' sums and peaks, the analyser's mono mix), built once per
// instruction set by dsp/VectorLoopsTable.h.

#include "dsp/StereoLevels.h"

#include <xsimd/xsimd.hpp>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>

namespace t618::dsp::loops
{
namespace
{
[[gnu::flatten]] void widenSamples (const float* x, double* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = (double) x[i];
}

[[gnu::flatten]] void narrowSamples (const double* x, float* y, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        y[i] = (float) x[i];
}

[[gnu::flatten]] void monoMix (const double* left, const double* right, float* mono, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        mono[i] = (float) ((left[i] + right[i]) * 0.5);
}

// The two channels side by side in one register: each lane adds its own
// channel's squares in sample order, so the sums round as a plain loop's do.
[[gnu::flatten]] void measureStereo (const double* left, const double* right, int n, StereoLevels& s) noexcept
{
    using Pair = xsimd::batch<double, xsimd::sse2>;
    Pair sums = xsimd::zip_lo (Pair (s.sumSquares[0]), Pair (s.sumSquares[1]));
    Pair peakL (s.peak[0]), peakR (s.peak[1]);
    int i = 0;
#if defined(__AVX2__)
    // Four frames a step: the squares of each frame paired in a 128-bit half
    // (unpack works within halves), added in frame order.
    if (n >= 4)
    {
        const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
        __m256d wideL = _mm256_setzero_pd(), wideR = _mm256_setzero_pd();
        __m128d sum = sums;
        for (; i + 4 <= n; i += 4)
        {
            const __m256d a = _mm256_loadu_pd (left + i), b = _mm256_loadu_pd (right + i);
            wideL = _mm256_max_pd (wideL, _mm256_and_pd (a, magnitude));
            wideR = _mm256_max_pd (wideR, _mm256_and_pd (b, magnitude));
            const __m256d a2 = _mm256_mul_pd (a, a), b2 = _mm256_mul_pd (b, b);
            const __m256d even = _mm256_unpacklo_pd (a2, b2), odd = _mm256_unpackhi_pd (a2, b2);
            sum = _mm_add_pd (sum, _mm256_castpd256_pd128 (even));
            sum = _mm_add_pd (sum, _mm256_castpd256_pd128 (odd));
            sum = _mm_add_pd (sum, _mm256_extractf128_pd (even, 1));
            sum = _mm_add_pd (sum, _mm256_extractf128_pd (odd, 1));
        }
        sums = sum;
        peakL =
            xsimd::max (peakL, Pair (_mm_max_pd (_mm256_castpd256_pd128 (wideL), _mm256_extractf128_pd (wideL, 1))));
        peakR =
            xsimd::max (peakR, Pair (_mm_max_pd (_mm256_castpd256_pd128 (wideR), _mm256_extractf128_pd (wideR, 1))));
    }
#endif
    for (; i + 2 <= n; i += 2)
    {
        const Pair a = Pair::load_unaligned (left + i);
        const Pair b = Pair::load_unaligned (right + i);
        peakL = xsimd::max (peakL, xsimd::abs (a));
        peakR = xsimd::max (peakR, xsimd::abs (b));
        const Pair a2 = a * a, b2 = b * b;
        sums += xsimd::zip_lo (a2, b2);
        sums += xsimd::zip_hi (a2, b2);
    }
    if (i < n)
    {
        const Pair a (left[i]), b (right[i]);
        peakL = xsimd::max (peakL, xsimd::abs (a));
        peakR = xsimd::max (peakR, xsimd::abs (b));
        sums += xsimd::zip_lo (a * a, b * b);
    }
    s.sumSquares[0] = sums.get (0);
    s.sumSquares[1] = sums.get (1);
    s.peak[0] = std::max (peakL.get (0), peakL.get (1));
    s.peak[1] = std::max (peakR.get (0), peakR.get (1));
}
} // namespace
} // namespace t618::dsp::loops
