#pragma once

/** Helpers for the display's per-bin work in four SSE2 lanes (every x86-64 processor
    has them): a choice between two values by a lane mask, which is how a condition
    runs without a branch, and the tests a condition is made of. */
#if defined(__SSE2__)
#include <emmintrin.h>

#include <limits>

namespace t618::gui::lanes
{
/** a where the mask's lane is set, b elsewhere. */
inline __m128 choose (__m128 mask, __m128 a, __m128 b) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask, a), _mm_andnot_ps (mask, b));
}

inline __m128i choose (__m128i mask, __m128i a, __m128i b) noexcept
{
    return _mm_or_si128 (_mm_and_si128 (mask, a), _mm_andnot_si128 (mask, b));
}

/** |x| in every lane. */
inline __m128 absolute (__m128 x) noexcept
{
    return _mm_and_ps (x, _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff)));
}

/** Set where the lane is neither infinite nor NaN, as std::isfinite. */
inline __m128 isFinite (__m128 x) noexcept
{
    return _mm_cmple_ps (absolute (x), _mm_set1_ps (std::numeric_limits<float>::max()));
}
} // namespace t618::gui::lanes
#endif
