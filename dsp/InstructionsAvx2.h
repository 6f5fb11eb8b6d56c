#pragma once

// The AVX2 instructions the fast paths name themselves, where xsimd has no
// operation that takes the same steps: a register's 128-bit halves joined and split
// in place, its lanes rotated and its first lane set or stored alone, four floats
// widened and narrowed, the meters' four-sample steps (two channels or one), and
// 2^k from k's bits. Only the files compiled for AVX2 or AVX-512 (*Avx2.cpp,
// *Avx512.cpp) include this. Everything is in an unnamed namespace, so no copy
// compiled here can stand in for another file's.

#include "dsp/InstructionsSse2.h"

#include <xsimd/xsimd.hpp>

#include <immintrin.h>

namespace t618::dsp::instructions
{
namespace
{
struct Avx2
{
    /** The two-lane register of the pair recursions: the 128-bit half of the same
        instruction set, instantiated for SSE4.2 so that no copy of them can stand in
        for the SSE2 build's. */
    using Pair = xsimd::batch<double, xsimd::sse4_2>;
    using Wide = xsimd::batch<double, xsimd::avx2>;
    using Four = __m256d;
    /** The meters take four frames a step. */
    static constexpr bool fourFrames = true;

    /** Two halves joined, the first low. */
    static __m256d join (__m128d low, __m128d high) noexcept { return _mm256_set_m128d (high, low); }
    static __m128d lowHalf (__m256d x) noexcept { return _mm256_castpd256_pd128 (x); }
    static __m128d highHalf (__m256d x) noexcept { return _mm256_extractf128_pd (x, 1); }

    static __m256d loadFour (const double* x) noexcept { return _mm256_loadu_pd (x); }
    static void storeFour (double* y, __m256d x) noexcept { _mm256_storeu_pd (y, x); }
    static __m256d widenFour (const float* x) noexcept { return _mm256_cvtps_pd (_mm_loadu_ps (x)); }
    static void narrowFour (float* y, __m256d x) noexcept { _mm_storeu_ps (y, _mm256_cvtpd_ps (x)); }
    /** The mean of two channels' four frames, as floats. */
    static void meanFour (float* y, __m256d a, __m256d b) noexcept
    {
        _mm_storeu_ps (y, _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_add_pd (a, b), _mm256_set1_pd (0.5))));
    }

    /** Two channels' running sums (one to a lane of sum) and peaks (four lanes each)
        over four frames a step: the squares of each frame paired in a 128-bit half
        (unpack works within halves), added in frame order. */
    struct StereoLevels
    {
        __m256d peakL, peakR;
        __m128d sum;
    };
    static StereoLevels stereoStart (__m128d sum) noexcept { return { _mm256_setzero_pd(), _mm256_setzero_pd(), sum }; }
    static void stereoStep (StereoLevels& s, __m256d a, __m256d b) noexcept
    {
        const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
        s.peakL = _mm256_max_pd (s.peakL, _mm256_and_pd (a, magnitude));
        s.peakR = _mm256_max_pd (s.peakR, _mm256_and_pd (b, magnitude));
        const __m256d a2 = _mm256_mul_pd (a, a), b2 = _mm256_mul_pd (b, b);
        const __m256d even = _mm256_unpacklo_pd (a2, b2), odd = _mm256_unpackhi_pd (a2, b2);
        s.sum = _mm_add_pd (s.sum, lowHalf (even));
        s.sum = _mm_add_pd (s.sum, lowHalf (odd));
        s.sum = _mm_add_pd (s.sum, highHalf (even));
        s.sum = _mm_add_pd (s.sum, highHalf (odd));
    }
    /** One channel's running sum (lane 0 of sum) and peaks (four lanes) over four
        samples a step: the squares added one after the other, in sample order. */
    struct MonoLevels
    {
        __m128d sum;
        __m256d peaks;
    };
    static MonoLevels monoStartFour (const Sse2::MonoLevels& m) noexcept
    {
        return { m.sum, _mm256_broadcastsd_pd (m.peaks) };
    }
    static void monoStepFour (MonoLevels& m, __m256d v) noexcept
    {
        const __m256d magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
        m.peaks = _mm256_max_pd (m.peaks, _mm256_and_pd (v, magnitude));
        const __m256d squares = _mm256_mul_pd (v, v);
        const __m128d low = lowHalf (squares), high = highHalf (squares);
        __m128d sum = _mm_add_sd (m.sum, low);
        sum = _mm_add_sd (sum, _mm_unpackhi_pd (low, low));
        sum = _mm_add_sd (sum, high);
        m.sum = _mm_add_sd (sum, _mm_unpackhi_pd (high, high));
    }
    /** Back to the two-sample step's levels, the peaks folded to two lanes. */
    static Sse2::MonoLevels monoFoldFour (const MonoLevels& m) noexcept { return { m.sum, foldPeaks (m.peaks) }; }
    /** Four floats copied. */
    static void copyFour (float* y, const float* x) noexcept { _mm_storeu_ps (y, _mm_loadu_ps (x)); }
    /** Four samples narrowed once and stored to two places. */
    static void narrowFourTwice (float* y, float* z, __m256d x) noexcept
    {
        const __m128 narrow = _mm256_cvtpd_ps (x);
        _mm_storeu_ps (y, narrow);
        _mm_storeu_ps (z, narrow);
    }

    /** Four lanes of peaks folded to two. */
    static __m128d foldPeaks (__m256d peaks) noexcept { return _mm_max_pd (lowHalf (peaks), highHalf (peaks)); }

    /** The four lanes moved up by one, the last into lane 0: a pipeline's step. */
    static __m256d rotateUp (__m256d x) noexcept { return _mm256_permute4x64_pd (x, 0x93); }
    /** x with lane 0 replaced by *first. */
    static __m256d withFirst (__m256d x, const double* first) noexcept
    {
        return _mm256_blend_pd (x, _mm256_broadcast_sd (first), 1);
    }
    static void storeFirst (double* y, __m256d x) noexcept { _mm_store_sd (y, lowHalf (x)); }
    /** The same three for a two-lane register. */
    static __m128d rotateUp (__m128d x) noexcept { return _mm_shuffle_pd (x, x, 1); }
    static __m128d withFirst (__m128d x, const double* first) noexcept { return _mm_loadl_pd (x, first); }
    static void storeFirst (double* y, __m128d x) noexcept { _mm_store_sd (y, x); }
    /** first[0], first[stride], first[2 stride] and first[3 stride], in lanes 0 to 3;
        the first two alone for a two-lane register. */
    static __m256d gatherFour (const double* first, long long stride) noexcept
    {
        return _mm256_i64gather_pd (first, _mm256_set_epi64x (3 * stride, 2 * stride, stride, 0), 8);
    }
    /** The doubles at first plus each lane's byte offset. */
    static __m256d gatherAt (const double* first, __m256i byteOffsets) noexcept
    {
        return _mm256_i64gather_pd (first, byteOffsets, 1);
    }
    static __m128d gatherTwo (const double* first, long long stride) noexcept
    {
        return _mm_loadh_pd (_mm_load_sd (first), first + stride);
    }
    /** Lane Lane of x. */
    template <int Lane>
    static double lane (__m256d x) noexcept
    {
        return lane<Lane % 2> (Lane < 2 ? lowHalf (x) : highHalf (x));
    }
    template <int Lane>
    static double lane (__m128d x) noexcept
    {
        return _mm_cvtsd_f64 (Lane == 0 ? x : _mm_unpackhi_pd (x, x));
    }
    /** a with the lanes whose bit is set in Lanes taken from b. */
    template <int Lanes>
    static __m256d blend (__m256d a, __m256d b) noexcept
    {
        return _mm256_blend_pd (a, b, Lanes);
    }
    template <int Lanes>
    static __m128d blend (__m128d a, __m128d b) noexcept
    {
        return _mm_blend_pd (a, b, Lanes);
    }

    /** As Sse2::truncateAndScale, four lanes. */
    static void truncateAndScale (const Wide& c, Wide& k, Wide& scale) noexcept
    {
        const __m128i ki = _mm256_cvttpd_epi32 (c);
        k = _mm256_cvtepi32_pd (ki);
        const __m256i biased = _mm256_cvtepi32_epi64 (_mm_add_epi32 (ki, _mm_set1_epi32 (1023)));
        scale = _mm256_castsi256_pd (_mm256_slli_epi64 (biased, 52));
    }
};
} // namespace
} // namespace t618::dsp::instructions
