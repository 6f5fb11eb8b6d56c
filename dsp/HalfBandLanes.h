#pragma once

#include "dsp/HalfBandKernels.h"

#include <xsimd/xsimd.hpp>

#include <cstddef>

// Included once by the oversampler (SSE2) and once by its AVX2 file. Everything here
// is a template over L, a lane set local to the including file:
//   L::Two  - an xsimd batch of two doubles (the two channels of a pair);
//   L::Four - four doubles: one AVX2 register, or two pairs where registers hold two.
// So each file has its own copies, and no AVX2 code can stand in for SSE2 code.
// No operation here may be fused.
namespace t618::dsp::halfband
{
using Pointers = HalfBandKernels::PairPointers;
using FusedPointers = HalfBandKernels::FusedPointers;
using FusedDownState = HalfBandKernels::FusedDownState;

/** Four lanes as two pairs, where registers hold two: the same operation on each. */
template <typename Two>
struct TwoPairs
{
    Two low, high;

    friend TwoPairs operator+ (const TwoPairs& x, const TwoPairs& y) noexcept
    {
        return { x.low + y.low, x.high + y.high };
    }
    friend TwoPairs operator- (const TwoPairs& x, const TwoPairs& y) noexcept
    {
        return { x.low - y.low, x.high - y.high };
    }
    friend TwoPairs operator* (const TwoPairs& x, const TwoPairs& y) noexcept
    {
        return { x.low * y.low, x.high * y.high };
    }
};

/** Four lanes made of two pairs and taken apart again. */
template <typename Four, typename Two>
struct Halves
{
    static Four of (const Two& low, const Two& high) noexcept
    {
        constexpr std::size_t two = Two::size;
        alignas (32) double lanes[2 * two];
        low.store_aligned (lanes);
        high.store_aligned (lanes + two);
        return Four::load_aligned (lanes);
    }
    static void split (const Four& x, Two& low, Two& high) noexcept
    {
        constexpr std::size_t two = Two::size;
        alignas (32) double lanes[2 * two];
        x.store_aligned (lanes);
        low = Two::load_aligned (lanes);
        high = Two::load_aligned (lanes + two);
    }
};

template <typename Two>
struct Halves<TwoPairs<Two>, Two>
{
    static TwoPairs<Two> of (const Two& low, const Two& high) noexcept { return { low, high }; }
    static void split (const TwoPairs<Two>& x, Two& low, Two& high) noexcept
    {
        low = x.low;
        high = x.high;
    }
};

template <typename Two>
inline Two pairOf (double a, double b) noexcept
{
    return Two ({ a, b });
}

template <typename Two>
inline void split (const Two& p, double& a, double& b) noexcept
{
    alignas (16) double lanes[2];
    p.store_aligned (lanes);
    a = lanes[0];
    b = lanes[1];
}

/** One first-order allpass section of a cascade: out = a x + s, s = x - a out. */
template <typename V>
inline V allpass (const V& a, V& s, const V& x) noexcept
{
    const V out = a * x + s;
    s = x - a * out;
    return out;
}

constexpr int kMaxSections = 16;

/** Coefficients and memories of one cascade pair (direct path first), loaded into
    registers for a block. D and E are the sections of the two paths, or -1 when
    only known at run time (count and split then come from the arguments). */
template <typename L, int D, int E>
struct Cascade
{
    using Two = typename L::Two;
    static constexpr bool fixed = D >= 0;
    int direct, total;
    static constexpr size_t size = fixed && D + E > 0 ? (size_t) (D + E) : (size_t) kMaxSections;
    Two a[size];
    Two s[size];

    Cascade (const double* coeffs, const double* sa, const double* sb, int directCount, int count) noexcept
        : direct (fixed ? D : directCount), total (fixed ? D + E : count)
    {
        for (int k = 0; k < total; ++k)
        {
            a[k] = Two (coeffs[k]);
            s[k] = pairOf<Two> (sa[k], sb[k]);
        }
    }

    void store (double* sa, double* sb) const noexcept
    {
        for (int k = 0; k < total; ++k)
            split (s[k], sa[k], sb[k]);
    }

    Two directPath (Two x) noexcept
    {
        for (int k = 0; k < direct; ++k)
            x = allpass (a[k], s[k], x);
        return x;
    }

    Two delayedPath (Two x) noexcept
    {
        for (int k = direct; k < total; ++k)
            x = allpass (a[k], s[k], x);
        return x;
    }
};

template <typename L, int D, int E>
void upPair (const double* coeffs, int direct, int count, const Pointers& p, int n) noexcept
{
    using Two = typename L::Two;
    Cascade<L, D, E> c (coeffs, p.sa, p.sb, direct, count);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        const Two x = pairOf<Two> (xa[i], xb[i]);
        const Two even = c.directPath (x);
        const Two odd = c.delayedPath (x);
        xsimd::zip_lo (even, odd).store_unaligned (ya + 2 * i);
        xsimd::zip_hi (even, odd).store_unaligned (yb + 2 * i);
    }
    c.store (p.sa, p.sb);
}

template <typename L, int D, int E>
void downPair (const double* coeffs, int direct, int count, const Pointers& p, double& delayA, double& delayB,
               int n) noexcept
{
    using Two = typename L::Two;
    Cascade<L, D, E> c (coeffs, p.sa, p.sb, direct, count);
    Two delayed = pairOf<Two> (delayA, delayB);
    const Two half (0.5);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        // Both lanes' even and odd samples; the outputs may overwrite inputs already read.
        const Two a = Two::load_unaligned (xa + 2 * i);
        const Two b = Two::load_unaligned (xb + 2 * i);
        const Two even = c.directPath (xsimd::zip_lo (a, b));
        const Two odd = c.delayedPath (xsimd::zip_hi (a, b));
        split ((delayed + even) * half, ya[i], yb[i]);
        delayed = odd;
    }
    split (delayed, delayA, delayB);
    c.store (p.sa, p.sb);
}

//==============================================================================
// Two 2x stages fused into one pass (4x, the chain's usual order), for pairs of
// channels. Each stage's allpass memories wait three operations per sample, so one
// stage after the other waits out every stage's chain in turn; in one loop the
// stages' chains overlap. Four lanes (the pair's direct and delayed paths side by
// side, in one register where the CPU has a wide one) keep the added work small.
// Each lane's operations are those of the pair kernels above, so the output is the
// same bit for bit.

/** One stage's cascade pair on four lanes: the direct path's sections on lanes 0-1
    beside the delayed path's on lanes 2-3; a direct path one section longer runs its
    last section on two lanes. */
template <typename L, int D, int E>
struct FusedCascade
{
    static_assert (D == E || D == E + 1, "the direct path has as many sections as the delayed one, or one more");
    using Two = typename L::Two;
    using Four = typename L::Four;
    using Lanes = Halves<Four, Two>;
    Four a[(size_t) E], s[(size_t) E];
    Two lastA {}, lastS {};

    FusedCascade (const double* coeffs, const double* sa, const double* sb) noexcept
    {
        for (int k = 0; k < E; ++k)
        {
            a[k] = Lanes::of (Two (coeffs[k]), Two (coeffs[D + k]));
            s[k] = Lanes::of (pairOf<Two> (sa[k], sb[k]), pairOf<Two> (sa[D + k], sb[D + k]));
        }
        if constexpr (D > E)
        {
            lastA = Two (coeffs[E]);
            lastS = pairOf<Two> (sa[E], sb[E]);
        }
    }

    void store (double* sa, double* sb) const noexcept
    {
        for (int k = 0; k < E; ++k)
        {
            Two direct, delayed;
            Lanes::split (s[k], direct, delayed);
            split (direct, sa[k], sb[k]);
            split (delayed, sa[D + k], sb[D + k]);
        }
        if constexpr (D > E)
            split (lastS, sa[E], sb[E]);
    }

    /** The direct path's input pair and the delayed path's in, the two paths' outputs out. */
    void run (const Two& toDirect, const Two& toDelayed, Two& direct, Two& delayed) noexcept
    {
        Four x = Lanes::of (toDirect, toDelayed);
        for (int k = 0; k < E; ++k)
            x = allpass (a[k], s[k], x);
        Lanes::split (x, direct, delayed);
        if constexpr (D > E)
            direct = allpass (lastA, lastS, direct);
    }
};

template <typename L, int D1, int E1, int D2, int E2>
void upFused (const FusedPointers& p, int n) noexcept
{
    using Two = typename L::Two;
    FusedCascade<L, D1, E1> first (p.coeffs[0], p.sa[0], p.sb[0]);
    FusedCascade<L, D2, E2> second (p.coeffs[1], p.sa[1], p.sb[1]);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        const Two x = pairOf<Two> (xa[i], xb[i]);
        Two half[2];
        first.run (x, x, half[0], half[1]);
        for (int h = 0; h < 2; ++h)
        {
            Two even, odd;
            second.run (half[h], half[h], even, odd);
            const int o = 4 * i + 2 * h;
            xsimd::zip_lo (even, odd).store_unaligned (ya + o);
            xsimd::zip_hi (even, odd).store_unaligned (yb + o);
        }
    }
    first.store (p.sa[0], p.sb[0]);
    second.store (p.sa[1], p.sb[1]);
}

template <typename L, int D1, int E1, int D2, int E2>
void downFused (const FusedPointers& p, const FusedDownState& st, int n) noexcept
{
    using Two = typename L::Two;
    FusedCascade<L, D1, E1> first (p.coeffs[0], p.sa[0], p.sb[0]);
    FusedCascade<L, D2, E2> second (p.coeffs[1], p.sa[1], p.sb[1]);
    Two delayed1 = pairOf<Two> (*st.delay[0][0], *st.delay[0][1]);
    Two delayed2 = pairOf<Two> (*st.delay[1][0], *st.delay[1][1]);
    Two previousIn = pairOf<Two> (*st.thiranIn[0], *st.thiranIn[1]);
    Two previousOut = pairOf<Two> (*st.thiranOut[0], *st.thiranOut[1]);
    const Two half (0.5);
    const Two alpha (st.thiranAlpha);
    const double *xa = p.xa, *xb = p.xb;
    double *ya = p.ya, *yb = p.yb;
    for (int i = 0; i < n; ++i)
    {
        Two mid[2];
        for (int h = 0; h < 2; ++h)
        {
            const int j = 4 * i + 2 * h;
            const Two a = Two::load_unaligned (xa + j);
            const Two b = Two::load_unaligned (xb + j);
            Two even, odd;
            second.run (xsimd::zip_lo (a, b), xsimd::zip_hi (a, b), even, odd);
            mid[h] = (delayed2 + even) * half;
            delayed2 = odd;
        }
        Two even, odd;
        first.run (mid[0], mid[1], even, odd);
        Two y = (delayed1 + even) * half;
        delayed1 = odd;
        if (st.thiran != 0)
        {
            const Two in = y;
            previousOut = st.thiran == 1 ? in : previousIn + alpha * (in - previousOut);
            previousIn = in;
            y = previousOut;
        }
        split (y, ya[i], yb[i]);
    }
    split (delayed1, *st.delay[0][0], *st.delay[0][1]);
    split (delayed2, *st.delay[1][0], *st.delay[1][1]);
    if (st.thiran != 0)
    {
        split (previousIn, *st.thiranIn[0], *st.thiranIn[1]);
        split (previousOut, *st.thiranOut[0], *st.thiranOut[1]);
    }
    first.store (p.sa[0], p.sb[0]);
    second.store (p.sa[1], p.sb[1]);
}

template <typename L, int D, int E>
constexpr HalfBandKernels::Stage stageFor() noexcept
{
    return { D, E, &upPair<L, D, E>, &downPair<L, D, E> };
}

/** The table of every kernel for the lane set L. */
template <typename L>
constexpr HalfBandKernels kernelsFor() noexcept
{
    using K = HalfBandKernels;
    K k {};
    k.unrolled[0] = stageFor<L, 4, 3>();
    k.unrolled[1] = stageFor<L, 3, 3>();
    k.unrolled[2] = stageFor<L, 3, 2>();
    k.unrolled[3] = stageFor<L, 2, 2>();
    k.unrolled[4] = stageFor<L, 2, 1>();
    k.anyCounts = stageFor<L, -1, -1>();
    k.fusedUp = &upFused<L, K::kFusedUp[0], K::kFusedUp[1], K::kFusedUp[2], K::kFusedUp[3]>;
    k.fusedDown = &downFused<L, K::kFusedDown[0], K::kFusedDown[1], K::kFusedDown[2], K::kFusedDown[3]>;
    return k;
}
} // namespace t618::dsp::halfband
