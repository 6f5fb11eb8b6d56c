#pragma once

#include "model/Bands.h"
#include "model/ParameterTable.h"
#include "panel/ControlHelp.h"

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
// Band shapes, as the shape parameters count them.
inline constexpr int contour = shape::contour, contourX2 = shape::contourX2, bell = shape::bell;
inline constexpr int numShapes = shape::count;

inline bool isBand (int band)
{
    return band >= 0 && band < param::numBands;
}

/** A help text of the control's own: the title is always empty. */
inline ControlHelpText say (const juce::String& description, const juce::String& hint = {})
{
    return { {}, description, hint };
}

/** A step position: the value rounded to the nearest whole step, halves away from zero. */
inline int stepOf (float x)
{
    return (int) std::round (x);
}
} // namespace t618::gui::HelpRules
