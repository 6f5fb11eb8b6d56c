/*
 * Holds the per-sample gain and blend loops as plain scalar code that a compiler can vectorise.
 */
#pragma once

// The buffer helpers' loops (dsp/BufferOps.h), built once per instruction set by
// dsp/VectorLoopsTable.h.

namespace t618::dsp::loops
{
namespace
{
[[gnu::flatten]] void scaleSamples (double* x, int n, double g) noexcept
{
    for (int i = 0; i < n; ++i)
        x[i] *= g;
}

[[gnu::flatten]] void copyScaled (double* dst, const double* src, int n, double g) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = src[i] * g;
}

// The product runs left to right, src times g1 and then times g2; folding g1 * g2 first could
// round differently.
[[gnu::flatten]] void addScaledTwice (double* dst, const double* src, int n, double g1, double g2) noexcept
{
    for (int i = 0; i < n; ++i)
        dst[i] = dst[i] + src[i] * g1 * g2;
}

[[gnu::flatten]] void blendTowards (double* out, const double* dry, int n, double v) noexcept
{
    for (int i = 0; i < n; ++i)
        out[i] = dry[i] + v * (out[i] - dry[i]);
}
} // namespace
} // namespace t618::dsp::loops
