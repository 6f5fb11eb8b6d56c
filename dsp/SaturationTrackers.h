#pragma once

// The fold trackers of a saturation unit's two channels (dsp/Saturation.cpp), one
// channel to a lane of one register, as one kernel per instruction set: the SSE2
// one built in SaturationTrackers.cpp, the AVX2 one in SaturationTrackersAvx2.cpp,
// where the same steps take three-operand instructions and so need no register
// copies. Each lane rounds as the scalar recursion does and nothing is fused, so
// both give the same bits. No framework header, so the wider build can use it.

#include "dsp/DspCommon.h"

#include <xsimd/xsimd.hpp>

namespace t618::dsp
{
namespace saturation
{
/** m[c] <- (1 - a[c]) e[c][k] + a[c] m[c] for k < len, each step's m[c] into
    tracked[c][k]; m holds the trackers' states in and out. */
using TrackerPairKernel = void (*) (const float* const* e, double* const* tracked, const double* a, double* m,
                                    int len) noexcept;
} // namespace saturation

extern const saturation::TrackerPairKernel trackerPairSse2;
extern const saturation::TrackerPairKernel trackerPairAvx2;

namespace saturation
{
namespace
{
template <typename Pair>
void trackPair (const float* const* e, double* const* tracked, const double* a, double* m, int len) noexcept
{
    const Pair coef { a[0], a[1] };
    const Pair rest { 1.0 - a[0], 1.0 - a[1] };
    Pair state { m[0], m[1] };
    const float* const e0 = e[0];
    const float* const e1 = e[1];
    double* const t0 = tracked[0];
    double* const t1 = tracked[1];

    for (int k = 0; k < len; ++k)
    {
        const Pair in { (double) e0[k], (double) e1[k] };
        state = rest * in + coef * state;
        alignas (16) double lanes[2];
        state.store_aligned (lanes);
        t0[k] = lanes[0];
        t1[k] = lanes[1];
    }

    alignas (16) double lanes[2];
    state.store_aligned (lanes);
    m[0] = lanes[0];
    m[1] = lanes[1];
}

/** trackPair's first lane alone (one channel): the same steps in the same order,
    so the same bits, without a second lane to fill and empty every sample. The
    input's share of each step waits on no step before it, so it is worked out
    first, several samples to a register; the recursion then only adds onto it. */
inline void trackOne (const float* e, double* tracked, double a, double& m, int len) noexcept
{
    const double coef = a, rest = 1.0 - a;
    for (int k = 0; k < len; ++k)
        tracked[k] = rest * (double) e[k];

    double state = m;
    twoAPass (0, len,
              [&] (int k)
              {
                  state = tracked[k] + coef * state;
                  tracked[k] = state;
              });
    m = state;
}
} // namespace
} // namespace saturation
} // namespace t618::dsp
