#pragma once

#include "dsp/DspCommon.h"

namespace t618::dsp
{
/** Coefficients and state of one transposed direct form II biquad. */
struct BiquadRun
{
    double b0, b1, b2, a1, a2;
    double z1, z2;
};

/** One biquad over a buffer, in place. */
inline void biquadRun (BiquadRun& f, double* x, int n) noexcept
{
    const double b0 = f.b0, b1 = f.b1, b2 = f.b2, a1 = f.a1, a2 = f.a2;
    double z1 = f.z1, z2 = f.z2;

    for (int i = 0; i < n; ++i)
    {
        const double in = x[i];
        const double y = b0 * in + z1;
        z1 = b1 * in - a1 * y + z2;
        z2 = b2 * in - a2 * y;
        x[i] = y;
    }

    f.z1 = z1;
    f.z2 = z2;
}

/** Normalised coefficients of one biquad (a0 = 1); the identity by default. */
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    bool operator== (const BiquadCoefficients& o) const noexcept
    {
        return b0 == o.b0 && b1 == o.b1 && b2 == o.b2 && a1 == o.a1 && a2 == o.a2;
    }
};

/** One transposed direct form II section of a stereo engine, each value held as
    two lanes (0 the left channel, 1 the right) so both channels run in one
    vector register. */
struct alignas (16) StereoBiquad
{
    double b0[2] { 1.0, 1.0 }, b1[2] {}, b2[2] {}, a1[2] {}, a2[2] {};
    double z1[2] {}, z2[2] {};

    void setSide (int side, const BiquadCoefficients& c) noexcept
    {
        b0[side] = c.b0;
        b1[side] = c.b1;
        b2[side] = c.b2;
        a1[side] = c.a1;
        a2[side] = c.a2;
    }

    BiquadCoefficients getSide (int side) const noexcept
    {
        return { b0[side], b1[side], b2[side], a1[side], a2[side] };
    }

    void clear() noexcept { z1[0] = z1[1] = z2[0] = z2[1] = 0.0; }

    /** Memories near zero cleared on the first `lanes` lanes (see flushSmall). */
    void flush (int lanes) noexcept
    {
        for (int l = 0; l < lanes; ++l)
        {
            flushSmall (z1[l]);
            flushSmall (z2[l]);
        }
    }
};

/** Sections in series over one channel (right null: lane 0 only) or two, in
    place, sample by sample through the whole cascade: the sections' recursions
    overlap instead of waiting on one another, and each section rounds exactly
    as it would alone. */
void runCascade (StereoBiquad* const* sections, int count, double* left, double* right, int n) noexcept;
} // namespace t618::dsp
