#include "display/BinFalls.h"

#include "model/FloatCompare.h"

#include <limits>

#include "display/Lanes.h"

namespace t618::gui
{
BinFalls::Fall BinFalls::operator[] (int bin) const noexcept
{
    const auto i = (size_t) bin;
    return { level[i], target[i], stepsLeft[i], slope[i] };
}

void BinFalls::apply (float* levels, int count, int rate, int advance, int length, float floor)
{
    if (size() != count || stateRate != rate)
    {
        level.assign ((size_t) count, floor);
        target.assign ((size_t) count, floor);
        slope.assign ((size_t) count, 0.0f);
        stepsLeft.assign ((size_t) count, 0);
        stateRate = rate;
    }
    const Frame frame { advance, length, floor };
    int bin = 0;
    while (bin + 4 <= count && moveFourBins (bin, levels + bin, frame))
        bin += 4;
    for (; bin < count; ++bin)
        moveBin (bin, levels[bin], frame);
}

void BinFalls::moveBin (int bin, float& in, const Frame& frame) noexcept
{
    const auto i = (size_t) bin;
    float& l = level[i];
    float& t = target[i];
    float& s = slope[i];
    int& n = stepsLeft[i];

    if (in > l)
    {
        // A louder frame: the bin jumps up to it and stands there.
        l = t = in;
        n = 0;
    }
    else
    {
        // A quieter one: the fall moves on, then heads for the floor afresh should
        // the floor have moved or a rise have stopped it.
        if (frame.advance >= n)
        {
            l = t;
            n = 0;
        }
        else
        {
            n -= frame.advance;
            l += (float) frame.advance * s;
        }
        if (! approximatelyEqual (t, frame.floor))
        {
            if (frame.length <= 0)
            {
                l = t = frame.floor;
                n = 0;
            }
            else
            {
                t = frame.floor;
                s = (frame.floor - l) / (float) frame.length;
                n = frame.length;
            }
        }
    }

    // Then the frame's own step.
    if (n > 0)
    {
        --n;
        l = n > 0 ? l + s : t;
        in = l;
    }
    else
    {
        in = t;
    }
}

#if defined(__SSE2__)
namespace
{
using lanes::choose;

/** approximatelyEqual, lane by lane. */
__m128 approximatelyEqual (__m128 a, __m128 b) noexcept
{
    const auto absA = lanes::absolute (a), absB = lanes::absolute (b);
    const auto finite = _mm_and_ps (lanes::isFinite (a), lanes::isFinite (b));
    const auto difference = lanes::absolute (_mm_sub_ps (a, b));
    const auto near =
        _mm_or_ps (_mm_cmple_ps (difference, _mm_set1_ps (std::numeric_limits<float>::min())),
                   _mm_cmple_ps (difference, _mm_mul_ps (_mm_set1_ps (std::numeric_limits<float>::epsilon()),
                                                         _mm_max_ps (absA, absB))));
    return choose (finite, near, _mm_cmpeq_ps (a, b));
}
} // namespace

bool BinFalls::moveFourBins (int bin, float* in, const Frame& frame) noexcept
{
    // moveBin's steps, each worked out in every lane and chosen by its condition.
    const auto i = (size_t) bin;
    const auto input = _mm_loadu_ps (in);
    const auto standing = _mm_loadu_ps (level.data() + i), heading = _mm_loadu_ps (target.data() + i),
               step = _mm_loadu_ps (slope.data() + i);
    const auto left = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (stepsLeft.data() + i));
    const auto floor = _mm_set1_ps (frame.floor);
    const auto advance = _mm_set1_epi32 (frame.advance);
    const auto zero = _mm_setzero_si128();

    // A quieter frame.
    const auto arrives = _mm_xor_si128 (_mm_cmpgt_epi32 (left, advance), _mm_set1_epi32 (-1));
    auto l = choose (_mm_castsi128_ps (arrives), heading,
                     _mm_add_ps (standing, _mm_mul_ps (_mm_set1_ps ((float) frame.advance), step)));
    auto n = choose (arrives, zero, _mm_sub_epi32 (left, advance));
    const auto aims = _mm_andnot_ps (approximatelyEqual (heading, floor), _mm_castsi128_ps (_mm_set1_epi32 (-1)));
    const auto aimsI = _mm_castps_si128 (aims);
    auto t = choose (aims, floor, heading);
    auto s = step;
    if (frame.length <= 0)
    {
        l = choose (aims, floor, l);
        n = choose (aimsI, zero, n);
    }
    else
    {
        s = choose (aims, _mm_div_ps (_mm_sub_ps (floor, l), _mm_set1_ps ((float) frame.length)), s);
        n = choose (aimsI, _mm_set1_epi32 (frame.length), n);
    }

    // A louder one.
    const auto rises = _mm_cmpgt_ps (input, standing);
    const auto risesI = _mm_castps_si128 (rises);
    l = choose (rises, input, l);
    t = choose (rises, input, t);
    s = choose (rises, step, s);
    n = choose (risesI, zero, n);

    // The frame's own step.
    const auto moving = _mm_cmpgt_epi32 (n, zero);
    n = _mm_add_epi32 (n, moving); // minus one where moving
    const auto stillMoving = _mm_castsi128_ps (_mm_cmpgt_epi32 (n, zero));
    l = choose (_mm_castsi128_ps (moving), choose (stillMoving, _mm_add_ps (l, s), t), l);
    const auto shown = choose (_mm_castsi128_ps (moving), l, t);

    _mm_storeu_ps (level.data() + i, l);
    _mm_storeu_ps (target.data() + i, t);
    _mm_storeu_ps (slope.data() + i, s);
    _mm_storeu_si128 (reinterpret_cast<__m128i*> (stepsLeft.data() + i), n);
    _mm_storeu_ps (in, shown);
    return true;
}
#else
bool BinFalls::moveFourBins (int, float*, const Frame&) noexcept
{
    return false;
}
#endif
} // namespace t618::gui
