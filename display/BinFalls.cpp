/*
 * Keeps a level, a target, a slope and a count of steps left for every bin, and moves them on one
 * frame at a time. apply sends the frame's levels through moveFourBins four at a time and finishes
 * with moveBin; both write the level to show back over the input. The two have to follow the same
 * steps, since a bin's place in the array decides which of them moves it.
 */
#include "display/BinFalls.h"

#include "model/FloatCompare.h"

#include <xsimd/xsimd.hpp>

#include <cstdint>
#include <limits>

namespace t618::gui
{
BinFalls::Fall BinFalls::operator[] (int bin) const noexcept
{
    const auto i = (size_t) bin;
    return { level[i], target[i], stepsLeft[i], slope[i] };
}

void BinFalls::apply (float* levels, int count, int rate, int advance, int length, float floor)
{
    // A new floor alone does not start the bins afresh: each turns towards it at its next frame
    // that is no louder.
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
    // Moves the bins left over at the end: with 10 bins, 8 and 9.
    for (; bin < count; ++bin)
        moveBin (bin, levels[bin], frame);
}

// With a floor of -100, a length of 10 and an advance of 1, a bin standing at -50 that meets a
// quieter frame gets a slope of -5 and shows -55, then -65 on the next. An equal or NaN input
// counts as quieter.
void BinFalls::moveBin (int bin, float& in, const Frame& frame) noexcept
{
    const auto i = (size_t) bin;
    float& l = level[i];
    float& t = target[i];
    float& s = slope[i];
    int& n = stepsLeft[i];

    // The comparison is with the level before the fall moves on: in the example an input of -52
    // does not hold the bin, which still shows -55.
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
        // The last step lands on the target itself, so rounding in the added slopes leaves no
        // remainder.
        l = n > 0 ? l + s : t;
        in = l;
    }
    else
    {
        in = t;
    }
}

namespace
{
using Four = xsimd::batch<float, xsimd::sse2>;
using FourInts = xsimd::batch<std::int32_t, xsimd::sse2>;
using FourBools = Four::batch_bool_type;
using FourIntBools = FourInts::batch_bool_type;

/** The same lanes set, as a mask for floats. */
FourBools forFloats (const FourIntBools& mask) noexcept
{
    return FourBools (xsimd::bitwise_cast<Four> (xsimd::bitwise_cast (mask)).data);
}

/** The same lanes set, as a mask for integers. */
FourIntBools forInts (const FourBools& mask) noexcept
{
    return FourIntBools (xsimd::bitwise_cast<FourInts> (xsimd::bitwise_cast (mask)).data);
}

/** approximatelyEqual, lane by lane. */
FourBools approximatelyEqual (const Four& a, const Four& b) noexcept
{
    // Equal infinities have a NaN difference, so lanes that are not finite are compared exactly
    // instead.
    const auto absA = xsimd::abs (a), absB = xsimd::abs (b);
    const auto finite = xsimd::isfinite (a) & xsimd::isfinite (b);
    const auto difference = xsimd::abs (a - b);
    const auto near = (difference <= Four (std::numeric_limits<float>::min()))
                      | (difference <= Four (std::numeric_limits<float>::epsilon()) * xsimd::max (absA, absB));
    return (finite & near) | (~finite & (a == b));
}
} // namespace

bool BinFalls::moveFourBins (int bin, float* in, const Frame& frame) noexcept
{
    // moveBin's steps, each worked out in every lane and chosen by its condition.
    using xsimd::select;
    const auto i = (size_t) bin;
    const auto input = Four::load_unaligned (in);
    const auto standing = Four::load_unaligned (level.data() + i), heading = Four::load_unaligned (target.data() + i),
               step = Four::load_unaligned (slope.data() + i);
    const auto left = FourInts::load_unaligned (stepsLeft.data() + i);
    const Four floor (frame.floor);
    const FourInts advance (frame.advance), zero (0);

    // A quieter frame.
    const auto arrives = ~(left > advance);
    auto l = select (forFloats (arrives), heading, standing + Four ((float) frame.advance) * step);
    auto n = select (arrives, zero, left - advance);
    const auto aims = ~approximatelyEqual (heading, floor);
    const auto aimsI = forInts (aims);
    auto t = select (aims, floor, heading);
    auto s = step;
    // The length is the same for all four lanes, so a plain branch keeps a division by zero out.
    if (frame.length <= 0)
    {
        l = select (aims, floor, l);
        n = select (aimsI, zero, n);
    }
    else
    {
        s = select (aims, (floor - l) / Four ((float) frame.length), s);
        n = select (aimsI, FourInts (frame.length), n);
    }

    // A louder one.
    const auto rises = input > standing;
    const auto risesI = forInts (rises);
    l = select (rises, input, l);
    t = select (rises, input, t);
    s = select (rises, step, s);
    n = select (risesI, zero, n);

    // The frame's own step.
    const auto moving = n > zero;
    // A set lane of the mask has all its bits set, which reads as -1, and a clear one adds 0.
    // stillMoving is taken after this, so a lane on its last step takes the target.
    n = n + xsimd::bitwise_cast (moving); // minus one where moving
    const auto stillMoving = forFloats (n > zero);
    const auto movingF = forFloats (moving);
    l = select (movingF, select (stillMoving, l + s, t), l);
    const auto shown = select (movingF, l, t);

    l.store_unaligned (level.data() + i);
    t.store_unaligned (target.data() + i);
    s.store_unaligned (slope.data() + i);
    n.store_unaligned (stepsLeft.data() + i);
    shown.store_unaligned (in);
    return true;
}
} // namespace t618::gui
