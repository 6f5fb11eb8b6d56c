/*
 * Collects the switches once at construction; afterwards one thread can ask for a telling and
 * block on an event until the loop over those switches has run.
 */
#include "core/UntoldSwitchStates.h"

namespace t618::core
{
UntoldSwitchStates::UntoldSwitchStates (const ParameterRows& rows)
{
    for (int i = 0; i < param::count; ++i)
        if (auto* toggle = dynamic_cast<SwitchParameter*> (&rows.parameter ((param::Index) i)))
            switches.push_back (toggle);
}

bool UntoldSwitchStates::any() const noexcept
{
    for (const auto* toggle : switches)
        if (toggle->wasSentBetween())
            return true;
    return false;
}

void UntoldSwitchStates::tellHost()
{
    for (auto* toggle : switches)
        if (toggle->takeSentBetween())
            toggle->setValueNotifyingHost (toggle->getValue());
    // Signalled after the whole loop, even if no switch had anything to tell, so a waiter is
    // released by each pass.
    told.signal();
}

void UntoldSwitchStates::waitUntilTold (const std::function<void()>& ask)
{
    // Reset before looking: a telling that comes after the look signals again.
    told.reset();
    if (! any())
        return;
    ask();
    told.wait (waitLimitMs);
}
} // namespace t618::core
