// One channel's cascades built for AVX2 (dsp/MonoCascade.h): the pair's steps in
// three-operand instructions, and four sections in the four lanes of one register.

#include "dsp/InstructionsAvx2.h"
#include "dsp/MonoCascade.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace t618::dsp
{
namespace
{
using Avx2 = instructions::Avx2;

/** Four sections in series over one channel, lane k running section k on sample
    i - k: each step takes a new sample into lane 0, and the other lanes take the
    output of the lane below from the step before. The pipeline fills and drains
    through steps on which only some lanes run: the others' results are dropped
    and their memories kept. Every section does the same operations on the same
    values as alone, so the output is the same bit for bit; against two pairs a
    step this saves the pairs' second set of operations and their shuffles. */
void runFourInLanes (const BiquadLanes* c, StereoBiquad* const* s, double* x, int n) noexcept
{
    constexpr int count = 4;
    using Wide = Avx2::Wide;
    if (n < count)
    {
        monocascade::runPaired<Avx2::Pair, count> (c, s, x, n);
        return;
    }

    const Wide b0 { c[0].b0[0], c[1].b0[0], c[2].b0[0], c[3].b0[0] };
    const Wide b1 { c[0].b1[0], c[1].b1[0], c[2].b1[0], c[3].b1[0] };
    const Wide b2 { c[0].b2[0], c[1].b2[0], c[2].b2[0], c[3].b2[0] };
    const Wide a1 { c[0].a1[0], c[1].a1[0], c[2].a1[0], c[3].a1[0] };
    const Wide a2 { c[0].a2[0], c[1].a2[0], c[2].a2[0], c[3].a2[0] };
    Wide m1 { s[0]->z1[0], s[1]->z1[0], s[2]->z1[0], s[3]->z1[0] };
    Wide m2 { s[0]->z2[0], s[1]->z2[0], s[2]->z2[0], s[3]->z2[0] };

    // A step of every lane on v: lane 0 of the result holds the last section's
    // output (for the sample that entered count - 1 steps before), lane k + 1
    // section k's.
    Wide v (x[0]);
    const auto step = [&]() noexcept
    {
        const Wide y = b0 * v + m1;
        m1 = b1 * v - a1 * y + m2;
        m2 = b2 * v - a2 * y;
        return Avx2::rotateUp (y);
    };
    // The same step with the memories of the lanes whose bit is set in `running`
    // alone moving on.
    const auto partStep = [&] (auto running) noexcept
    {
        constexpr int lanes = decltype (running)::value;
        const Wide y = b0 * v + m1;
        m1 = _mm256_blend_pd (m1, b1 * v - a1 * y + m2, lanes);
        m2 = _mm256_blend_pd (m2, b2 * v - a2 * y, lanes);
        return Avx2::rotateUp (y);
    };

    // Filling: sample j enters lane 0 while the lanes above j wait.
    Wide moved = partStep (std::integral_constant<int, 0b0001> {});
    v = Avx2::withFirst (moved, x + 1);
    moved = partStep (std::integral_constant<int, 0b0011> {});
    v = Avx2::withFirst (moved, x + 2);
    moved = partStep (std::integral_constant<int, 0b0111> {});
    v = Avx2::withFirst (moved, x + 3);

    twoAPass (count - 1, n - 1,
              [&] (int i)
              {
                  moved = step();
                  Avx2::storeFirst (x + i - (count - 1), moved);
                  v = Avx2::withFirst (moved, x + i + 1);
              });
    v = step();
    Avx2::storeFirst (x + n - count, v);

    // Draining: the last three samples go on through the lanes above those that
    // have finished.
    v = partStep (std::integral_constant<int, 0b1110> {});
    Avx2::storeFirst (x + n - 3, v);
    v = partStep (std::integral_constant<int, 0b1100> {});
    Avx2::storeFirst (x + n - 2, v);
    v = partStep (std::integral_constant<int, 0b1000> {});
    Avx2::storeFirst (x + n - 1, v);

    alignas (32) double z1[count], z2[count];
    m1.store_aligned (z1);
    m2.store_aligned (z2);
    for (int k = 0; k < count; ++k)
    {
        s[k]->z1[0] = z1[k];
        s[k]->z2[0] = z2[k];
    }
}

/** Calls f with each lane's index, 0 to Count - 1, as a constant. */
template <int Count, typename F, int... Lane>
inline void forEachLane (F&& f, std::integer_sequence<int, Lane...>) noexcept
{
    (f (std::integral_constant<int, Lane> {}), ...);
}

template <int Count, typename F>
inline void forEachLane (F&& f) noexcept
{
    forEachLane<Count> (f, std::make_integer_sequence<int, Count> {});
}

/** A whole plan of Count sections through the pipeline of runFourInLanes (Count
    sections in the Count lanes of V, lane k running section k on sample i - k),
    kept running across the span edges instead of filled and drained in every span:
    at an edge, lane k takes the new span's coefficients, and has its memories
    flushed if the span before flags it, on the step its first sample of the new span
    reaches it. Every section thus does the same operations on the same values as
    span by span through Kernel, which takes plans with a span shorter than the
    pipeline. Through the host in mono at 1024-sample blocks (16-sample spans), in
    instructions a block: four sections 20,600 against 24,400 span by span, two
    sections 35,100 against 36,500; pinned and alternated, no slower. */
/** What runPlanCarried walks: one plan's spans (Joined none), or two plans' of two
    sections each, the first two lanes from spans and the other two from back, span j
    of each (Joined::same) or where `joined` says (Joined::apart). */
enum class Joined
{
    none,
    same,
    apart
};

/** runPlanCarried's walk over the spans `Walked` says. False, having done nothing,
    where a span is shorter than the pipeline. */
template <typename V, int Count, Joined Walked>
bool runPlanCarriedOver (const CascadePlan::Span* spans, const CascadePlan::Span* back,
                         const CascadePlan::JoinedSpan* joined, int numSpans, StereoBiquad* const* s,
                         double* x) noexcept
{
    static_assert (Walked == Joined::none || Count == 4);
    const auto lengthOf = [&] (int j) noexcept
    {
        if constexpr (Walked == Joined::apart)
            return joined[j].length;
        else
            return spans[j].length;
    };
    int total = 0;
    for (int j = 0; j < numSpans; ++j)
    {
        if (lengthOf (j) < Count)
            return false;
        total += lengthOf (j);
    }
    if (total == 0)
        return true;

    struct Coefficients
    {
        V b0, b1, b2, a1, a2;
    };
    // Lane k of each from section k's lane 0: those lie a section's coefficients apart.
    constexpr long long stride = sizeof (BiquadLanes) / sizeof (double);
    const auto coefficientsOf = [&] (int j) noexcept
    {
        if constexpr (Walked != Joined::none)
        {
            const bool same = Walked == Joined::same;
            const auto& first = spans[same ? j : joined[j].front].coefficients[0];
            const auto& second = back[same ? j : joined[j].back].coefficients[0];
            // Both plans' sections in one gather a row: lanes 2 and 3 lie as far past
            // lanes 0 and 1 as the back plan's span lies past the front's.
            constexpr long long size = sizeof (BiquadLanes);
            const long long apart = reinterpret_cast<const char*> (&second) - reinterpret_cast<const char*> (&first);
            const __m256i offsets = _mm256_set_epi64x (apart + size, apart, size, 0);
            const auto lanes = [&] (const double* row) noexcept { return V (Avx2::gatherAt (row, offsets)); };
            return Coefficients { lanes (first.b0), lanes (first.b1), lanes (first.b2), lanes (first.a1),
                                  lanes (first.a2) };
        }
        else
        {
            const auto& first = spans[j].coefficients[0];
            const auto lanes = [] (const double* row) noexcept
            {
                if constexpr (Count == 4)
                    return V (Avx2::gatherFour (row, stride));
                else
                    return V (Avx2::gatherTwo (row, stride));
            };
            return Coefficients { lanes (first.b0), lanes (first.b1), lanes (first.b2), lanes (first.a1),
                                  lanes (first.a2) };
        }
    };
    const auto flushesAfter = [&] (int j) noexcept -> std::uint32_t
    {
        if constexpr (Walked == Joined::same)
            return (spans[j].flushMask & 3u) | ((back[j].flushMask & 3u) << 2);
        else if constexpr (Walked == Joined::apart)
            return joined[j].flushMask;
        else
            return spans[j].flushMask;
    };

    alignas (32) double z1[(size_t) Count], z2[(size_t) Count];
    for (size_t k = 0; k < (size_t) Count; ++k)
    {
        z1[k] = s[k]->z1[0];
        z2[k] = s[k]->z2[0];
    }
    V m1 = V::load_aligned (z1), m2 = V::load_aligned (z2);
    Coefficients c = coefficientsOf (0);

    // A step of the lanes whose bit is set in Running on v (the others keep their
    // memories); lane 0 of the result holds the last section's output, lane k + 1
    // section k's.
    constexpr int all = (1 << Count) - 1;
    const auto step = [&] (const V& v, auto running) noexcept
    {
        constexpr int lanes = decltype (running)::value;
        const V y = c.b0 * v + m1;
        if constexpr (lanes == all)
        {
            m1 = c.b1 * v - c.a1 * y + m2;
            m2 = c.b2 * v - c.a2 * y;
        }
        else
        {
            m1 = Avx2::blend<lanes> (m1, c.b1 * v - c.a1 * y + m2);
            m2 = Avx2::blend<lanes> (m2, c.b2 * v - c.a2 * y);
        }
        return V (Avx2::rotateUp (y));
    };
    using AllLanes = std::integral_constant<int, all>;
    // flushSmallPair on one lane's memories: a test of that lane alone, as the
    // memories are hardly ever that small.
    const auto flushLane = [&] (auto lane) noexcept
    {
        constexpr int k = decltype (lane)::value;
        if (std::abs (Avx2::lane<k> (m1)) <= kFlushThreshold && std::abs (Avx2::lane<k> (m2)) <= kFlushThreshold)
        {
            m1 = Avx2::blend<1 << k> (m1, V (0.0));
            m2 = Avx2::blend<1 << k> (m2, V (0.0));
        }
    };

    // Filling: sample i enters lane 0 while the lanes above i wait.
    V moved (x[0]);
    forEachLane<Count - 1> (
        [&] (auto i)
        {
            constexpr int lane = decltype (i)::value;
            moved = step (Avx2::withFirst (moved, x + lane), std::integral_constant<int, (2 << lane) - 1> {});
        });

    int i = Count - 1;
    for (int j = 0; j < numSpans; ++j)
    {
        const int end = i - (j == 0 ? Count - 1 : 0) + lengthOf (j);
        if (j > 0)
        {
            // The edge: lane k meets the new span's first sample k steps after lane 0.
            const Coefficients next = coefficientsOf (j);
            const std::uint32_t flush = flushesAfter (j - 1);
            forEachLane<Count> (
                [&] (auto lane)
                {
                    constexpr int k = decltype (lane)::value;
                    if (((flush >> k) & 1u) != 0)
                        flushLane (lane);
                    if constexpr (k == Count - 1)
                        c = next;
                    else
                    {
                        // Lanes 0 to k on the new span, the others still on the old.
                        constexpr int fresh = (2 << k) - 1;
                        c.b0 = Avx2::blend<fresh> (c.b0, next.b0);
                        c.b1 = Avx2::blend<fresh> (c.b1, next.b1);
                        c.b2 = Avx2::blend<fresh> (c.b2, next.b2);
                        c.a1 = Avx2::blend<fresh> (c.a1, next.a1);
                        c.a2 = Avx2::blend<fresh> (c.a2, next.a2);
                    }
                    moved = step (Avx2::withFirst (moved, x + i + k), AllLanes {});
                    Avx2::storeFirst (x + i + k - (Count - 1), moved);
                });
            i += Count;
        }
        twoAPass (i, end,
                  [&] (int t)
                  {
                      moved = step (Avx2::withFirst (moved, x + t), AllLanes {});
                      Avx2::storeFirst (x + t - (Count - 1), moved);
                  });
        i = end;
    }

    // Draining: the last samples go on through the lanes above those that have
    // finished.
    forEachLane<Count - 1> (
        [&] (auto d)
        {
            constexpr int done = decltype (d)::value + 1;
            moved = step (moved, std::integral_constant<int, all & ~((1 << done) - 1)> {});
            Avx2::storeFirst (x + total - (Count - 1) + done - 1, moved);
        });
    const std::uint32_t flush = flushesAfter (numSpans - 1);
    forEachLane<Count> (
        [&] (auto lane)
        {
            if (((flush >> decltype (lane)::value) & 1u) != 0)
                flushLane (lane);
        });

    m1.store_aligned (z1);
    m2.store_aligned (z2);
    for (size_t k = 0; k < (size_t) Count; ++k)
    {
        s[k]->z1[0] = z1[k];
        s[k]->z2[0] = z2[k];
    }
    return true;
}

template <typename V, int Count, MonoCascadeKernel Kernel>
void runPlanCarried (const CascadePlan::Span* spans, int numSpans, StereoBiquad* const* s, double* x) noexcept
{
    if (! runPlanCarriedOver<V, Count, Joined::none> (spans, nullptr, nullptr, numSpans, s, x))
        monocascade::runPlanSpans<Count, Kernel> (spans, numSpans, s, x);
}

bool runJoinedCarried (const CascadePlan::Span* front, const CascadePlan::Span* back,
                       const CascadePlan::JoinedSpan* joined, int numSpans, StereoBiquad* const* s, double* x) noexcept
{
    if (joined == nullptr)
        return runPlanCarriedOver<Avx2::Wide, 4, Joined::same> (front, back, nullptr, numSpans, s, x);
    return runPlanCarriedOver<Avx2::Wide, 4, Joined::apart> (front, back, joined, numSpans, s, x);
}

constexpr MonoCascadeKernels kernelsAvx2() noexcept
{
    auto kernels = monocascade::pairedKernels<Avx2::Pair>();
    kernels.bySections[4] = &runFourInLanes;
    kernels.planBySections[2] = &runPlanCarried<Avx2::Pair, 2, &monocascade::runPaired<Avx2::Pair, 2>>;
    kernels.planBySections[4] = &runPlanCarried<Avx2::Wide, 4, &runFourInLanes>;
    kernels.joinedTwoAndTwo = &runJoinedCarried;
    return kernels;
}
} // namespace

extern const MonoCascadeKernels monoCascadeKernelsAvx2 = kernelsAvx2();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
