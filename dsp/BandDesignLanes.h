#pragma once

// The own bell's design on one value or on lanes, and the pair and framework-bell
// kernels each instruction set's file builds. Everything here lives in an unnamed
// namespace, so no copy built for a wider set can stand in, at link time, for the
// one another file calls.

#include "dsp/BandDesignKernels.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
namespace
{
namespace banddesign
{
// The same operations on one value or on lanes, so designs in lanes round exactly
// as single ones. max keeps std::max's choice for equal values and NaN.
inline double vsqrt (double x) noexcept
{
    return std::sqrt (x);
}
template <typename Batch>
inline Batch vsqrt (const Batch& x) noexcept
{
    return xsimd::sqrt (x);
}
inline double vmax (double a, double b) noexcept
{
    return std::max (a, b);
}
template <typename Batch>
inline Batch vmax (const Batch& a, const Batch& b) noexcept
{
    return xsimd::max (b, a);
}

/** The parts of the design that depend on the centre and bandwidth alone, as one
    value or lanes. */
template <typename V>
struct FixedTerms
{
    V W, dwPi2, t0sq, t1sq, invT0sq, invT1sq;
};

// The design for a gain G given the fixed terms: the divisions by constants are
// multiplications by their inverses, and shared denominators are divided once.
template <typename V>
void designFrom (const V& G, const FixedTerms<V>& f, V& b0, V& b1, V& b2, V& a1, V& a2) noexcept
{
    // Bandwidth measured where the gain is the geometric mean of unity and G.
    const V GB2 = G;
    const V GB = vsqrt (G);
    const V G2 = G * G;

    const V H = (GB2 - 1.0) * f.dwPi2 / (G2 - GB2);
    const V invWH = 1.0 / (f.W + H);
    const V c1 = H * invWH;
    const V c0 = f.W * invWH;
    const V G1 = vsqrt (c1 * G2 + c0); // gain at Nyquist

    const V W2 = vsqrt (c0) * f.t0sq;
    const V r = 1.0 / ((G + G1) * (G1 + GB));

    const V X = ((G - 1.0) * W2 - (G2 - 1.0) * c0 * f.t0sq * (r * (G1 + GB))) * ((1.0 + G) * W2 - (G1 + G) * f.t0sq)
                * f.invT0sq;
    const V Y = ((GB - 1.0) * W2 - (c0 * (GB2 - 1.0) + c1 * (GB2 - G2)) * f.t1sq * (r * (G + G1)))
                * ((1.0 + GB) * W2 - (G1 + GB) * f.t1sq) * f.invT1sq;

    const V J = (X - Y) / (GB2 - G2);
    const V eps = 1.0e-12 * (1.0 + W2);
    const V zero (0.0);
    const V A = vmax (vsqrt (vmax (J, zero)), eps);
    const V B = vmax (vsqrt (vmax (G2 * J + X, zero)), eps);
    const V invD = 1.0 / (1.0 + W2 + A);

    b0 = (G1 + W2 + B) * invD;
    b1 = -2.0 * (G1 - W2) * invD;
    b2 = (G1 + W2 - B) * invD;
    a1 = -2.0 * (1.0 - W2) * invD;
    a2 = (1.0 + W2 - A) * invD;
}

constexpr double unityTolerance = 1.0e-6;

inline bool isUnity (double G) noexcept
{
    return std::abs (G - 1.0) < unityTolerance;
}

/** Coefficients in lanes: b0, b1, b2, a1, a2. */
template <typename V>
struct DesignedLanes
{
    V c[5];
};

// The design of lanes of gains; a gain this close to unity passes the signal unchanged.
template <typename V>
DesignedLanes<V> designLanes (const V& G, const FixedTerms<V>& terms) noexcept
{
    DesignedLanes<V> d;
    designFrom (G, terms, d.c[0], d.c[1], d.c[2], d.c[3], d.c[4]);
    const V one (1.0), zero (0.0);
    const auto unity = xsimd::abs (G - one) < V (unityTolerance);
    d.c[0] = xsimd::select (unity, one, d.c[0]);
    for (int k = 1; k < 5; ++k)
        d.c[k] = xsimd::select (unity, zero, d.c[k]);
    return d;
}

inline double* coefficientLanes (BiquadLanes& out, int k) noexcept
{
    double* const lanes[5] { out.b0, out.b1, out.b2, out.a1, out.a2 };
    return lanes[k];
}

/** The places a design is stored: its destination and a second one, or null. With
    two jobs in four lanes the second job's are those of a scratch design when there
    is no second job. */
struct Places
{
    BiquadLanes* out;
    BiquadLanes* copy;
};

/** The pair jobs, two at a time in four lanes where the set has them (Lanes::Four,
    joined from and split into halves by Lanes::join and Lanes::split; an odd last
    job is run in both halves, the upper half thrown away, so no two-lane copy of the
    design sits in the cache beside the four-lane one), else one at a time in two
    lanes (Lanes::Two). Every lane takes the same steps either way. */
template <typename Lanes>
void designPairsOn (const PairJob* jobs, int count) noexcept
{
    if constexpr (Lanes::hasFour)
    {
        using Four = typename Lanes::Four;
        BiquadLanes scratch;
        for (int j = 0; j < count; j += 2)
        {
            const bool pair = j + 1 < count;
            const auto& a = jobs[j];
            const auto& b = jobs[pair ? j + 1 : j];
            const auto& s = *a.terms;
            const auto& t = *b.terms;
            const auto d = designLanes (Lanes::join (a.G, b.G),
                                        FixedTerms<Four> { Lanes::join (s.W, t.W), Lanes::join (s.dwPi2, t.dwPi2),
                                                           Lanes::join (s.t0sq, t.t0sq), Lanes::join (s.t1sq, t.t1sq),
                                                           Lanes::join (s.invT0sq, t.invT0sq),
                                                           Lanes::join (s.invT1sq, t.invT1sq) });
            // The places are read once: a store could otherwise be taken to move them.
            const Places pa { a.out, a.copy };
            const Places pb { pair ? b.out : &scratch, pair ? b.copy : nullptr };
            for (int k = 0; k < 5; ++k)
                Lanes::split (d.c[k], coefficientLanes (*pa.out, k), coefficientLanes (*pb.out, k));
            if (pa.copy != nullptr)
                for (int k = 0; k < 5; ++k)
                    Lanes::split (d.c[k], coefficientLanes (*pa.copy, k), nullptr);
            if (pb.copy != nullptr)
                for (int k = 0; k < 5; ++k)
                    Lanes::split (d.c[k], nullptr, coefficientLanes (*pb.copy, k));
        }
    }
    else
    {
        using Two = typename Lanes::Two;
        for (int j = 0; j < count; ++j)
        {
            const auto& job = jobs[j];
            const auto& t = *job.terms;
            const auto d =
                designLanes (Two::load_aligned (job.G),
                             FixedTerms<Two> { Two::load_aligned (t.W), Two::load_aligned (t.dwPi2),
                                               Two::load_aligned (t.t0sq), Two::load_aligned (t.t1sq),
                                               Two::load_aligned (t.invT0sq), Two::load_aligned (t.invT1sq) });
            BiquadLanes* const out = job.out;
            BiquadLanes* const copy = job.copy;
            for (int k = 0; k < 5; ++k)
                d.c[k].store_aligned (coefficientLanes (*out, k));
            if (copy != nullptr)
                for (int k = 0; k < 5; ++k)
                    d.c[k].store_aligned (coefficientLanes (*copy, k));
        }
    }
}
/** The framework's makePeakFilter and its normalisation by a0, step for step, on
    lanes (each lane rounds as the framework would). */
template <typename V>
DesignedLanes<V> peakLanes (const V& gain, const V& alpha, const V& c2) noexcept
{
    const V zero (0.0);
    const V A = xsimd::max (xsimd::sqrt (gain), zero); // jmax (0, sqrt (gain))
    const V alphaTimesA = alpha * A;
    const V alphaOverA = alpha / A;
    const V a0 = 1.0 + alphaOverA;
    const V a0Inv = xsimd::select (a0 != zero, 1.0 / a0, zero);
    return { { (1.0 + alphaTimesA) * a0Inv, c2 * a0Inv, (1.0 - alphaTimesA) * a0Inv, c2 * a0Inv,
               (1.0 - alphaOverA) * a0Inv } };
}

/** The framework-bell jobs, two at a time where the set has four lanes, as the pairs. */
template <typename Lanes>
void designPeaksOn (const PeakJob* jobs, int count) noexcept
{
    if constexpr (Lanes::hasFour)
    {
        BiquadLanes scratch;
        for (int j = 0; j < count; j += 2)
        {
            const bool pair = j + 1 < count;
            const auto& a = jobs[j];
            const auto& b = jobs[pair ? j + 1 : j];
            const auto d =
                peakLanes (Lanes::join (a.gain, b.gain), Lanes::join (a.alpha, b.alpha), Lanes::join (a.c2, b.c2));
            BiquadLanes* const outA = a.out;
            BiquadLanes* const outB = pair ? b.out : &scratch;
            for (int k = 0; k < 5; ++k)
                Lanes::split (d.c[k], coefficientLanes (*outA, k), coefficientLanes (*outB, k));
        }
    }
    else
    {
        using Two = typename Lanes::Two;
        for (int j = 0; j < count; ++j)
        {
            const auto& job = jobs[j];
            const auto d =
                peakLanes (Two::load_aligned (job.gain), Two::load_aligned (job.alpha), Two::load_aligned (job.c2));
            BiquadLanes* const out = job.out;
            for (int k = 0; k < 5; ++k)
                d.c[k].store_aligned (coefficientLanes (*out, k));
        }
    }
}
} // namespace banddesign
} // namespace
} // namespace t618::dsp
