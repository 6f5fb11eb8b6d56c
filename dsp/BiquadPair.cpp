#include "dsp/BiquadPair.h"

#include <juce_core/juce_core.h>
#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cstddef>

namespace t618::dsp
{
namespace
{
// Two doubles, the left and right lanes: SSE2, which every x86-64 machine has,
// so the result never depends on the machine.
using Lanes = xsimd::batch<double, xsimd::sse2>;

// More sections than this per pass would no longer keep their state in registers.
constexpr int maxPerPass = 4;

template <size_t Count>
void cascadeStereo (const BiquadLanes* c, StereoBiquad* const* s, double* xl, double* xr, int n) noexcept
{
    Lanes b0[Count], b1[Count], b2[Count], a1[Count], a2[Count], z1[Count], z2[Count];
    for (size_t k = 0; k < Count; ++k)
    {
        b0[k] = Lanes::load_aligned (c[k].b0);
        b1[k] = Lanes::load_aligned (c[k].b1);
        b2[k] = Lanes::load_aligned (c[k].b2);
        a1[k] = Lanes::load_aligned (c[k].a1);
        a2[k] = Lanes::load_aligned (c[k].a2);
        z1[k] = Lanes::load_aligned (s[k]->z1);
        z2[k] = Lanes::load_aligned (s[k]->z2);
    }

    auto step = [&] (Lanes x) noexcept
    {
        for (size_t k = 0; k < Count; ++k)
        {
            const Lanes y = b0[k] * x + z1[k];
            z1[k] = b1[k] * x - a1[k] * y + z2[k];
            z2[k] = b2[k] * x - a2[k] * y;
            x = y;
        }
        return x;
    };

    // Two frames at a time: two loads per channel, turned into (left, right) pairs.
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        const Lanes l = Lanes::load_unaligned (xl + i), r = Lanes::load_unaligned (xr + i);
        const Lanes y0 = step (xsimd::zip_lo (l, r));
        const Lanes y1 = step (xsimd::zip_hi (l, r));
        xsimd::zip_lo (y0, y1).store_unaligned (xl + i);
        xsimd::zip_hi (y0, y1).store_unaligned (xr + i);
    }
    if (i < n)
    {
        const Lanes y = step (Lanes { xl[i], xr[i] });
        xl[i] = y.get (0);
        xr[i] = y.get (1);
    }

    for (size_t k = 0; k < Count; ++k)
    {
        z1[k].store_aligned (s[k]->z1);
        z2[k].store_aligned (s[k]->z2);
    }
}

// One section of lane 0 of a cascade, on one sample (the memories of lane 0).
inline double sectionStep (const BiquadLanes& c, double& z1, double& z2, double x) noexcept
{
    const double y = c.b0[0] * x + z1;
    z1 = c.b1[0] * x - c.a1[0] * y + z2;
    z2 = c.b2[0] * x - c.a2[0] * y;
    return y;
}

/** One channel through Count sections in series. A single channel leaves the second
    lane of a register idle, so the cascade is cut in two: the first half of the
    sections runs in lane 0 on sample i while the second half runs in lane 1 on
    sample i - 1, the first half's output of the step before. Each step thus does
    the work of two sections per vector operation; the first sample enters, and the
    last leaves, through the half that has it alone. Every section does the same
    operations on the same values as alone, so the output is the same bit for bit. */
template <size_t Count>
void cascadeMono (const BiquadLanes* c, StereoBiquad* const* s, double* x, double*, int n) noexcept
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
        for (int i = 0; i < n; ++i)
            x[i] = runFront (x[i]);
    }
    else
    {
        // The first half's output for the sample before the one entering.
        double carried = runFront (x[0]);

        Lanes b0[back], b1[back], b2[back], a1[back], a2[back], m1[back], m2[back];
        for (size_t k = 0; k < back; ++k)
        {
            const auto& f = c[k];
            const auto& g = c[front + k];
            b0[k] = Lanes { f.b0[0], g.b0[0] };
            b1[k] = Lanes { f.b1[0], g.b1[0] };
            b2[k] = Lanes { f.b2[0], g.b2[0] };
            a1[k] = Lanes { f.a1[0], g.a1[0] };
            a2[k] = Lanes { f.a2[0], g.a2[0] };
            m1[k] = Lanes { z1[k], z1[front + k] };
            m2[k] = Lanes { z2[k], z2[front + k] };
        }
        // An odd count leaves the first half's last section without a partner: it
        // runs alone in lane 0 after the pairs.
        constexpr bool single = front > back;
        double lz1 = z1[front - 1], lz2 = z2[front - 1];

        for (int i = 1; i < n; ++i)
        {
            Lanes v { x[i], carried };
            for (size_t k = 0; k < back; ++k)
            {
                const Lanes y = b0[k] * v + m1[k];
                m1[k] = b1[k] * v - a1[k] * y + m2[k];
                m2[k] = b2[k] * v - a2[k] * y;
                v = y;
            }
            x[i - 1] = v.get (1);
            carried = single ? sectionStep (c[front - 1], lz1, lz2, v.get (0)) : v.get (0);
        }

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

// Kept out of line: inlined, CascadePlan::run takes 41 instructions a block more
// (callgrind, t618_blockcost at 32-sample blocks).
[[gnu::cold, gnu::noinline]] void flushLanes (StereoBiquad& s, int lanes) noexcept
{
    s.flush (lanes);
}

/** StereoBiquad::flush, both lanes at once: a select on each memory in place of
    compares and branches. The same values come out (NaN stays). */
void flushMemories (StereoBiquad& s, int lanes) noexcept
{
    if (lanes == 1) // one channel: its lane alone, inline
    {
        flushSmallPair (s.z1[0], s.z2[0]);
        return;
    }
    if (lanes != 2) [[unlikely]]
    {
        flushLanes (s, lanes);
        return;
    }
    const Lanes threshold (kFlushThreshold), zero (0.0);
    const Lanes z1 = Lanes::load_aligned (s.z1), z2 = Lanes::load_aligned (s.z2);
    const auto atRest = xsimd::abs (z1) <= threshold && xsimd::abs (z2) <= threshold;
    xsimd::select (atRest, zero, z1).store_aligned (s.z1);
    xsimd::select (atRest, zero, z2).store_aligned (s.z2);
}

void cascadeNone (const BiquadLanes*, StereoBiquad* const*, double*, double*, int) noexcept
{
}

using CascadeKernel = void (*) (const BiquadLanes*, StereoBiquad* const*, double*, double*, int) noexcept;

// By channels (0 one, 1 two) and sections: a section count picks its kernel once
// per plan, not through a chain of compares per span.
constexpr CascadeKernel cascadeKernels[2][maxPerPass + 1] {
    { &cascadeNone, &cascadeMono<1>, &cascadeMono<2>, &cascadeMono<3>, &cascadeMono<4> },
    { &cascadeNone, &cascadeStereo<1>, &cascadeStereo<2>, &cascadeStereo<3>, &cascadeStereo<4> }
};

CascadeKernel cascadeKernelFor (int count, const double* right) noexcept
{
    return cascadeKernels[right != nullptr ? 1 : 0][count];
}
} // namespace

void runWholeSpan (StereoBiquad* const* sections, int count, double* left, double* right, int n, int lanes) noexcept
{
    jassert (count <= CascadePlan::maxSections);
    BiquadLanes coefficients[CascadePlan::maxSections];
    for (int k = 0; k < count; ++k)
        coefficients[k] = sections[k]->coefficients;
    static_assert (CascadePlan::maxSections <= maxPerPass);
    if (left != nullptr && n > 0)
        cascadeKernelFor (count, right) (coefficients, sections, left, right, n);
    if (lanes > 0)
        for (int k = 0; k < count; ++k)
            flushMemories (*sections[k], lanes);
}

void CascadePlan::setSections (StereoBiquad* const* newSections, int count) noexcept
{
    jassert (count <= maxSections && numSpans == 0);
    numSections = std::min (count, maxSections);
    for (int k = 0; k < numSections; ++k)
        sections[k] = newSections[k];
}

void CascadePlan::checkRoom() const noexcept
{
    jassert (numSpans < maxSpans);
}

void CascadePlan::run (double* left, double* right, int lanes) noexcept
{
    // Every span runs the same sections (a plan holds no more than one pass): one
    // kernel for all of them.
    static_assert (maxSections <= maxPerPass);
    const auto kernel = cascadeKernelFor (numSections, right);
    const std::uint32_t allSections = (1u << numSections) - 1u;
    int offset = 0;
    for (int i = 0; i < numSpans; ++i)
    {
        auto& span = spans[i];
        // Sections not written in a span keep their coefficients from the span before
        // (while the bands glide, every span writes them all); filtering leaves the
        // coefficients as they are, so each span is completed just before it runs.
        if ((span.written & allSections) != allSections)
            for (int k = 0; k < numSections; ++k)
                if (((span.written >> k) & 1u) == 0)
                    span.coefficients[k] = i == 0 ? sections[k]->coefficients : spans[i - 1].coefficients[k];
        if (left != nullptr && span.length > 0)
            kernel (span.coefficients, sections, left + offset, right != nullptr ? right + offset : nullptr,
                    span.length);
        for (auto mask = span.flushMask & allSections; mask != 0; mask &= mask - 1u)
            flushMemories (*sections[__builtin_ctz (mask)], lanes);
        offset += span.length;
    }

    if (numSpans > 0)
        for (int k = 0; k < numSections; ++k)
            sections[k]->coefficients = spans[numSpans - 1].coefficients[k];
    numSpans = 0;
}
} // namespace t618::dsp
