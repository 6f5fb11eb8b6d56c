#include "dsp/BiquadPair.h"

#include "dsp/MonoCascade.h"
#include "dsp/SimdDispatch.h"
#include "dsp/StereoCascade.h"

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

/** The sections over the channels from left and right (null for one channel). */
void runCascade (const BiquadLanes* c, StereoBiquad* const* s, double* left, double* right, int n,
                 MonoCascadeKernel mono, StereoCascadeKernel stereo) noexcept
{
    if (right != nullptr)
        stereo (c, s, left, right, n);
    else
        mono (c, s, left, n);
}

// By sections: a section count picks its kernel once per plan, not through a chain
// of compares per span. One section has no partner to share a wider register with.
constexpr StereoCascadeKernels stereoCascadeKernelsSse2 { { &cascadeNone, &cascadeStereo<1>, &cascadeStereo<2>,
                                                            &cascadeStereo<3>, &cascadeStereo<4> } };
constexpr StereoCascadeKernels stereoCascadeKernelsAvx2 { { &cascadeNone, &cascadeStereo<1>, &stereoCascadeTwoAvx2,
                                                            &stereoCascadeThreeAvx2, &stereoCascadeFourAvx2 } };
} // namespace

const StereoCascadeKernels& StereoCascadeKernels::chosen() noexcept
{
    static constexpr simd::PerLevel<const StereoCascadeKernels*> byLevel { &stereoCascadeKernelsSse2,
                                                                           &stereoCascadeKernelsAvx2,
                                                                           &stereoCascadeKernelsAvx2 };
    return *byLevel.chosen();
}

extern const MonoCascadeKernels monoCascadeKernelsSse2 = monocascade::pairedKernels<Lanes>();

const MonoCascadeKernels& MonoCascadeKernels::chosen() noexcept
{
    static constexpr simd::PerLevel<const MonoCascadeKernels*> byLevel { &monoCascadeKernelsSse2,
                                                                         &monoCascadeKernelsAvx2,
                                                                         &monoCascadeKernelsAvx2 };
    return *byLevel.chosen();
}

void runWholeSpan (StereoBiquad* const* sections, int count, double* left, double* right, int n, int lanes) noexcept
{
    jassert (count <= CascadePlan::maxSections);
    BiquadLanes coefficients[CascadePlan::maxSections];
    for (int k = 0; k < count; ++k)
        coefficients[k] = sections[k]->coefficients;
    static_assert (CascadePlan::maxSections <= maxPerPass);
    if (left != nullptr && n > 0)
        runCascade (coefficients, sections, left, right, n, MonoCascadeKernels::chosen().bySections[count],
                    StereoCascadeKernels::chosen().bySections[count]);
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

void CascadePlan::completeSpan (int i, std::uint32_t allSections) noexcept
{
    // Sections not written in a span keep their coefficients from the span before
    // (while the bands glide, every span writes them all).
    auto& span = spans[i];
    if ((span.written & allSections) != allSections)
        for (int k = 0; k < numSections; ++k)
            if (((span.written >> k) & 1u) == 0)
                span.coefficients[k] = i == 0 ? sections[k]->coefficients : spans[i - 1].coefficients[k];
}

void CascadePlan::finishRun() noexcept
{
    if (numSpans > 0)
        for (int k = 0; k < numSections; ++k)
            sections[k]->coefficients = spans[numSpans - 1].coefficients[k];
    numSpans = 0;
    firstSpan = 0;
}

namespace
{
// One channel with its memories flushed runs a plan of several spans in one call
// where its kernels take it. Over one span the one call saves nothing; over two,
// the pipelines carried across the edge save about 150 instructions of a
// 32-sample block (callgrind through the host, mono).
constexpr int fewestWholeSpans = 2;
} // namespace

template <typename OnSpan>
CascadePlan::JoinWalk CascadePlan::walkJoined (CascadePlan& front, CascadePlan& back, OnSpan&& onSpan) noexcept
{
    const int split = front.numSections;
    const std::uint32_t frontSections = (1u << split) - 1u, backSections = (1u << back.numSections) - 1u;
    const std::uint32_t allSections = (1u << std::min (split + back.numSections, maxSections)) - 1u;
    JoinWalk w;
    if (front.numSpans == 0 || back.numSpans == 0)
        return w;
    w.front = front.firstSpan;
    w.back = back.firstSpan;
    front.completeSpan (w.front, frontSections);
    back.completeSpan (w.back, backSections);
    w.frontLeft = front.spans[w.front].length;
    w.backLeft = back.spans[w.back].length;
    while (w.front < front.numSpans && w.back < back.numSpans && w.count < maxSpans)
    {
        const int n = std::min (w.frontLeft, w.backLeft);
        const std::uint32_t flushMask =
            ((w.frontLeft == n ? front.spans[w.front].flushMask & frontSections : 0u)
             | ((w.backLeft == n ? back.spans[w.back].flushMask & backSections : 0u) << split))
            & allSections;
        onSpan (w.count++, n, w.front, w.back, flushMask);
        w.samples += n;
        w.frontLeft -= n;
        w.backLeft -= n;
        if (w.frontLeft == 0 && ++w.front < front.numSpans)
        {
            front.completeSpan (w.front, frontSections);
            w.frontLeft = front.spans[w.front].length;
        }
        if (w.backLeft == 0 && ++w.back < back.numSpans)
        {
            back.completeSpan (w.back, backSections);
            w.backLeft = back.spans[w.back].length;
        }
    }
    return w;
}

void CascadePlan::dropWalked (CascadePlan& front, CascadePlan& back, const JoinWalk& w) noexcept
{
    front.dropFront (w.front, w.front < front.numSpans ? front.spans[w.front].length - w.frontLeft : 0);
    back.dropFront (w.back, w.back < back.numSpans ? back.spans[w.back].length - w.backLeft : 0);
}

int CascadePlan::join (CascadePlan& front, CascadePlan& back) noexcept
{
    jassert (numSpans == 0 && front.numSections + back.numSections <= maxSections);
    const int split = front.numSections;
    numSections = std::min (split + back.numSections, maxSections);
    for (int k = 0; k < numSections; ++k)
        sections[k] = k < split ? front.sections[k] : back.sections[k - split];

    const std::uint32_t allSections = (1u << numSections) - 1u;
    const auto walk = walkJoined (front, back,
                                  [&] (int i, int n, int f, int b, std::uint32_t flushMask) noexcept
                                  {
                                      auto& span = spans[i];
                                      for (int k = 0; k < split; ++k)
                                          span.coefficients[k] = front.spans[f].coefficients[k];
                                      for (int k = split; k < numSections; ++k)
                                          span.coefficients[k] = back.spans[b].coefficients[k - split];
                                      span.length = n;
                                      span.flushMask = flushMask;
                                      span.written = allSections;
                                  });
    numSpans = walk.count;
    dropWalked (front, back, walk);
    return walk.samples;
}

int CascadePlan::runJoined (CascadePlan& front, CascadePlan& back, double* x) noexcept
{
    // Where the kernels read both plans, the joined spans are their lengths and
    // flushes alone, not four sections' coefficients each.
    if (const auto kernel = MonoCascadeKernels::chosen().joinedTwoAndTwo;
        kernel != nullptr && front.numSections == 2 && back.numSections == 2)
    {
        JoinedSpan joined[maxSpans];
        const auto walk = walkJoined (front, back,
                                      [&] (int i, int n, int f, int b, std::uint32_t flushMask) noexcept {
                                          joined[i] = { n, f, b, flushMask };
                                      });
        StereoBiquad* const all[maxSections] { front.sections[0], front.sections[1], back.sections[0],
                                               back.sections[1] };
        if (walk.count >= fewestWholeSpans && kernel (front.spans, back.spans, joined, walk.count, all, x))
        {
            dropWalked (front, back, walk);
            return walk.samples;
        }
    }
    const int samples = join (front, back);
    run (x, nullptr, 1);
    return samples;
}

bool CascadePlan::sameSpans (const CascadePlan& other) const noexcept
{
    const int count = numSpans - firstSpan;
    if (count != other.numSpans - other.firstSpan)
        return false;
    for (int i = 0; i < count; ++i)
        if (spans[firstSpan + i].length != other.spans[other.firstSpan + i].length)
            return false;
    return true;
}

int CascadePlan::runJoinedWith (CascadePlan& back, double* x) noexcept
{
    jassert (sameSpans (back) && numSections + back.numSections <= maxSections);
    const int split = numSections;
    const int count = std::min (split + back.numSections, maxSections);
    const std::uint32_t frontSections = (1u << split) - 1u, backSections = (1u << back.numSections) - 1u;
    const std::uint32_t allSections = (1u << count) - 1u;
    // Span i of this plan lies beside span i + toBack of back.
    const int toBack = back.firstSpan - firstSpan;
    int samples = 0;
    for (int i = firstSpan; i < numSpans; ++i)
    {
        completeSpan (i, frontSections);
        back.completeSpan (i + toBack, backSections);
        samples += spans[i].length;
    }
    // Where the kernels read both plans, their coefficients stay where they are.
    if (const auto joined = MonoCascadeKernels::chosen().joinedTwoAndTwo;
        joined != nullptr && split == 2 && back.numSections == 2 && numSpans - firstSpan >= fewestWholeSpans)
    {
        StereoBiquad* const all[maxSections] { sections[0], sections[1], back.sections[0], back.sections[1] };
        if (joined (spans + firstSpan, back.spans + back.firstSpan, nullptr, numSpans - firstSpan, all, x))
        {
            finishRun();
            back.finishRun();
            return samples;
        }
    }
    for (int i = firstSpan; i < numSpans; ++i)
    {
        auto& span = spans[i];
        const auto& from = back.spans[i + toBack];
        for (int k = split; k < count; ++k)
            span.coefficients[k] = from.coefficients[k - split];
        span.flushMask = ((span.flushMask & frontSections) | ((from.flushMask & backSections) << split)) & allSections;
        span.written = allSections;
    }
    for (int k = split; k < count; ++k)
        sections[k] = back.sections[k - split];
    numSections = count;
    run (x, nullptr, 1);
    numSections = split;
    // The run left back's sections with their last coefficients too.
    back.numSpans = 0;
    back.firstSpan = 0;
    return samples;
}

void CascadePlan::dropFront (int taken, int part) noexcept
{
    if (taken == numSpans)
    {
        finishRun();
        return;
    }
    if (taken == firstSpan && part == 0)
        return;
    // Coefficients last run with: the remaining span is completed, so equal to its own.
    const auto& last = taken > firstSpan && part == 0 ? spans[taken - 1] : spans[taken];
    for (int k = 0; k < numSections; ++k)
        sections[k]->coefficients = last.coefficients[k];
    // What is left stays where it lies, from its first span on.
    firstSpan = taken;
    spans[taken].length -= part;
    spans[taken].written = (1u << numSections) - 1u;
}

void CascadePlan::runWholeMono (double* x, MonoPlanKernel whole) noexcept
{
    const std::uint32_t allSections = (1u << numSections) - 1u;
    for (int i = firstSpan; i < numSpans; ++i)
        completeSpan (i, allSections);
    whole (spans + firstSpan, numSpans - firstSpan, sections, x);
    finishRun();
}

void CascadePlan::run (double* left, double* right, int lanes) noexcept
{
    const auto& kernels = MonoCascadeKernels::chosen();
    if (numSpans - firstSpan >= fewestWholeSpans && right == nullptr && lanes == 1 && left != nullptr)
        if (const auto whole = kernels.planBySections[numSections]; whole != nullptr)
        {
            runWholeMono (left, whole);
            return;
        }

    // Every span runs the same sections (a plan holds no more than one pass): one
    // kernel for all of them.
    static_assert (maxSections <= maxPerPass);
    const auto mono = kernels.bySections[numSections];
    const auto stereo = StereoCascadeKernels::chosen().bySections[numSections];
    const std::uint32_t allSections = (1u << numSections) - 1u;
    int offset = 0;
    for (int i = firstSpan; i < numSpans; ++i)
    {
        // Filtering leaves the coefficients as they are, so each span is completed
        // just before it runs.
        completeSpan (i, allSections);
        const auto& span = spans[i];
        if (left != nullptr && span.length > 0)
            runCascade (span.coefficients, sections, left + offset, right != nullptr ? right + offset : nullptr,
                        span.length, mono, stereo);
        for (auto mask = span.flushMask & allSections; mask != 0; mask &= mask - 1u)
            flushMemories (*sections[__builtin_ctz (mask)], lanes);
        offset += span.length;
    }
    finishRun();
}
} // namespace t618::dsp
