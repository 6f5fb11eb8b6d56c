#pragma once

#include <cmath>

namespace t618::gui
{
/** Nearest integer with halves going to the even neighbour, as the display's
    geometry rounds. */
inline int roundHalfEven (double x) noexcept
{
    return (int) std::nearbyint (x);
}
} // namespace t618::gui
