#pragma once

// The band drive's and the op-amp stage's loops, built once per instruction set
// by dsp/VectorLoopsTable.h.

#include "dsp/FastMath.h"

namespace t618::dsp::loops
{
namespace
{
/** x + b (tanh (1.1 (0.2 x^2 + x)) / 1.1 - x) over one channel; no memory, so it vectorises. */
[[gnu::flatten]] void driveChannel (double* d, int n, double b) noexcept
{
    for (int i = 0; i < n; ++i)
    {
        const double x = d[i];
        d[i] = x + b * (fast::tanh (1.1 * (0.2 * x * x + x)) / 1.1 - x);
    }
}

/** Whether any of x[i] * g lies beyond the thresholds (anyBeyond with every gain g). */
[[gnu::flatten]] bool anyBeyondHeld (const double* x, double g, int n, double positive, double negative) noexcept
{
    int beyond = 0;
    for (int i = 0; i < n; ++i)
    {
        const double y = x[i] * g;
        beyond |= (y > positive) | (y < -negative);
    }
    return beyond != 0;
}

/** Whether any of x[i] * g[i] lies beyond the thresholds. */
[[gnu::flatten]] bool anyBeyond (const double* x, const double* g, int n, double positive, double negative) noexcept
{
    int beyond = 0;
    for (int i = 0; i < n; ++i)
    {
        const double y = x[i] * g[i];
        beyond |= (y > positive) | (y < -negative);
    }
    return beyond != 0;
}
} // namespace
} // namespace t618::dsp::loops
