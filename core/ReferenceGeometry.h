#pragma once

namespace t618::core
{
/** The window's reference layouts, in the units everything in the window is laid
    out in: the narrow one (the panel alone) and the wide one (the panel beside the
    EQ display), both referenceHeight high. The window scales them by its height. */
namespace ReferenceGeometry
{
inline constexpr float referenceHeight = 689.0f;
inline constexpr float narrowWidth = 372.0f, wideWidth = 1092.0f;
/** The EQ display's width beside the panel in the wide layout. */
inline constexpr float displayWidth = wideWidth - narrowWidth;
} // namespace ReferenceGeometry
} // namespace t618::core
