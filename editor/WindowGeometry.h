#pragma once

#include "core/ReferenceGeometry.h"

namespace t618::gui
{
/** The window's reference sizes: everything in it is laid out in units of the
    689-unit-high layout, x by width / L (L the layout width), y by height / 689. */
namespace WindowGeometry
{
inline constexpr float referenceHeight = core::ReferenceGeometry::referenceHeight;
inline constexpr float wideWidth = core::ReferenceGeometry::wideWidth;
inline constexpr float narrowWidth = core::ReferenceGeometry::narrowWidth;
/** L / 689 of the two layouts, as the size rules store them. */
inline constexpr float wideAspect = wideWidth / referenceHeight, narrowAspect = narrowWidth / referenceHeight;
inline constexpr int minimumWidth = 186, minimumHeight = 344;
/** The largest share of the display's user area the window takes. */
inline constexpr float displayFraction = 0.9f;
/** REAPER: the smallest height as a share of the reference, and the desktop scale
    above which its windows need the window's own sizing. */
inline constexpr float reaperMinimumFraction = 0.5f, scaledDisplayThreshold = 1.01f;
} // namespace WindowGeometry
} // namespace t618::gui
