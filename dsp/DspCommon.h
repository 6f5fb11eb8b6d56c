#pragma once

#include <atomic>
#include <cmath>
#include <cstring>

namespace t618::dsp
{
/** Reads and clears a flag that is almost always clear: a plain read first, and the
    locked exchange (which costs on every block) only when it is set. A flag set
    just after the read is taken by the next call. */
template <typename T>
inline bool takeRaised (std::atomic<T>& flag) noexcept
{
    return flag.load (std::memory_order_relaxed) != T {} && flag.exchange (T {}) != T {};
}

/** step (i) for i from `from` to `to` - 1, two a pass: a recursion's loop count,
    branch and the copies of the values it carries to the next step, once for both. */
template <typename Step>
inline void twoAPass (int from, int to, Step&& step) noexcept
{
    int i = from;
    for (; i + 2 <= to; i += 2)
    {
        step (i);
        step (i + 1);
    }
    if (i < to)
        step (i);
}

/** The same float, bit for bit (a NaN matches itself; 0 and -0 differ). */
inline bool sameBits (float a, float b) noexcept
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}

/** The same double, bit for bit. */
inline bool sameBits (double a, double b) noexcept
{
    return std::memcmp (&a, &b, sizeof (double)) == 0;
}

// Levels at or below this many dB are treated as true silence, not a tiny gain.
constexpr double kSilenceDb = -100.0;

/** A float's whole part as an int: clamped first (a cast of a huge or non-finite
    float is undefined), and fallback for NaN or infinity. */
inline int truncOr (float v, int fallback) noexcept
{
    if (! std::isfinite (v))
        return fallback;
    return (int) (v < -1.0e6f ? -1.0e6f : (v > 1.0e6f ? 1.0e6f : v));
}

inline double dbToGain (double db) noexcept
{
    if (! (db > kSilenceDb))
        return 0.0;
    return std::pow (10.0, db / 20.0);
}

// Every ramp in the chain is a whole number of samples.
inline int rampLengthSamples (double seconds, double sampleRate) noexcept
{
    const double n = std::floor (seconds * sampleRate);
    return n > 0.0 && std::isfinite (n) ? (int) n : 0;
}

// Filter memories this close to zero are cleared after every block so that
// decaying tails never sink into denormals. The single-precision value of 1e-8 is used.
constexpr double kFlushThreshold = (double) 1.0e-8f;

inline void flushSmall (double& x) noexcept
{
    if (std::abs (x) <= kFlushThreshold)
        x = 0.0;
}

/** The two memories of a transposed direct form section, cleared together once
    both are close to zero. They nearly cancel wherever the section is close to
    flat or works far below its rate (each far larger than its part in the
    output): clearing one alone leaves the other to ring through the section's
    poles, up to -80 dBFS while audio plays and as a blip out of a dying tail. */
inline void flushSmallPair (double& z1, double& z2) noexcept
{
    if (std::abs (z1) <= kFlushThreshold && std::abs (z2) <= kFlushThreshold)
        z1 = z2 = 0.0;
}

// What a stage still holds (a tracker's distance from its rest, a bell's ringing)
// counts as died away once it is this small: its part in the output lies far under
// anything audible, so the stage may stop working it out.
constexpr double kSettled = 1.0e-12;
} // namespace t618::dsp
