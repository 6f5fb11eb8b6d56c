#pragma once

// The window's reference layouts in whole pixels, for tests that set a component
// to the size it has there.

#include "core/ReferenceGeometry.h"

namespace t618test
{
inline constexpr int referenceHeight = (int) t618::core::ReferenceGeometry::referenceHeight;
inline constexpr int narrowWidth = (int) t618::core::ReferenceGeometry::narrowWidth;
inline constexpr int wideWidth = (int) t618::core::ReferenceGeometry::wideWidth;
} // namespace t618test
