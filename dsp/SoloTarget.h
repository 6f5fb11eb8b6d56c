#pragma once

#include "model/ParameterTable.h"

namespace t618::dsp
{
/** What the display solos in both chains: the four bands by their index in the
    parameter table (0 LB .. 3 HB), then the two filters and the two shelves. Any
    other value solos nothing. */
namespace solo
{
enum Target : int
{
    none = -1,
    highPass = param::numBands,
    lowPass,
    lowShelf,
    highShelf
};

constexpr bool isBand (int target) noexcept
{
    return target >= 0 && target < param::numBands;
}
} // namespace solo
} // namespace t618::dsp
