#pragma once

#include <juce_core/juce_core.h>

namespace t618
{
/** Value range of a ranged host parameter.

    The framework's skewed mapping plus one rule of our own in the snap: the grid
    point nearest 0 becomes exactly 0, because stepping from a negative start by a
    float interval never lands on 0 exactly (0 dB, 0 % and a centred voicing must
    be true zeros).
*/
namespace ParameterRange
{
float to0to1 (float min, float max, float skew, bool symmetric, float v);
float from0to1 (float min, float max, float skew, bool symmetric, float p);
float snap (float min, float max, float interval, float v);

juce::NormalisableRange<float> make (float min, float max, float interval, float skew, bool symmetricSkew);
} // namespace ParameterRange
} // namespace t618
