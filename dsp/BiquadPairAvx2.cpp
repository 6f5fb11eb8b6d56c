// One channel's cascades built for AVX2 (dsp/MonoCascade.h): the pair's steps in
// three-operand instructions, and four sections in the four lanes of one register.

#include "dsp/InstructionsAvx2.h"
#include "dsp/MonoCascade.h"

namespace t618::dsp
{
namespace
{
using Avx2 = instructions::Avx2;

/** Four sections in series over one channel, lane k running section k on sample
    i - k: each step takes a new sample into lane 0, and the other lanes take the
    output of the lane below from the step before. The pipeline fills and drains
    through the plain sections. Every section does the same operations on the same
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

    alignas (32) double z1[count], z2[count], lanes[count];
    for (int k = 0; k < count; ++k)
    {
        z1[k] = s[k]->z1[0];
        z2[k] = s[k]->z2[0];
    }

    // Filling: sample j runs through the sections before count - 1 - j, whose lane
    // takes it on.
    lanes[0] = x[count - 1];
    for (int j = 0; j < count - 1; ++j)
    {
        double v = x[j];
        for (int k = 0; k < count - 1 - j; ++k)
            v = monocascade::sectionStep (c[k], z1[k], z2[k], v);
        lanes[count - 1 - j] = v;
    }

    const Wide b0 { c[0].b0[0], c[1].b0[0], c[2].b0[0], c[3].b0[0] };
    const Wide b1 { c[0].b1[0], c[1].b1[0], c[2].b1[0], c[3].b1[0] };
    const Wide b2 { c[0].b2[0], c[1].b2[0], c[2].b2[0], c[3].b2[0] };
    const Wide a1 { c[0].a1[0], c[1].a1[0], c[2].a1[0], c[3].a1[0] };
    const Wide a2 { c[0].a2[0], c[1].a2[0], c[2].a2[0], c[3].a2[0] };
    Wide m1 = Wide::load_aligned (z1), m2 = Wide::load_aligned (z2);
    Wide v = Wide::load_aligned (lanes);
    Wide moved;
    const auto step = [&] (int i) noexcept
    {
        const Wide y = b0 * v + m1;
        m1 = b1 * v - a1 * y + m2;
        m2 = b2 * v - a2 * y;
        // Lane 0 now holds the last section's output, for sample i - (count - 1).
        moved = Avx2::rotateUp (y);
        Avx2::storeFirst (x + i - (count - 1), moved);
    };
    twoAPass (count - 1, n - 1,
              [&] (int i)
              {
                  step (i);
                  v = Avx2::withFirst (moved, x + i + 1);
              });
    step (n - 1);
    m1.store_aligned (z1);
    m2.store_aligned (z2);
    moved.store_aligned (lanes);

    // Draining: lane k + 1 holds section k's output for sample n - 1 - k, which runs
    // through the sections after it (the earliest sample first).
    for (int k = count - 2; k >= 0; --k)
    {
        double out = lanes[k + 1];
        for (int j = k + 1; j < count; ++j)
            out = monocascade::sectionStep (c[j], z1[j], z2[j], out);
        x[n - 1 - k] = out;
    }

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
    return kernels;
}
} // namespace

extern const MonoCascadeKernels monoCascadeKernelsAvx2 = kernelsAvx2();
} // namespace t618::dsp

#include "dsp/SimdAvx2Unit.h"
