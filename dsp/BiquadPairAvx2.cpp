// One channel's cascades built for AVX2 (dsp/MonoCascade.h): the pair's steps in
// three-operand instructions, and four sections in the four lanes of one register.

#include "dsp/InstructionsAvx2.h"
#include "dsp/MonoCascade.h"

#include <type_traits>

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

constexpr MonoCascadeKernels kernelsAvx2() noexcept
{
    auto kernels = monocascade::pairedKernels<Avx2::Pair>();
    kernels.bySections[4] = &runFourInLanes;
    kernels.planBySections[4] = &monocascade::runPlanSpans<4, &runFourInLanes>;
    return kernels;
}
} // namespace

extern const MonoCascadeKernels monoCascadeKernelsAvx2 = kernelsAvx2();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
