#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace t618
{
/** Equal within a float's rounding, relative to the larger magnitude; infinities
    and NaN compare as == does. The framework's own compare in 7.0.5 scales by the
    larger signed value, so it never finds two negative levels equal. */
inline bool approximatelyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
           || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
} // namespace t618
