#pragma once

// The transformer stages' tanh rise (dsp/TransformerSteps.h) over a register of
// samples, for their loops (dsp/TransformerLoops.h) in each instruction set's
// build: the widest register that build has (dsp/Instructions*.h), and in each lane the same steps as
// the scalar form, so every build and the scalar tails round alike. Widened by the
// compiler alone, the scalar form's clamps and rounding took twice the instructions.

#include "dsp/FastMath.h"

#include <xsimd/xsimd.hpp>

namespace t618::dsp::transformer
{
namespace
{
/** fast::expSplit in lanes, in the widest register of the instruction set Set
    (dsp/Instructions*.h). */
template <typename Set, typename Wide = typename Set::Wide>
inline void expSplitLanes (const Wide& y, Wide& scale, Wide& em1r) noexcept
{
    using namespace fast::detail;
    constexpr double limit = (double) kRoundLimit;

    // roundToInt: clamped (NaN to the lower bound; max and min answer their second
    // operand for NaN), half away from zero, truncated.
    const Wide x = y * Wide (kLog2e);
    const Wide c = xsimd::min (xsimd::max (x, Wide (-limit)), Wide (limit));
    Wide k;
    Set::truncateAndScale (c + xsimd::select (c < Wide (0.0), Wide (-0.5), Wide (0.5)), k, scale);

    Wide r = y - k * Wide (kLn2Hi);
    r -= k * Wide (kLn2Lo);

    Wide p (1.0 / 479001600.0);
    p = p * r + Wide (1.0 / 39916800.0);
    p = p * r + Wide (1.0 / 3628800.0);
    p = p * r + Wide (1.0 / 362880.0);
    p = p * r + Wide (1.0 / 40320.0);
    p = p * r + Wide (1.0 / 5040.0);
    p = p * r + Wide (1.0 / 720.0);
    p = p * r + Wide (1.0 / 120.0);
    p = p * r + Wide (1.0 / 24.0);
    p = p * r + Wide (1.0 / 6.0);
    p = p * r + Wide (0.5);
    em1r = r + r * r * p;
}

/** tanhRise in lanes. */
template <typename Set, typename Wide = typename Set::Wide>
inline Wide tanhRiseLanes (const Wide& a, double biasTanh) noexcept
{
    // std::max (a, -20) is a < -20 ? -20 : a, and std::min (a, 20) is 20 < a ? 20 : a:
    // the constant goes first, so NaN passes as it does there.
    const Wide ac = xsimd::min (Wide (20.0), xsimd::max (Wide (-20.0), a));
    Wide s, q;
    expSplitLanes<Set> (Wide (2.0) * ac, s, q);
    const Wide e = s * q + (s - Wide (1.0));
    return e * Wide (1.0 - biasTanh * biasTanh) / (e * Wide (1.0 + biasTanh) + Wide (2.0));
}
} // namespace
} // namespace t618::dsp::transformer
