#pragma once

#include "model/IdLookups.h"

#include <cstdint>
#include <utility>

namespace t618test
{
/** The lookups of a parameter by its id string that a change makes, from where it
    starts to the chain. */
template <typename Change>
std::uint64_t idLookupsOf (Change&& change)
{
    const auto before = t618::IdLookups::count();
    std::forward<Change> (change)();
    return t618::IdLookups::count() - before;
}
} // namespace t618test
