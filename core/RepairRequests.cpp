/*
 * Flags repairs in atomics before waking the owner, so the tick that follows finds them.
 */
#include "core/RepairRequests.h"

namespace t618::core
{
RepairRequests::RepairRequests (std::function<void()> soon, std::function<void()> now)
    : wakeSoon (std::move (soon)), wakeNow (std::move (now))
{
}

void RepairRequests::markBadParameter (int index) noexcept
{
    // Shifting by 64 or more is undefined, so index 64 sets no bit and only wakes.
    if (index >= 0 && index < maskBits)
        badParameters.fetch_or ((juce::uint64) 1 << index);
    wakeSoon();
}

void RepairRequests::requestReprepare() noexcept
{
    reprepare.store (true);
    wakeNow();
}
} // namespace t618::core
