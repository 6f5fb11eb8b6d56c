#pragma once

#include <cstdint>
#include <cstring>

namespace t618::dsp
{
namespace fast
{
// Branch-free replacements for std::sin, std::exp and std::tanh on the colour
// stages' hot paths. Each stays within 1e-7 relative of the library function
// over the arguments the stages feed it (checked by FastMathTest), and the sine
// is written so loops over it can vectorise.

namespace detail
{
constexpr std::int32_t kRoundLimit = 1 << 30;

// Nearest integer by conversion, which stays correct under -ffast-math and still
// vectorises. The argument is clamped first, and NaN fails both comparisons and
// takes the lower bound, so the conversion is always defined; every argument the
// callers' ranges allow lies far inside the bounds, where nothing changes.
template <typename T>
inline std::int32_t roundToInt (T x) noexcept
{
    constexpr T limit = (T) kRoundLimit, half = (T) 0.5;
    const T c = x > -limit ? (x < limit ? x : limit) : -limit;
    return (std::int32_t) (c + (c < (T) 0 ? -half : half));
}

/** pi split in three, so that k times the first two parts is exact for every k
    the sine's range allows. */
template <typename T>
struct PiSplit;

template <>
struct PiSplit<double> // exact for |k| < 2^26
{
    static constexpr double a = 3.1415926218032837, b = 3.1786509424591713e-08, c = 1.2246467991473532e-16;
    static constexpr double inverse = 0.31830988618379067154;
};

/** x less the nearest whole multiple k of pi (so within [-pi/2, pi/2]), and (-1)^k. */
template <typename T>
inline T reduceByPi (T x, T& sign) noexcept
{
    using Pi = PiSplit<T>;
    const std::int32_t ki = roundToInt (x * Pi::inverse);
    const T k = (T) ki;
    T r = x - k * Pi::a;
    r -= k * Pi::b;
    r -= k * Pi::c;
    sign = (T) (1 - 2 * (ki & 1));
    return r;
}

constexpr double kLn2Hi = 0.6931471803691238;
constexpr double kLn2Lo = 1.9082149292705877e-10;
constexpr double kLog2e = 1.4426950408889634074;
} // namespace detail

/** Arguments up to this magnitude keep the sine's range reduction exact enough. */
constexpr double kSinFastLimit = 1.0e6;

namespace detail
{
constexpr double inverseFactorial (int k)
{
    double f = 1.0; // exact for every k used here
    for (int i = 2; i <= k; ++i)
        f *= (double) i;
    return 1.0 / f;
}

/** The factor p of x + x^3 p(x^2), the sine's Taylor terms from x^K to x^Top, by Horner. */
template <int K, int Top>
inline double sineTerms (double x2) noexcept
{
    constexpr double c = (((K - 1) / 2) % 2 == 0 ? 1.0 : -1.0) * inverseFactorial (K);
    if constexpr (K == Top)
        return c;
    else
        return sineTerms<K + 2, Top> (x2) * x2 + c;
}
} // namespace detail

/** sin(x) by its odd Taylor polynomial to x^Top, without range reduction.
    Rounded to float it is the float nearest sin(x) for every float x (each one
    checked) with |x| up to 0.45 to x^11, 0.6 to x^13, pi/2 to x^17 and 1.9 to x^19. */
template <int Top>
inline double sinTaylor (double x) noexcept
{
    const double x2 = x * x;
    return x + x * x2 * detail::sineTerms<3, Top> (x2);
}

/** sin(x) for |x| <= pi/2, without range reduction: bit for bit what sin gives there. */
inline double sinHalfPi (double x) noexcept
{
    return sinTaylor<17> (x);
}

/** sin(x) for |x| <= kSinFastLimit; reduces by whole multiples of pi, so the
    polynomial only ever sees [-pi/2, pi/2] and stays accurate near every zero. */
inline double sin (double x) noexcept
{
    double sign;
    const double r = detail::reduceByPi (x, sign);
    return sign * sinHalfPi (r);
}

/** sin(x) for |x| <= 1.9 without range reduction (the fold's inner sines never leave [-0.8, 1.9]). */
inline double sinSmall (double x) noexcept
{
    return sinTaylor<19> (x);
}

/** 2^k and e^r - 1 with y = k ln2 + r, |r| <= ln2 / 2; |y| <= 700. */
inline void expSplit (double y, double& scale, double& em1r) noexcept
{
    using namespace detail;
    const std::int32_t ki = roundToInt (y * kLog2e);
    const double k = (double) ki;
    double r = y - k * kLn2Hi;
    r -= k * kLn2Lo;

    double p = 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    em1r = r + r * r * p;

    const auto bits = (std::uint64_t) (ki + 1023) << 52;
    std::memcpy (&scale, &bits, sizeof (scale));
}

/** e^y - 1 for |y| <= 700, relative-accurate near 0. */
inline double expm1 (double y) noexcept
{
    double s, q;
    expSplit (y, s, q);
    return s * q + (s - 1.0);
}

/** e^y for |y| <= 700. */
inline double exp (double y) noexcept
{
    double s, q;
    expSplit (y, s, q);
    return s * (1.0 + q);
}

/** tanh(x); beyond |x| = 20 the result is +-1 in double anyway. */
inline double tanh (double x) noexcept
{
    const double xc = x > 20.0 ? 20.0 : (x < -20.0 ? -20.0 : x);
    const double em1 = expm1 (2.0 * xc);
    return em1 / (em1 + 2.0);
}
} // namespace fast
} // namespace t618::dsp
