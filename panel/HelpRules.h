#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <optional>

// The shared reading rules of the help texts.
namespace t618::gui::HelpRules
{
// A value this close to zero counts as zero.
inline constexpr float nearZero = 1.0e-4f;
// A switch is on above this.
inline constexpr float switchThreshold = 0.5f;

inline bool isNearZero (float x)
{
    return std::abs (x) <= nearZero;
}
inline bool isOn (float x)
{
    return x > switchThreshold;
}
/** A step position: the value rounded to the nearest whole step, halves away from zero. */
inline int stepOf (float x)
{
    return (int) std::round (x);
}
} // namespace t618::gui::HelpRules
