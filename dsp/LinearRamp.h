#pragma once

#include <algorithm>

namespace t618::dsp
{
/** The chain's crossfade ramp between 0 and 1, stepped once per block.

    value(p) = start + (end - start) * p / length while p < length, else end.
    Sample i of the current block reads value(blockStart + 1 + i).
*/
struct LinearRamp
{
    double start = 0.0;
    double end = 0.0;
    int length = 1;
    int position = 1;
    int blockStart = 0;
    int blockLength = 0;

    double value (int p) const noexcept
    {
        return p < length ? start + (end - start) * (double) p / (double) length : end;
    }

    double current() const noexcept { return value (position); }

    /** Sample i of the current block. */
    double sampleValue (int i) const noexcept { return value (blockStart + 1 + i); }

    /** Value at the start and at the end of the current block. */
    double blockStartValue() const noexcept { return value (blockStart); }
    double blockEndValue() const noexcept { return value (blockStart + blockLength); }

    bool isFinished() const noexcept { return position >= length; }

    /** Full length in samples (at least 1); the ramp stands at its end with value v. */
    void reset (int newLength, double v) noexcept
    {
        length = std::max (1, newLength);
        position = length;
        start = end = v;
        blockStart = position;
        blockLength = 0;
    }

    void setTarget (double t) noexcept
    {
        if (t != end)
        {
            start = value (position);
            end = t;
            position = 0;
        }
    }

    void jumpTo (double t) noexcept
    {
        start = end = t;
        position = length;
    }

    /** Sets the target (or jumps) and advances the ramp by one block of n samples. */
    void step (double target, int n, bool jump) noexcept
    {
        if (jump)
            jumpTo (target);
        else
            setTarget (target);
        advance (n);
    }

    void advance (int n) noexcept
    {
        blockStart = position;
        blockLength = n;
        position = std::min (position + n, length);
    }
};
} // namespace t618::dsp
