#pragma once

// The saturators' curves, shared by the units (dsp/Saturation.h) and their loops
// (dsp/SaturationLoops.h); no framework header, so the loops' wider builds can use them.

#include "dsp/FastMath.h"

#include <algorithm>
#include <cmath>

namespace t618::dsp
{
namespace saturation
{
constexpr float kCubicOutputGain = 0.6309574f; // -4 dB
constexpr float kFoldOutputGain = 1.5848932f;  // +4 dB

// The tracker starts at the fold's zero-input value, so silence stays (nearly) silent from the first sample.
constexpr float kFoldRestValue = -0.2590427f;

inline float clampUnit (float u) noexcept
{
    return std::max (-1.0f, std::min (u, 1.0f));
}

/** Three passes of the cubic soft clipper on a clamped value, then -4 dB. The
    third is a multiply (a divide costs several multiplies' time in a vector). */
inline float cubicPasses (float a) noexcept
{
    constexpr float third = 1.0f / 3.0f;
    a = 1.5f * a * (1.0f - a * a * third);
    a = 1.5f * a * (1.0f - a * a * third);
    a = 1.5f * a * (1.0f - a * a * third);
    return a * kCubicOutputGain;
}

/** The cubic clip in single precision: clamp to [-1, 1], then the three passes. */
inline float cubicClip (float u) noexcept
{
    return cubicPasses (clampUnit (u));
}

// The fold works in single precision and takes each sine as the float nearest it.
// Each is worked out in double, far finer than a float, and rounded once: a float
// polynomial would be an ulp or two off now and then, which the nested sines and
// a voicing that lowers the signal into the fold and raises it after magnify.
// Every polynomial used gives that nearest float over its range, so a shorter one
// where the arguments are small gives the same fold.

/** The first sine of the fold; huge arguments (and NaN) take the library sine. */
inline float foldFirstSine (float u) noexcept
{
    const double du = (double) u;
    return std::abs (du) <= fast::kSinFastLimit ? (float) fast::sin (du) : (float) std::sin (du);
}

/** The nested sines after the first one, given b = sin(u), each taken by sine
    (a double sine exact to float over the arguments it gets). */
template <typename Sine>
inline float foldRestBy (float b, Sine sine) noexcept
{
    const float b2 = b * b, b4 = b2 * b2, b8 = b4 * b4;
    const float c = (float) sine ((double) (b8 + b - 0.1f));
    const float c2 = c * c, c4 = c2 * c2;
    const float e1 = (float) sine ((double) (c4 + c - 0.1f));
    return e1 * e1 + e1 - 0.1f;
}

/** The nested sines for any b in [-1, 1]: their arguments stay within [-0.8, 1.9]. */
inline float foldRest (float b) noexcept
{
    return foldRestBy (b, [] (double x) { return fast::sinSmall (x); });
}

/** The fold's shaped value before its DC tracker. */
inline float foldCore (float u) noexcept
{
    return foldRest (foldFirstSine (u));
}
} // namespace saturation
} // namespace t618::dsp
