#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace t618::core
{
/** Asks the message thread for an answer and waits at most timeoutMs for it. */
bool messageThreadIsResponsive (int timeoutMs);

/** Keeps GUI timers and async calls from running while an owner is destroyed off the
    message thread.

    A host may destroy the processor from another thread while the message loop
    runs. The owner declares this member first, so it goes last, and calls
    holdDuringDestruction() at the start of its destructor: when the message thread
    answers within the probe time, the message-manager lock is taken and held until
    every other member is gone. Neither step waits without end: a message thread that
    does not answer the probe, or that stops answering after it, is given up on after
    a bounded wait and destruction goes on without the lock.
*/
class MessageThreadHold
{
public:
    static constexpr int probeTimeoutMs = 500;
    static constexpr int lockTimeoutMs = 500;

    /** Answers whether the message thread replied within the given time. */
    using Probe = std::function<bool (int timeoutMs)>;

    explicit MessageThreadHold (Probe probe = messageThreadIsResponsive);

    void holdDuringDestruction();

    /** Tries to take the message-manager lock, giving up after timeoutMs. */
    bool enterWithin (int timeoutMs);

    /** Whether the lock is held. */
    bool isHolding() const noexcept { return holding; }

private:
    Probe probe;
    juce::MessageManager::Lock lock; // its destructor releases a held lock
    bool holding = false;

    JUCE_DECLARE_NON_COPYABLE (MessageThreadHold)
};
} // namespace t618::core
