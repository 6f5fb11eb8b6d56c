#pragma once

namespace t618::gui
{
/** The window's reference sizes: everything in it is laid out in units of the
    689-unit-high layout, x by width / L (L the layout width), y by height / 689. */
namespace WindowGeometry
{
inline constexpr float referenceHeight = 689.0f;
inline constexpr float wideWidth = 1092.0f, narrowWidth = 372.0f;
/** L / 689 of the two layouts, as the size rules store them. */
inline constexpr float wideAspect = 1.5849056f, narrowAspect = 0.53991294f;
inline constexpr int minimumWidth = 186, minimumHeight = 344;
/** The largest share of the display's user area the window takes. */
inline constexpr float displayFraction = 0.9f;
/** REAPER: the smallest height as a share of the reference, and the desktop scale
    above which its windows need the window's own sizing. */
inline constexpr float reaperMinimumFraction = 0.5f, scaledDisplayThreshold = 1.01f;
} // namespace WindowGeometry
} // namespace t618::gui
