#pragma once

#include <cstdint>

namespace t618
{
/** Counts the lookups of a parameter by its id string. Ids are for files and the
    host; between a control and the chain a parameter travels by its index, and the
    tests hold a change's count at zero. One relaxed atomic increment: cheap, and
    safe on any thread, the audio thread too. */
namespace IdLookups
{
void note() noexcept;
std::uint64_t count() noexcept;
} // namespace IdLookups
} // namespace t618
