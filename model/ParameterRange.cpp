/*
 * Maps values to the 0 to 1 scale and back, and snaps them to a grid. make() wraps the three
 * functions in a juce::NormalisableRange whose lambdas capture the skew and the interval, then
 * sets the range's own fields for code that reads them directly. The two mappings undo each other
 * apart from rounding, so a change to one curve needs the inverse change in the other.
 */
#include "model/ParameterRange.h"

#include <cmath>

namespace t618
{
namespace ParameterRange
{
float to0to1 (float min, float max, float skew, bool symmetric, float v)
{
    const float p = juce::jlimit (0.0f, 1.0f, (v - min) / (max - min));
    if (skew == 1.0f)
        return p;
    if (! symmetric)
        return std::pow (p, skew);
    // The curve bends the distance from the centre, which stays at 0.5. With -12 to 12 and skew
    // 0.6, 6 gives d = 0.5, then 0.66, then position 0.83.
    const float d = 2.0f * p - 1.0f;
    const float sign = d > 0.0f ? 1.0f : (d < 0.0f ? -1.0f : 0.0f);
    return (1.0f + sign * std::pow (std::abs (d), skew)) / 2.0f;
}

float from0to1 (float min, float max, float skew, bool symmetric, float p)
{
    p = juce::jlimit (0.0f, 1.0f, p);
    if (! symmetric)
    {
        // The logarithm of 0 is minus infinity, so 0 skips the curve.
        if (skew != 1.0f && p > 0.0f)
            p = std::exp (std::log (p) / skew);
        return min + (max - min) * p;
    }
    float d = 2.0f * p - 1.0f;
    if (skew != 1.0f && d != 0.0f)
    {
        const float sign = d > 0.0f ? 1.0f : -1.0f;
        d = sign * std::exp (std::log (std::abs (d)) / skew);
    }
    return min + (max - min) / 2.0f * (1.0f + d);
}

float snap (float min, float max, float interval, float v)
{
    float s = v;
    if (interval > 0.0f)
        s = min + interval * std::floor ((v - min) / interval + 0.5f);

    if (min < 0.0f && 0.0f < max && interval > 0.0f)
    {
        // z is the grid point nearest 0. It becomes 0 only when it misses by rounding: from -1 by
        // 0.3 it is -0.1, and stays so.
        const float z = min + interval * std::floor ((0.0f - min) / interval + 0.5f);
        if (s == z && std::abs (z) < interval * 0.001f)
            return 0.0f;
    }
    if (s <= min || max <= min)
        return min;
    if (s >= max)
        return max;
    return s;
}

juce::NormalisableRange<float> make (float min, float max, float interval, float skew, bool symmetricSkew)
{
    juce::NormalisableRange<float> range (
        min, max,
        [skew, symmetricSkew] (float start, float end, float p)
        { return from0to1 (start, end, skew, symmetricSkew, p); },
        [skew, symmetricSkew] (float start, float end, float v) { return to0to1 (start, end, skew, symmetricSkew, v); },
        [interval] (float start, float end, float v) { return snap (start, end, interval, v); });
    range.interval = interval;
    range.skew = skew;
    range.symmetricSkew = symmetricSkew;
    return range;
}
} // namespace ParameterRange
} // namespace t618
