#include "core/MessageThreadHold.h"

#include <memory>

namespace t618::core
{
bool messageThreadIsResponsive (int timeoutMs)
{
    auto event = std::make_shared<juce::WaitableEvent>();
    if (! juce::MessageManager::callAsync ([event] { event->signal(); }))
        return false;
    return event->wait (timeoutMs);
}

void MessageThreadHold::holdDuringDestruction()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager()
        || mm->hasStopMessageBeenSent())
        return;

    if (messageThreadIsResponsive (probeTimeoutMs))
    {
        lock.enter();
        holding = true;
    }
}
} // namespace t618::core
