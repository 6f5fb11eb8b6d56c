/*
 * Keeps one process-wide tally: note() raises it, count() reads it, and neither orders any other
 * memory.
 */
#include "model/IdLookups.h"

#include <atomic>

namespace t618::IdLookups
{
namespace
{
std::atomic<std::uint64_t> lookups { 0 };
} // namespace

void note() noexcept
{
    lookups.fetch_add (1, std::memory_order_relaxed);
}

std::uint64_t count() noexcept
{
    return lookups.load (std::memory_order_relaxed);
}
} // namespace t618::IdLookups
