#pragma once

#include <cmath>

namespace t618::gui
{
/** Nearest integer with halves going to the even neighbour: the one rounding of
    the window's scaled geometry, so parts laid out apart meet on the same pixel. */
inline int roundHalfEven (double x) noexcept
{
    return (int) std::nearbyint (x);
}
} // namespace t618::gui
