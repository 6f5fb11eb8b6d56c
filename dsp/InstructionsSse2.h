#pragma once

// The SSE2 instructions the fast paths name themselves, where xsimd has no
// operation that takes the same steps: float pairs widened and narrowed in the low
// half of a register, a lane-ordered running sum, 2^k from k's bits, and the
// control word. SSE2 is every x86-64's, so every build includes this. Everything is
// in an unnamed namespace, so a copy compiled for a wider set stays in its file.

#include <xsimd/xsimd.hpp>

#include <emmintrin.h>

#include <algorithm>

namespace t618::dsp::instructions
{
namespace
{
struct Sse2
{
    /** The two-lane register of the pair recursions. */
    using Pair = xsimd::batch<double, xsimd::sse2>;
    /** The widest register of the build, for lane-wise loops. */
    using Wide = Pair;
    /** No step of four frames (Avx2 has one). */
    static constexpr bool fourFrames = false;

    /** Two floats widened to the two lanes. */
    static __m128d widenTwo (const float* x) noexcept
    {
        return _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (x))));
    }
    /** The two lanes narrowed to two floats. */
    static void narrowTwo (float* y, __m128d x) noexcept
    {
        _mm_store_sd (reinterpret_cast<double*> (y), _mm_castps_pd (_mm_cvtpd_ps (x)));
    }
    /** Two floats copied as one 64-bit word. */
    static void copyTwo (float* y, const float* x) noexcept
    {
        _mm_store_sd (reinterpret_cast<double*> (y), _mm_load_sd (reinterpret_cast<const double*> (x)));
    }

    /** A running sum in lane 0 and a peak in each lane, of one channel two samples a
        step: the squares added one after the other, in sample order. */
    struct MonoLevels
    {
        __m128d sum, peaks;
    };
    static MonoLevels monoStart (double sumSquares, double peak) noexcept
    {
        return { _mm_set_sd (sumSquares), _mm_set1_pd (peak) };
    }
    static void monoStep (MonoLevels& m, __m128d v) noexcept
    {
        const __m128d magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        const __m128d squares = _mm_mul_pd (v, v);
        m.sum = _mm_add_sd (_mm_add_sd (m.sum, squares), _mm_unpackhi_pd (squares, squares));
        m.peaks = _mm_max_pd (m.peaks, _mm_and_pd (v, magnitude));
    }
    static double monoSum (const MonoLevels& m) noexcept { return _mm_cvtsd_f64 (m.sum); }
    /** The larger lane of the peaks, lane 0 first as std::max takes it. */
    static double monoPeak (const MonoLevels& m) noexcept
    {
        return std::max (_mm_cvtsd_f64 (m.peaks), _mm_cvtsd_f64 (_mm_unpackhi_pd (m.peaks, m.peaks)));
    }

    /** The truncation of c (within +-2^30 + 1/2) to an integer k, as a double, and
        2^k built from k's bits as fast::expSplit builds it. */
    static void truncateAndScale (const Wide& c, Wide& k, Wide& scale) noexcept
    {
        const __m128i ki = _mm_cvttpd_epi32 (c);
        k = _mm_cvtepi32_pd (ki);
        // Only the low 12 bits survive the shift: widening by zeros serves as well as by the sign.
        const __m128i biased = _mm_unpacklo_epi32 (_mm_add_epi32 (ki, _mm_set1_epi32 (1023)), _mm_setzero_si128());
        scale = _mm_castsi128_pd (_mm_slli_epi64 (biased, 52));
    }

    /** The control word's flush-to-zero and denormals-are-zero bits. */
    static constexpr unsigned int flushBits = 0x8040;
    static unsigned int controlWord() noexcept { return _mm_getcsr(); }
    static void setControlWord (unsigned int word) noexcept { _mm_setcsr (word); }
};
} // namespace
} // namespace t618::dsp::instructions
