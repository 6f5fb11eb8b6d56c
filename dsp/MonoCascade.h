#pragma once

// One channel through biquad sections in series (dsp/BiquadPair.h), as one table of
// kernels per instruction set: the SSE2 one built in BiquadPair.cpp, the AVX2 one in
// BiquadPairAvx2.cpp, where the pair's steps take three-operand instructions and
// four sections run in the four lanes of one register. Each lane rounds as a plain
// biquad does and nothing is fused, so every table gives the same bits. No
// framework header, so the wider build can use it.

#include "dsp/BiquadPair.h"

#include <xsimd/xsimd.hpp>

#include <cstddef>

namespace t618::dsp
{
/** Sections in series over the channel from x (the memories of lane 0), in place. */
using MonoCascadeKernel = void (*) (const BiquadLanes* coefficients, StereoBiquad* const* sections, double* x,
                                    int n) noexcept;

using MonoPlanKernel = CascadePlan::MonoPlanKernel;

/** The kernels by number of sections (0 to CascadePlan::maxSections). */
struct MonoCascadeKernels
{
    MonoCascadeKernel bySections[CascadePlan::maxSections + 1];
    /** Null where a plan runs through the plan's own walk over bySections. */
    MonoPlanKernel planBySections[CascadePlan::maxSections + 1];
    /** Null where two plans of two are joined into one plan of four before they run. */
    CascadePlan::MonoJoinedPlanKernel joinedTwoAndTwo = nullptr;

    static const MonoCascadeKernels& chosen() noexcept;
};

extern const MonoCascadeKernels monoCascadeKernelsSse2;
extern const MonoCascadeKernels monoCascadeKernelsAvx2;

namespace monocascade
{
namespace
{
// One section of lane 0 of a cascade, on one sample (the memories of lane 0).
inline double sectionStep (const BiquadLanes& c, double& z1, double& z2, double x) noexcept
{
    const double y = c.b0[0] * x + z1;
    z1 = c.b1[0] * x - c.a1[0] * y + z2;
    z2 = c.b2[0] * x - c.a2[0] * y;
    return y;
}

inline void runNone (const BiquadLanes*, StereoBiquad* const*, double*, int) noexcept
{
}

/** Count sections in series, the first half in lane 0 of a Pair on sample i while
    the second half runs in lane 1 on sample i - 1, the first half's output of the
    step before. Each step thus does the work of two sections per vector operation;
    the first sample enters, and the last leaves, through the half that has it
    alone. Every section does the same operations on the same values as alone, so
    the output is the same bit for bit. */
template <typename Pair, size_t Count>
void runPaired (const BiquadLanes* c, StereoBiquad* const* s, double* x, int n) noexcept
{
    constexpr size_t front = (Count + 1) / 2; // sections 0 .. front - 1, lane 0
    constexpr size_t back = Count - front;    // sections front .. Count - 1, lane 1
    if (n <= 0)
        return;

    double z1[Count], z2[Count];
    for (size_t k = 0; k < Count; ++k)
    {
        z1[k] = s[k]->z1[0];
        z2[k] = s[k]->z2[0];
    }

    auto runFront = [&] (double v) noexcept
    {
        for (size_t k = 0; k < front; ++k)
            v = sectionStep (c[k], z1[k], z2[k], v);
        return v;
    };
    auto runBack = [&] (double v) noexcept
    {
        for (size_t k = front; k < Count; ++k)
            v = sectionStep (c[k], z1[k], z2[k], v);
        return v;
    };

    if constexpr (back == 0)
    {
        twoAPass (0, n, [&] (int i) { x[i] = runFront (x[i]); });
    }
    else
    {
        // The first half's output for the sample before the one entering.
        double carried = runFront (x[0]);

        Pair b0[back], b1[back], b2[back], a1[back], a2[back], m1[back], m2[back];
        for (size_t k = 0; k < back; ++k)
        {
            const auto& f = c[k];
            const auto& g = c[front + k];
            b0[k] = Pair { f.b0[0], g.b0[0] };
            b1[k] = Pair { f.b1[0], g.b1[0] };
            b2[k] = Pair { f.b2[0], g.b2[0] };
            a1[k] = Pair { f.a1[0], g.a1[0] };
            a2[k] = Pair { f.a2[0], g.a2[0] };
            m1[k] = Pair { z1[k], z1[front + k] };
            m2[k] = Pair { z2[k], z2[front + k] };
        }
        // An odd count leaves the first half's last section without a partner: it
        // runs alone in lane 0 after the pairs.
        constexpr bool single = front > back;
        double lz1 = z1[front - 1], lz2 = z2[front - 1];

        twoAPass (1, n,
                  [&] (int i)
                  {
                      Pair v { x[i], carried };
                      for (size_t k = 0; k < back; ++k)
                      {
                          const Pair y = b0[k] * v + m1[k];
                          m1[k] = b1[k] * v - a1[k] * y + m2[k];
                          m2[k] = b2[k] * v - a2[k] * y;
                          v = y;
                      }
                      x[i - 1] = v.get (1);
                      carried = single ? sectionStep (c[front - 1], lz1, lz2, v.get (0)) : v.get (0);
                  });

        for (size_t k = 0; k < back; ++k)
        {
            z1[k] = m1[k].get (0);
            z1[front + k] = m1[k].get (1);
            z2[k] = m2[k].get (0);
            z2[front + k] = m2[k].get (1);
        }
        if constexpr (single)
        {
            z1[front - 1] = lz1;
            z2[front - 1] = lz2;
        }
        x[n - 1] = runBack (carried);
    }

    for (size_t k = 0; k < Count; ++k)
    {
        s[k]->z1[0] = z1[k];
        s[k]->z2[0] = z2[k];
    }
}

/** One section over a whole plan: no call, and no load and store of its memories,
    between spans. */
inline void runPlanSingle (const CascadePlan::Span* spans, int numSpans, StereoBiquad* const* s, double* x) noexcept
{
    double z1 = s[0]->z1[0], z2 = s[0]->z2[0];
    for (int j = 0; j < numSpans; ++j)
    {
        const auto& span = spans[j];
        // Held apart from the samples, which the compiler must take as able to alias them.
        const auto& c = span.coefficients[0];
        const double b0 = c.b0[0], b1 = c.b1[0], b2 = c.b2[0], a1 = c.a1[0], a2 = c.a2[0];
        twoAPass (0, span.length,
                  [&] (int i)
                  {
                      const double in = x[i];
                      const double y = b0 * in + z1;
                      z1 = b1 * in - a1 * y + z2;
                      z2 = b2 * in - a2 * y;
                      x[i] = y;
                  });
        if ((span.flushMask & 1u) != 0)
            flushSmallPair (z1, z2);
        x += span.length;
    }
    s[0]->z1[0] = z1;
    s[0]->z2[0] = z2;
}

/** A whole plan span by span through one span's kernel, each flagged section's
    memories flushed after its span, without the plan's general walk (a call through
    the table, the second channel's pointer, the lanes' count) at every span. The
    AVX2 table carries the pipelines of two and four sections across the span edges
    instead (BiquadPairAvx2.cpp), and comes here for plans with a span shorter than
    its pipeline. */
template <size_t Count, MonoCascadeKernel Kernel>
void runPlanSpans (const CascadePlan::Span* spans, int numSpans, StereoBiquad* const* s, double* x) noexcept
{
    for (int j = 0; j < numSpans; ++j)
    {
        const auto& span = spans[j];
        Kernel (span.coefficients, s, x, span.length);
        for (size_t k = 0; k < Count; ++k)
            if (((span.flushMask >> k) & 1u) != 0)
                flushSmallPair (s[k]->z1[0], s[k]->z2[0]);
        x += span.length;
    }
}

template <typename Pair>
constexpr MonoCascadeKernels pairedKernels() noexcept
{
    return { { &runNone, &runPaired<Pair, 1>, &runPaired<Pair, 2>, &runPaired<Pair, 3>, &runPaired<Pair, 4> },
             { nullptr, &runPlanSingle, &runPlanSpans<2, &runPaired<Pair, 2>>, nullptr, nullptr } };
}
} // namespace
} // namespace monocascade
} // namespace t618::dsp
