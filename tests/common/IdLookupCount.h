#pragma once

#include "model/IdLookups.h"

#include <cstdint>
#include <utility>

namespace t618test
{
/** The framework's lookups by id string that our code has made so far, on any
    thread (FrameworkIdLookups.cpp). */
std::uint64_t frameworkIdLookups() noexcept;

/** The lookups by id string that a change makes, from where it starts to the
    chain: of a parameter in our own table, and of a parameter or a tree child in
    the framework's. */
template <typename Change>
std::uint64_t idLookupsOf (Change&& change)
{
    const auto before = t618::IdLookups::count() + frameworkIdLookups();
    std::forward<Change> (change)();
    return t618::IdLookups::count() + frameworkIdLookups() - before;
}
} // namespace t618test
