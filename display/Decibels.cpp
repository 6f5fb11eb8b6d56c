#include "display/Decibels.h"

#include <xsimd/xsimd.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace t618::gui
{
namespace
{
// log10 (x) for a normal x > 0: x = 2^e * f with f in [sqrt(1/2), sqrt(2)), then a
// polynomial in f - 1 for the natural logarithm, scaled to base 10 in parts that
// keep the rounding small (the single-precision Cephes log10f).
constexpr float halfRootTwo = 0.70710678118654752440f;
constexpr float log10TwoHigh = 3.0078125E-1f, log10TwoLow = 2.48745663981195213739E-4f;
constexpr float log10EHigh = 4.3359375E-1f, log10ELow = 7.00731903251827651129E-4f;
constexpr float coefficients[] { 7.0376836292E-2f,  -1.1514610310E-1f, 1.1676998740E-1f,
                                 -1.2420140846E-1f, 1.4249322787E-1f,  -1.6668057665E-1f,
                                 2.0000714765E-1f,  -2.4999993993E-1f, 3.3333331174E-1f };
constexpr std::uint32_t mantissaBits = 0x007fffffu, halfExponent = 0x3f000000u;

using Four = xsimd::batch<float, xsimd::sse2>;
using FourInts = xsimd::batch<std::int32_t, xsimd::sse2>;
using FourBits = xsimd::batch<std::uint32_t, xsimd::sse2>;

/** log10 (x) for a normal x > 0 in four lanes. */
Four log10OfNormal (const Four& x) noexcept
{
    const auto bits = xsimd::bitwise_cast<FourBits> (x);
    // f in [1/2, 1), x = 2^e * f
    auto e = xsimd::bitwise_cast<FourInts> (bits >> 23) - FourInts (126);
    auto f = xsimd::bitwise_cast<Four> ((bits & FourBits (mantissaBits)) | FourBits (halfExponent));
    const auto small = f < Four (halfRootTwo);
    e = e + xsimd::bitwise_cast<FourInts> (xsimd::bitwise_cast (small)); // minus one where small
    f = xsimd::select (small, f + f, f) - Four (1.0f);

    const auto z = f * f;
    auto p = Four (coefficients[0]);
    for (int i = 1; i < 9; ++i)
        p = p * f + Four (coefficients[i]);
    auto y = f * (z * p);
    y = y - Four (0.5f) * z;
    auto r = (f + y) * Four (log10ELow);
    r = r + y * Four (log10EHigh);
    r = r + f * Four (log10EHigh);
    const auto fe = xsimd::to_float (e);
    r = r + fe * Four (log10TwoLow);
    r = r + fe * Four (log10TwoHigh);
    return r;
}
} // namespace

void toDecibels (float* values, int count, float scale, float lowest) noexcept
{
    const Four smallestNormal (std::numeric_limits<float>::min()), floor (lowest);
    auto four = [&] (float* at)
    {
        const auto v = Four::load_unaligned (at);
        const auto m = xsimd::select (xsimd::isfinite (v), v * Four (scale), Four (0.0f));
        // Below the smallest normal float the decibels lie under -758, below any floor.
        const auto normal = (m >= smallestNormal) & xsimd::isfinite (m);
        const auto db = xsimd::max (floor, Four (20.0f) * log10OfNormal (m));
        xsimd::select (normal, db, floor).store_unaligned (at);
    };
    int i = 0;
    for (; i + (int) Four::size <= count; i += (int) Four::size)
        four (values + i);
    // The last few go through the lanes too, so every value has the one arithmetic.
    if (i < count)
    {
        float rest[Four::size] {};
        std::copy (values + i, values + count, rest);
        four (rest);
        std::copy (rest, rest + (count - i), values + i);
    }
}
} // namespace t618::gui
