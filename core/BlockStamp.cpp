#include "core/BlockStamp.h"

namespace t618::core
{
void BlockStamp::stamp (juce::uint32 startMs, juce::uint32 blockDurationMs) noexcept
{
    // Release stores (plain moves on x86-64; a sequentially consistent store is a
    // locked exchange, on every block).
    durationMs.store (blockDurationMs, std::memory_order_release);
    lastStartMs.store (startMs, std::memory_order_release);
}
} // namespace t618::core
