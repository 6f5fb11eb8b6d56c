#include "core/MessageThreadHold.h"

#include <memory>
#include <thread>

namespace t618::core
{
bool messageThreadIsResponsive (int timeoutMs)
{
    auto event = std::make_shared<juce::WaitableEvent>();
    if (! juce::MessageManager::callAsync ([event] { event->signal(); }))
        return false;
    return event->wait (timeoutMs);
}

MessageThreadHold::MessageThreadHold (Probe p) : probe (std::move (p))
{
}

bool MessageThreadHold::enterWithin (int timeoutMs)
{
    // The framework's try-enter waits until the message thread takes its blocking
    // message or until abort() is called; a watchdog calls abort() when the time is
    // up. A late answer then finds its owner gone and returns at once.
    juce::WaitableEvent finished;
    std::thread watchdog;
    try
    {
        watchdog = std::thread (
            [this, &finished, timeoutMs]
            {
                if (! finished.wait (timeoutMs))
                    lock.abort();
            });
    }
    catch (...)
    {
        return false; // no watchdog, no bounded wait: go on without the lock
    }
    const bool entered = lock.tryEnter();
    finished.signal();
    watchdog.join();
    return entered;
}

void MessageThreadHold::holdDuringDestruction()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager()
        || mm->hasStopMessageBeenSent())
        return;

    if (probe (probeTimeoutMs))
        holding = enterWithin (lockTimeoutMs);
}
} // namespace t618::core
