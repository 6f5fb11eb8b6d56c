#pragma once

// The loops of a block's way into and out of the chain (float to double and back,
// the meters' sums and peaks, the analyser's mono mix), built once per
// instruction set by dsp/VectorLoopsTable.h.

#include "dsp/StereoLevels.h"

#include <xsimd/xsimd.hpp>

#include <emmintrin.h>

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

// The analyser's mono mix of a frame: the mean of the channels, as a float.
inline float monoOf (double left, double right) noexcept
{
    return (float) ((left + right) * 0.5);
}

[[gnu::flatten]] void monoMix (const double* left, const double* right, float* mono, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        mono[i] = monoOf (left[i], right[i]);
}

// Where a stretch's frames come from and what else is done with them while they
// are measured: four frames a step (AVX2), two, or one.
namespace edge
{
using Pair = xsimd::batch<double, xsimd::sse2>;

/** Measures two double channels, and does nothing else with them. */
struct Plain
{
    const double *left, *right;

#if defined(__AVX2__)
    void load4 (int i, __m256d& a, __m256d& b) const noexcept
    {
        a = _mm256_loadu_pd (left + i);
        b = _mm256_loadu_pd (right + i);
    }
    void store4 (int, __m256d, __m256d) const noexcept
    {
    }
#endif
    void load2 (int i, Pair& a, Pair& b) const noexcept
    {
        a = Pair::load_unaligned (left + i);
        b = Pair::load_unaligned (right + i);
    }
    void store2 (int, Pair, Pair) const noexcept
    {
    }
    void load1 (int i, double& a, double& b) const noexcept
    {
        a = left[i];
        b = right[i];
    }
    void store1 (int, double, double) const noexcept
    {
    }
};

// monoOf on four frames, and on two.
#if defined(__AVX2__)
inline void storeMono4 (float* mono, __m256d a, __m256d b) noexcept
{
    _mm_storeu_ps (mono, _mm256_cvtpd_ps (_mm256_mul_pd (_mm256_add_pd (a, b), _mm256_set1_pd (0.5))));
}
#endif
inline void storeLow2 (float* y, __m128d x) noexcept
{
    _mm_store_sd (reinterpret_cast<double*> (y), _mm_castps_pd (_mm_cvtpd_ps (x)));
}
inline void storeMono2 (float* mono, Pair a, Pair b) noexcept
{
    storeLow2 (mono, (a + b) * Pair (0.5));
}
inline __m128d loadWide2 (const float* x) noexcept
{
    return _mm_cvtps_pd (_mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (x))));
}

/** A float stretch on its way in: widened into the chain's channels and mixed. */
struct Enter
{
    const float *left, *right;
    double *wideLeft, *wideRight;
    float* mono;

#if defined(__AVX2__)
    void load4 (int i, __m256d& a, __m256d& b) const noexcept
    {
        a = _mm256_cvtps_pd (_mm_loadu_ps (left + i));
        b = _mm256_cvtps_pd (_mm_loadu_ps (right + i));
    }
    void store4 (int i, __m256d a, __m256d b) const noexcept
    {
        _mm256_storeu_pd (wideLeft + i, a);
        _mm256_storeu_pd (wideRight + i, b);
        storeMono4 (mono + i, a, b);
    }
#endif
    void load2 (int i, Pair& a, Pair& b) const noexcept
    {
        a = loadWide2 (left + i);
        b = loadWide2 (right + i);
    }
    void store2 (int i, Pair a, Pair b) const noexcept
    {
        a.store_unaligned (wideLeft + i);
        b.store_unaligned (wideRight + i);
        storeMono2 (mono + i, a, b);
    }
    void load1 (int i, double& a, double& b) const noexcept
    {
        a = (double) left[i];
        b = (double) right[i];
    }
    void store1 (int i, double a, double b) const noexcept
    {
        wideLeft[i] = a;
        wideRight[i] = b;
        mono[i] = monoOf (a, b);
    }
};

/** The chain's double stretch on its way out: mixed and narrowed into the host's channels. */
struct Leave : Plain
{
    float *narrowLeft, *narrowRight;
    float* mono;

#if defined(__AVX2__)
    void store4 (int i, __m256d a, __m256d b) const noexcept
    {
        _mm_storeu_ps (narrowLeft + i, _mm256_cvtpd_ps (a));
        _mm_storeu_ps (narrowRight + i, _mm256_cvtpd_ps (b));
        storeMono4 (mono + i, a, b);
    }
#endif
    void store2 (int i, Pair a, Pair b) const noexcept
    {
        storeLow2 (narrowLeft + i, a);
        storeLow2 (narrowRight + i, b);
        storeMono2 (mono + i, a, b);
    }
    void store1 (int i, double a, double b) const noexcept
    {
        narrowLeft[i] = (float) a;
        narrowRight[i] = (float) b;
        mono[i] = monoOf (a, b);
    }
};

// The two channels side by side in one register: each lane adds its own
// channel's squares in sample order, so the sums round as a plain loop's do.
template <typename Frames>
[[gnu::always_inline]] inline void measure (const Frames& frames, int n, StereoLevels& s) noexcept
{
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
            __m256d a, b;
            frames.load4 (i, a, b);
            frames.store4 (i, a, b);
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
        Pair a, b;
        frames.load2 (i, a, b);
        frames.store2 (i, a, b);
        peakL = xsimd::max (peakL, xsimd::abs (a));
        peakR = xsimd::max (peakR, xsimd::abs (b));
        const Pair a2 = a * a, b2 = b * b;
        sums += xsimd::zip_lo (a2, b2);
        sums += xsimd::zip_hi (a2, b2);
    }
    if (i < n)
    {
        double x, y;
        frames.load1 (i, x, y);
        frames.store1 (i, x, y);
        const Pair a (x), b (y);
        peakL = xsimd::max (peakL, xsimd::abs (a));
        peakR = xsimd::max (peakR, xsimd::abs (b));
        sums += xsimd::zip_lo (a * a, b * b);
    }
    s.sumSquares[0] = sums.get (0);
    s.sumSquares[1] = sums.get (1);
    s.peak[0] = std::max (peakL.get (0), peakL.get (1));
    s.peak[1] = std::max (peakR.get (0), peakR.get (1));
}
} // namespace edge

[[gnu::flatten]] void measureStereo (const double* left, const double* right, int n, StereoLevels& s) noexcept
{
    edge::measure (edge::Plain { left, right }, n, s);
}

// One pass over a float stereo stretch on its way into the chain: widened into
// the chain's channels, measured as measureStereo does and mixed as monoMix does.
[[gnu::flatten]] void enterStereo (const float* left, const float* right, double* const* wide, float* mono, int n,
                                   StereoLevels& s) noexcept
{
    edge::measure (edge::Enter { left, right, wide[0], wide[1], mono }, n, s);
}

// One pass over the chain's stereo output: measured, mixed, and narrowed into the
// host's float channels.
[[gnu::flatten]] void leaveStereo (const double* left, const double* right, float* const* narrow, float* mono, int n,
                                   StereoLevels& s) noexcept
{
    edge::measure (edge::Leave { { left, right }, narrow[0], narrow[1], mono }, n, s);
}

// A mono stretch's way in and out, the same passes on one channel (its levels in
// lane 0). Two samples a step: their squares and magnitudes in one register each,
// the squares then added to the sum one after the other, in sample order, so it
// rounds as a plain loop's does. The analyser's mix of one channel is the channel
// itself as a float.
namespace edge
{
template <typename Frames>
[[gnu::always_inline]] inline void measureMono (const Frames& frames, int n, StereoLevels& s) noexcept
{
    __m128d sum = _mm_set_sd (s.sumSquares[0]);
    __m128d peaks = _mm_set1_pd (s.peak[0]);
    const __m128d magnitude = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    int i = 0;
    for (; i + 2 <= n; i += 2)
    {
        const __m128d v = frames.load2 (i);
        frames.store2 (i, v);
        const __m128d squares = _mm_mul_pd (v, v);
        sum = _mm_add_sd (_mm_add_sd (sum, squares), _mm_unpackhi_pd (squares, squares));
        peaks = _mm_max_pd (peaks, _mm_and_pd (v, magnitude));
    }
    double total = _mm_cvtsd_f64 (sum);
    double peak = std::max (_mm_cvtsd_f64 (peaks), _mm_cvtsd_f64 (_mm_unpackhi_pd (peaks, peaks)));
    for (; i < n; ++i)
    {
        const double v = frames.load1 (i);
        frames.store1 (i, v);
        total += v * v;
        peak = std::max (peak, std::abs (v));
    }
    s.sumSquares[0] = total;
    s.peak[0] = peak;
}

struct EnterMono
{
    const float* x;
    double* wide;
    float* mono;

    __m128d load2 (int i) const noexcept { return loadWide2 (x + i); }
    void store2 (int i, __m128d v) const noexcept
    {
        _mm_storeu_pd (wide + i, v);
        _mm_store_sd (reinterpret_cast<double*> (mono + i), _mm_load_sd (reinterpret_cast<const double*> (x + i)));
    }
    double load1 (int i) const noexcept { return (double) x[i]; }
    void store1 (int i, double v) const noexcept
    {
        wide[i] = v;
        mono[i] = x[i];
    }
};

struct LeaveMono
{
    const double* x;
    float* narrow;
    float* mono;

    __m128d load2 (int i) const noexcept { return _mm_loadu_pd (x + i); }
    void store2 (int i, __m128d v) const noexcept
    {
        const __m128d f = _mm_castps_pd (_mm_cvtpd_ps (v));
        _mm_store_sd (reinterpret_cast<double*> (narrow + i), f);
        _mm_store_sd (reinterpret_cast<double*> (mono + i), f);
    }
    double load1 (int i) const noexcept { return x[i]; }
    void store1 (int i, double v) const noexcept
    {
        narrow[i] = (float) v;
        mono[i] = (float) v;
    }
};
} // namespace edge

[[gnu::flatten]] void enterMono (const float* x, double* wide, float* mono, int n, StereoLevels& s) noexcept
{
    edge::measureMono (edge::EnterMono { x, wide, mono }, n, s);
}

[[gnu::flatten]] void leaveMono (const double* x, float* narrow, float* mono, int n, StereoLevels& s) noexcept
{
    edge::measureMono (edge::LeaveMono { x, narrow, mono }, n, s);
}
} // namespace
} // namespace t618::dsp::loops
