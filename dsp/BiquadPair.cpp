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

inline Lanes lanesOf (double left, double right) noexcept
{
    return xsimd::zip_lo (Lanes (left), Lanes (right));
}

/** Sections in series, one frame at a time, on one value (V = double) or on the
    two lanes of a stereo pair (V = Lanes); see StereoBiquad for the form. */
template <typename V, size_t Count>
struct Cascade
{
    V b0[Count], b1[Count], b2[Count], a1[Count], a2[Count];
    V xp[Count], yp[Count], z2[Count];

    /** The first frame of a span: where a section's coefficients changed, its z1 and
        z2 are those its old coefficients left, as in the direct form. */
    template <typename Load>
    V first (V x, const BiquadLanes* const* before, Load&& load) noexcept
    {
        for (size_t k = 0; k < Count; ++k)
        {
            if (before == nullptr || before[k] == nullptr)
            {
                x = step (k, x);
                continue;
            }
            const auto& o = *before[k];
            const V z1 = (load (o.b1) * xp[k] + z2[k]) - load (o.a1) * yp[k];
            z2[k] = load (o.b2) * xp[k] - load (o.a2) * yp[k];
            const V y = b0[k] * x + z1;
            xp[k] = x;
            yp[k] = y;
            x = y;
        }
        return x;
    }

    V step (size_t k, V x) noexcept
    {
        const V y = ((b0[k] * x + b1[k] * xp[k]) + z2[k]) - a1[k] * yp[k];
        z2[k] = b2[k] * xp[k] - a2[k] * yp[k];
        xp[k] = x;
        yp[k] = y;
        return y;
    }

    V next (V x) noexcept
    {
        for (size_t k = 0; k < Count; ++k)
            x = step (k, x);
        return x;
    }
};

template <size_t Count>
void cascadeStereo (const BiquadLanes* c, const BiquadLanes* const* before, StereoBiquad* const* s, double* xl,
                    double* xr, int n) noexcept
{
    Cascade<Lanes, Count> cascade;
    for (size_t k = 0; k < Count; ++k)
    {
        cascade.b0[k] = Lanes::load_aligned (c[k].b0);
        cascade.b1[k] = Lanes::load_aligned (c[k].b1);
        cascade.b2[k] = Lanes::load_aligned (c[k].b2);
        cascade.a1[k] = Lanes::load_aligned (c[k].a1);
        cascade.a2[k] = Lanes::load_aligned (c[k].a2);
        cascade.xp[k] = Lanes::load_aligned (s[k]->xp);
        cascade.yp[k] = Lanes::load_aligned (s[k]->yp);
        cascade.z2[k] = Lanes::load_aligned (s[k]->z2);
    }

    const Lanes y = cascade.first (lanesOf (xl[0], xr[0]), before,
                                   [] (const double* lanes) { return Lanes::load_aligned (lanes); });
    xl[0] = y.get (0);
    xr[0] = y.get (1);

    // Then two frames at a time: two loads per channel, turned into (left, right) pairs.
    int i = 1;
    for (; i + 1 < n; i += 2)
    {
        const Lanes l = Lanes::load_unaligned (xl + i), r = Lanes::load_unaligned (xr + i);
        const Lanes y0 = cascade.next (xsimd::zip_lo (l, r));
        const Lanes y1 = cascade.next (xsimd::zip_hi (l, r));
        xsimd::zip_lo (y0, y1).store_unaligned (xl + i);
        xsimd::zip_hi (y0, y1).store_unaligned (xr + i);
    }
    if (i < n)
    {
        const Lanes last = cascade.next (lanesOf (xl[i], xr[i]));
        xl[i] = last.get (0);
        xr[i] = last.get (1);
    }

    for (size_t k = 0; k < Count; ++k)
    {
        cascade.xp[k].store_aligned (s[k]->xp);
        cascade.yp[k].store_aligned (s[k]->yp);
        cascade.z2[k].store_aligned (s[k]->z2);
    }
}

template <size_t Count>
void cascadeMono (const BiquadLanes* c, const BiquadLanes* const* before, StereoBiquad* const* s, double* x,
                  int n) noexcept
{
    Cascade<double, Count> cascade;
    for (size_t k = 0; k < Count; ++k)
    {
        cascade.b0[k] = c[k].b0[0];
        cascade.b1[k] = c[k].b1[0];
        cascade.b2[k] = c[k].b2[0];
        cascade.a1[k] = c[k].a1[0];
        cascade.a2[k] = c[k].a2[0];
        cascade.xp[k] = s[k]->xp[0];
        cascade.yp[k] = s[k]->yp[0];
        cascade.z2[k] = s[k]->z2[0];
    }

    x[0] = cascade.first (x[0], before, [] (const double* lanes) { return lanes[0]; });
    for (int i = 1; i < n; ++i)
        x[i] = cascade.next (x[i]);

    for (size_t k = 0; k < Count; ++k)
    {
        s[k]->xp[0] = cascade.xp[k];
        s[k]->yp[0] = cascade.yp[k];
        s[k]->z2[0] = cascade.z2[k];
    }
}

template <size_t Count>
void cascade (const BiquadLanes* c, const BiquadLanes* const* before, StereoBiquad* const* s, double* left,
              double* right, int n) noexcept
{
    if (right != nullptr)
        cascadeStereo<Count> (c, before, s, left, right, n);
    else
        cascadeMono<Count> (c, before, s, left, n);
}
} // namespace

void runCascade (const BiquadLanes* coefficients, const BiquadLanes* const* before, StereoBiquad* const* sections,
                 int count, double* left, double* right, int n) noexcept
{
    if (n <= 0)
        return;

    while (count > 0)
    {
        const int pass = std::min (count, maxPerPass);
        switch (pass)
        {
            case 1: cascade<1> (coefficients, before, sections, left, right, n); break;
            case 2: cascade<2> (coefficients, before, sections, left, right, n); break;
            case 3: cascade<3> (coefficients, before, sections, left, right, n); break;
            default: cascade<4> (coefficients, before, sections, left, right, n); break;
        }
        coefficients += pass;
        if (before != nullptr)
            before += pass;
        sections += pass;
        count -= pass;
    }
}

void StereoBiquad::flush (int lanes, const BiquadLanes& c) noexcept
{
    for (int l = 0; l < lanes; ++l)
    {
        const double z1 = (c.b1[l] * xp[l] + z2[l]) - c.a1[l] * yp[l];
        const double next = c.b2[l] * xp[l] - c.a2[l] * yp[l];
        double f1 = z1, f2 = next;
        flushSmall (f1);
        flushSmall (f2);
        if (f1 == z1 && f2 == next)
            continue;

        // Memories whose next step sees exactly z1 = f1 and z2 = f2.
        if (f2 == 0.0)
        {
            xp[l] = yp[l] = 0.0;
            z2[l] = f1;
        }
        else if (c.a2[l] != 0.0)
        {
            xp[l] = 0.0;
            yp[l] = -f2 / c.a2[l];
            z2[l] = f1 + c.a1[l] * yp[l];
        }
        else
        {
            xp[l] = f2 / c.b2[l];
            yp[l] = 0.0;
            z2[l] = f1 - c.b1[l] * xp[l];
        }
    }
}

void CascadePlan::setSections (StereoBiquad* const* newSections, int count) noexcept
{
    jassert (count <= maxSections && numSpans == 0);
    numSections = std::min (count, maxSections);
    for (int k = 0; k < numSections; ++k)
        sections[k] = newSections[k];
}

void CascadePlan::addSpan (int n, std::uint32_t flushMask) noexcept
{
    jassert (numSpans < maxSpans);
    auto& span = spans[numSpans++];
    span.length = n;
    span.flushMask = flushMask;
    span.written = written;
    written = 0;
}

void CascadePlan::run (double* left, double* right, int lanes) noexcept
{
    // Sections not written in a span keep their coefficients from the span before.
    for (int i = 0; i < numSpans; ++i)
        for (int k = 0; k < numSections; ++k)
            if (((spans[i].written >> k) & 1u) == 0)
                spans[i].coefficients[k] = i == 0 ? sections[k]->coefficients : spans[i - 1].coefficients[k];

    int offset = 0;
    for (int i = 0; i < numSpans; ++i)
    {
        const auto& span = spans[i];
        // A written section changed its coefficients at the span's first sample.
        const BiquadLanes* before[maxSections] {};
        for (int k = 0; k < numSections; ++k)
        {
            if (i == 0 && sections[k]->changed)
                before[k] = &sections[k]->previous;
            else if ((span.written >> k) & 1u)
                before[k] = i == 0 ? &sections[k]->coefficients : &spans[i - 1].coefficients[k];
        }

        if (left != nullptr)
            runCascade (span.coefficients, before, sections, numSections, left + offset,
                        right != nullptr ? right + offset : nullptr, span.length);
        for (int k = 0; k < numSections; ++k)
            if ((span.flushMask >> k) & 1u)
                sections[k]->flush (lanes, span.coefficients[k]);
        offset += span.length;
    }

    if (numSpans > 0)
        for (int k = 0; k < numSections; ++k)
        {
            sections[k]->coefficients = spans[numSpans - 1].coefficients[k];
            sections[k]->changed = false;
        }
    numSpans = 0;
}
} // namespace t618::dsp
