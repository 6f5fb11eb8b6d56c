#pragma once

namespace t618::dsp
{
/** One value of a state-variable filter step as a sum over the step's input x and
    the two memories s1 and s2: x * x + s1 * s1 + s2 * s2 (V: one value or lanes). */
struct SvfRow
{
    double x, s1, s2;

    template <typename V>
    V of (const V& in, const V& m1, const V& m2) const noexcept
    {
        return (V (x) * in + V (s1) * m1) + V (s2) * m2;
    }
};

/** One step of the topology-preserving state-variable filter,
        hp = h (x - (g + k) s1 - s2),  bp = g hp + s1,  lp = g bp + s2,
        s1' = g hp + bp,  s2' = g bp + lp,   with h = 1 / (1 + k g + g^2),
    written out as rows over the input and the two memories. The filter is the same
    (only the rounding differs); one memory then waits on the other by a product and
    two sums instead of the step's chain of seven operations. */
struct SvfRows
{
    SvfRow hp, bp, lp, nextS1, nextS2;

    static SvfRows of (double g, double k, double h) noexcept
    {
        SvfRows r;
        r.hp = { h, -h * (g + k), -h };
        r.bp = { g * r.hp.x, g * r.hp.s1 + 1.0, g * r.hp.s2 };
        r.lp = { g * r.bp.x, g * r.bp.s1, g * r.bp.s2 + 1.0 };
        r.nextS1 = { g * r.hp.x + r.bp.x, g * r.hp.s1 + r.bp.s1, g * r.hp.s2 + r.bp.s2 };
        r.nextS2 = { g * r.bp.x + r.lp.x, g * r.bp.s1 + r.lp.s1, g * r.bp.s2 + r.lp.s2 };
        return r;
    }
};
} // namespace t618::dsp
