#pragma once

/** Helpers for the display's per-bin work in four SSE2 lanes (every x86-64 processor
    has them): a choice between two values by a lane mask, which is how a condition
    runs without a branch. */
#if defined(__SSE2__)
#include <emmintrin.h>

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
} // namespace t618::gui::lanes
#endif
