#include "display/Decibels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "display/Lanes.h"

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

#if ! defined(__SSE2__)
float log10OfNormal (float x) noexcept
{
    std::uint32_t bits = 0;
    std::memcpy (&bits, &x, sizeof bits);
    // f in [1/2, 1), x = 2^e * f
    int e = (int) (bits >> 23) - 126;
    const std::uint32_t fractionBits = (bits & mantissaBits) | halfExponent;
    float f = 0.0f;
    std::memcpy (&f, &fractionBits, sizeof f);
    const bool small = f < halfRootTwo;
    e -= small ? 1 : 0;
    f = (small ? f + f : f) - 1.0f;

    const float z = f * f;
    float p = coefficients[0];
    for (int i = 1; i < 9; ++i)
        p = p * f + coefficients[i];
    float y = f * (z * p);
    y = y - 0.5f * z;
    float r = (f + y) * log10ELow;
    r += y * log10EHigh;
    r += f * log10EHigh;
    const float fe = (float) e;
    r += fe * log10TwoLow;
    r += fe * log10TwoHigh;
    return r;
}
#else
using lanes::choose;

/** log10OfNormal in four lanes, step for step. */
__m128 log10OfNormal (__m128 x) noexcept
{
    const auto bits = _mm_castps_si128 (x);
    auto e = _mm_sub_epi32 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (126));
    auto f = _mm_castsi128_ps (
        _mm_or_si128 (_mm_and_si128 (bits, _mm_set1_epi32 ((int) mantissaBits)), _mm_set1_epi32 ((int) halfExponent)));
    const auto small = _mm_cmplt_ps (f, _mm_set1_ps (halfRootTwo));
    e = _mm_add_epi32 (e, _mm_castps_si128 (small)); // minus one where small
    f = _mm_sub_ps (choose (small, _mm_add_ps (f, f), f), _mm_set1_ps (1.0f));

    const auto z = _mm_mul_ps (f, f);
    auto p = _mm_set1_ps (coefficients[0]);
    for (int i = 1; i < 9; ++i)
        p = _mm_add_ps (_mm_mul_ps (p, f), _mm_set1_ps (coefficients[i]));
    auto y = _mm_mul_ps (f, _mm_mul_ps (z, p));
    y = _mm_sub_ps (y, _mm_mul_ps (_mm_set1_ps (0.5f), z));
    auto r = _mm_mul_ps (_mm_add_ps (f, y), _mm_set1_ps (log10ELow));
    r = _mm_add_ps (r, _mm_mul_ps (y, _mm_set1_ps (log10EHigh)));
    r = _mm_add_ps (r, _mm_mul_ps (f, _mm_set1_ps (log10EHigh)));
    const auto fe = _mm_cvtepi32_ps (e);
    r = _mm_add_ps (r, _mm_mul_ps (fe, _mm_set1_ps (log10TwoLow)));
    r = _mm_add_ps (r, _mm_mul_ps (fe, _mm_set1_ps (log10TwoHigh)));
    return r;
}
#endif
} // namespace

void toDecibels (float* values, int count, float scale, float lowest) noexcept
{
#if defined(__SSE2__)
    const auto smallestNormal = _mm_set1_ps (std::numeric_limits<float>::min());
    auto four = [&] (float* at)
    {
        const auto v = _mm_loadu_ps (at);
        const auto m = _mm_and_ps (lanes::isFinite (v), _mm_mul_ps (v, _mm_set1_ps (scale)));
        // Below the smallest normal float the decibels lie under -758, below any floor.
        const auto normal = _mm_and_ps (_mm_cmpge_ps (m, smallestNormal), lanes::isFinite (m));
        const auto db = _mm_max_ps (_mm_set1_ps (lowest), _mm_mul_ps (_mm_set1_ps (20.0f), log10OfNormal (m)));
        _mm_storeu_ps (at, choose (normal, db, _mm_set1_ps (lowest)));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4)
        four (values + i);
    // The last few go through the lanes too, so every value has the one arithmetic.
    if (i < count)
    {
        float rest[4] {};
        std::copy (values + i, values + count, rest);
        four (rest);
        std::copy (rest, rest + (count - i), values + i);
    }
#else
    for (int i = 0; i < count; ++i)
    {
        const float m = std::isfinite (values[i]) ? values[i] * scale : 0.0f;
        values[i] = m >= std::numeric_limits<float>::min() && std::isfinite (m)
                        ? std::max (lowest, 20.0f * log10OfNormal (m))
                        : lowest;
    }
#endif
}
} // namespace t618::gui
